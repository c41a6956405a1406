#pragma once
// The base of everything that draws an object (meshes, lines, particles). Switching a
// renderer off hides the object without stopping it.
#include "platform/component.hpp"

namespace engine {

class Renderer : public Component {
public:
    // Renderers draw while enabled; they have no hooks of their own.
    bool visible() const { return isActiveAndEnabled(); }
};

} // namespace engine

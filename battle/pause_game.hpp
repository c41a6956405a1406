#pragma once
// Watches the pause control each frame and opens the pause through the match manager beside it.
#include "platform/component.hpp"

class PauseGame : public engine::Component {
public:
    // The controls only raise a flag; the pause itself belongs to the match manager.
    void update() override;
};

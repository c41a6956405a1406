#pragma once
// A closed ring of walls round an arena, seen from inside. An eye below the walls' top sees
// nothing beyond them that lies under every sight line over the top edge: the outskirts' floor
// and the feet of the far hills. Software GL would rasterise those in full only to lose every
// pixel to the depth test, so the view leaves them out while they are hidden.
#include "platform/component.hpp"
#include "platform/mesh.hpp"
#include "platform/types.hpp"

namespace engine {

struct Enclosure {
    Vec2 centre{0, 0};   // in x and z
    Vec2 halfSize{0, 0}; // from the centre to the inner faces, along x and z
    float top = 0;       // the height of the walls' top edge; the walls and the ground below it are solid
};

// True when the walls hide every point of the box (world axes) from the eye: the eye inside the
// ring and below its top, the box wholly beyond one inner face and low enough that each sight
// line to it leaves the ring under the top. A box it cannot be sure of is never hidden.
bool hiddenByEnclosure(const Enclosure& ring, Vec3 eye, const Bounds& box);

class FieldTable;

// The ring placed in a scene (the map puts one on its cliffs); the view asks the scene for it.
class EnclosureWalls : public Component {
public:
    Enclosure enclosure() const { return {m_centre, m_halfSize, m_top}; }
    void setEnclosure(const Enclosure& e);

    // The scene fields: centre (x, z), halfSize (x, z), top.
    static void describe(FieldTable& fields);

private:
    Vec2 m_centre{0, 0}, m_halfSize{0, 0};
    float m_top = 0;
};

} // namespace engine

#include "platform/enclosure.hpp"

#include <algorithm>
#include <cmath>

#include "platform/component_registry.hpp"

namespace engine {

namespace {

// How far along the way from the eye (at e) to any point of [lo, hi] the sight line crosses the
// face at +a or -a, at most; 1 when the span is not wholly beyond one of the two faces.
float crossingShare(float e, float a, float lo, float hi)
{
    if (lo >= a) return (a - e) / (lo - e);
    if (hi <= -a) return (-a - e) / (hi - e);
    return 1.0f;
}

} // namespace

bool hiddenByEnclosure(const Enclosure& ring, Vec3 eye, const Bounds& box)
{
    const float ax = ring.halfSize.x, az = ring.halfSize.y;
    const float ex = eye.x - ring.centre.x, ez = eye.z - ring.centre.y;
    // Written so that a NaN anywhere hides nothing.
    if (!(ax > 0 && az > 0 && std::fabs(ex) < ax && std::fabs(ez) < az && eye.y < ring.top)) return false;
    // A sight line leaves the ring at the first face it crosses, so no later than the share of
    // the way at which it crosses either face the box lies wholly beyond.
    const float share = std::min(crossingShare(ex, ax, box.min.x - ring.centre.x, box.max.x - ring.centre.x),
                                 crossingShare(ez, az, box.min.z - ring.centre.y, box.max.z - ring.centre.y));
    if (!(share < 1.0f)) return false;
    // Along a sight line the height runs straight from the eye's to the point's: a line down to
    // the box stays under the top, and one up to it is highest at the box's top.
    if (box.max.y <= eye.y) return true;
    return eye.y + share * (box.max.y - eye.y) < ring.top;
}

void EnclosureWalls::setEnclosure(const Enclosure& e)
{
    m_centre = e.centre;
    m_halfSize = e.halfSize;
    m_top = e.top;
}

void EnclosureWalls::describe(FieldTable& f)
{
    f.field("centre", &EnclosureWalls::m_centre)
        .field("halfSize", &EnclosureWalls::m_halfSize)
        .field("top", &EnclosureWalls::m_top);
}

} // namespace engine

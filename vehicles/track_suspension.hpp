#pragma once
// The tank rides on its four track ends: each one looks down along the hull for the ground and,
// where it finds it, a spring carries its share of the hull and the track's grip (the material of
// that end's collider, as the friction switch sets it) holds it against sliding. The hull's own
// colliders so ride a little above the ground and meet it only on a hard landing or a crest,
// which keeps the physics step cheap on the map's thousands of ground triangles.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/component.hpp"
#include "platform/object_handle.hpp"
#include "platform/physics_types.hpp"
#include "platform/types.hpp"

namespace engine {
class FieldTable;
}

class track_suspension : public engine::Component {
public:
    float clearance = 0.2f;    // how far the track ends' colliders ride above the drawn tracks
    float sag = 0.05f;         // how far the springs sink under the tank's weight
    float reach = 0.2f;        // how far below its rest a track end still feels the ground (the
                               // tanks' "in the air" test looks as far)
    float dampingRatio = 0.7f; // 1 settles without a bounce

    // The track ends' objects are named so ("contact_left_front", ...), the bumpers otherwise.
    static constexpr std::string_view kTrackEndPrefix = "contact_";

    // Finds the track ends: the sphere colliders below the root on objects so named.
    void start() override;
    // Springs and grip for every track end on the ground.
    void fixedUpdate() override;
    // Track ends that had ground within reach in the last step (the tank's "in the air" test).
    int grounded() const { return m_grounded; }
    // The track ends are known (after the first frame).
    bool ready() const { return !m_ends.empty(); }
    int ends() const { return int(m_ends.size()); }

    static void describe(engine::FieldTable& fields);

private:
    struct End {
        engine::ObjectHandle object; // carries the end's sphere collider (and its grip)
        engine::Vec3 anchor{0};      // sphere centre in the root's own axes
        float rest = 0;              // anchor height above the ground at rest
    };
    std::vector<End> m_ends;
    int m_grounded = 0;
    // Each end's look for the ground this step, asked of the world together (kept for their room).
    std::vector<engine::RayStart> m_rays;
    std::vector<std::optional<engine::RayHit>> m_hits;
};

#include "vehicles/gun_sight.hpp"

#include <algorithm>
#include <cmath>

#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/scene.hpp"
#include "vehicles/gun_rules.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace gun {

vehicle_stats* ownStats(const engine::GameObject& part) { return part.getComponentInParent<vehicle_stats>(); }

void enemyBots(const engine::Scene& scene, int ownTeam, std::vector<engine::GameObject*>& out)
{
    out.clear();
    for (engine::GameObject* o : scene.tagged("BOT")) {
        if (!o->activeInHierarchy()) continue;
        auto* stats = o->getComponent<vehicle_stats>();
        if (!stats || stats->isDead() || o->destroyRequested()) continue;
        if (stats->vehicleTeam != ownTeam) out.push_back(o);
    }
}

bool clearLineOfSight(engine::Vec3 from, const engine::GameObject& vehicle)
{
    // The ray ends at the vehicle's own place: its colliders are a few bumpers and contact
    // spheres around an empty middle, so a ray may pass through it to the ground behind, and what
    // lies beyond the target never hides it.
    const engine::Vec3 toward = vehicle.position() - from;
    return engine::look(from, toward, std::min(kReach, glm::length(toward)), vehicle, nullptr, INFINITY).seen ==
           engine::Sight::Seen::Clear;
}

FreeShot shootAhead(engine::Vec3 from, engine::Vec3 forward)
{
    if (const auto hit = engine::raycast(from, forward, kReach)) return {hit->point, true};
    return {from + glm::normalize(forward) * kReach, false};
}

} // namespace gun

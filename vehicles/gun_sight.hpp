#pragma once
// What a gun sees, shared by the player's guns and the bots' guns: the enemy vehicles in the
// scene, whether a ray reaches one of them, and where a shot that has no target ends.
#include <vector>

#include "platform/types.hpp"

namespace engine {
class GameObject;
class Scene;
} // namespace engine
class vehicle_stats;

namespace gun {

// The vehicle a part belongs to: the nearest vehicle_stats on the part or above it.
vehicle_stats* ownStats(const engine::GameObject& part);

// The bots of the other team (tag "BOT"), in the scene's order; vehicles already destroyed in this
// frame are left out. `out` is cleared first, so the gun keeps one list for its every look.
void enemyBots(const engine::Scene& scene, int ownTeam, std::vector<engine::GameObject*>& out);

// A ray from a point toward a vehicle reaches it: nothing stands between them but the vehicle's
// own body.
bool clearLineOfSight(engine::Vec3 from, const engine::GameObject& vehicle);

// Where a shot without a target ends: the first solid thing straight ahead (explode) or the end of
// its reach (no explosion).
struct FreeShot {
    engine::Vec3 end{0};
    bool explode = false;
};
FreeShot shootAhead(engine::Vec3 from, engine::Vec3 forward);

} // namespace gun

#pragma once
// What a gun sees in the scene: the enemies it may aim at and which one it takes. The bots' guns
// and the autopilot choose their targets through here.
#include <vector>

#include "platform/types.hpp"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace ai {

// Every enemy of a team still in play: the bots of the other team in the scene's order, then the
// player's vehicle when it is alive and on the other team. `out` is cleared first; a gun keeps
// one list for its every look.
void enemiesOf(engine::Scene& scene, int ownTeam, std::vector<engine::GameObject*>& out);

// Whether a ray from `from` to the vehicle's position meets the vehicle first, or nothing before
// that position. `self`, the looking vehicle, never blocks its own view.
bool inSight(engine::Vec3 from, const engine::GameObject& vehicle, const engine::GameObject* self);

// The enemy a gun takes: the visible ones seen from lookPoint, the nearest to gunPosition.
engine::GameObject* enemyTarget(engine::Scene& scene, int ownTeam, engine::Vec3 lookPoint, engine::Vec3 gunPosition,
                                const engine::GameObject* self);

} // namespace ai

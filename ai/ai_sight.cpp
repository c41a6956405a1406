#include "ai/ai_sight.hpp"

#include <glm/geometric.hpp>

#include "ai/ai_rules.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/scene.hpp"
#include "state/zolt.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace ai {

namespace {
bool inPlay(const engine::GameObject& o)
{
    const auto* s = o.getComponent<vehicle_stats>();
    return s && !s->isDead() && !o.destroyRequested();
}
} // namespace

std::vector<engine::GameObject*> enemiesOf(engine::Scene& scene, int ownTeam)
{
    std::vector<engine::GameObject*> out;
    for (auto* o : scene.findAllWithTag("BOT"))
        if (inPlay(*o) && o->getComponent<vehicle_stats>()->vehicleTeam != ownTeam) out.push_back(o);
    if (Zolt::playerTeam != ownTeam && Zolt::isPlayerAlive)
        if (auto* p = scene.findWithTag("player"); p && inPlay(*p)) out.push_back(p);
    return out;
}

bool inSight(engine::Vec3 from, const engine::GameObject& vehicle, const engine::GameObject* self)
{
    const engine::Vec3 to = vehicle.position();
    engine::Vec3 origin = from;
    // A muzzle may sit inside its own hull's box: look on past it, never at it.
    for (int pass = 0; pass < 4; ++pass) {
        const engine::Vec3 dir = to - origin;
        if (glm::length(dir) < 1e-4f) return true;
        const auto hit = engine::raycast(origin, glm::normalize(dir), kSightRange);
        if (!hit) return true;
        if (hit->object == &vehicle) return true;
        // The ray aims at the vehicle's root, which need not lie inside one of its colliders: what
        // the ray meets only beyond that point stands behind the vehicle, not in the way.
        if (hit->distance >= glm::length(dir) - 0.05f) return true;
        if (!self || hit->object != self) return false;
        origin = hit->point + glm::normalize(dir) * 0.05f;
    }
    return false;
}

engine::GameObject* enemyTarget(engine::Scene& scene, int ownTeam, engine::Vec3 lookPoint, engine::Vec3 gunPosition,
                                const engine::GameObject* self)
{
    const auto enemies = enemiesOf(scene, ownTeam);
    if (enemies.empty()) return nullptr;
    std::vector<Candidate> candidates;
    candidates.reserve(enemies.size());
    for (auto* e : enemies) candidates.push_back({e->position(), inSight(lookPoint, *e, self)});
    const int i = chooseTarget(candidates, gunPosition);
    return i < 0 ? nullptr : enemies[size_t(i)];
}

} // namespace ai

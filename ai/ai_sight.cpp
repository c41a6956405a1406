#include "ai/ai_sight.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

#include "ai/ai_rules.hpp"
#include "platform/component_cast.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/scene.hpp"
#include "state/zolt.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace ai {

namespace {
// The vehicle's stats while it is in play, else none. Every gun asks this of every vehicle each
// frame, so the stats are looked up once.
const vehicle_stats* inPlay(const engine::GameObject& o)
{
    if (o.destroyRequested()) return nullptr;
    // getComponent's answer: the first component that is one. The stats themselves are known by
    // their type's address at once; any other component goes through the general cast.
    const vehicle_stats* s = nullptr;
    for (const auto& c : o.components()) {
        if (&typeid(*c) == &typeid(vehicle_stats)) s = static_cast<const vehicle_stats*>(c.get());
        else s = engine::componentCast<vehicle_stats>(c.get());
        if (s) break;
    }
    return s && !s->isDead() ? s : nullptr;
}
} // namespace

void enemiesOf(engine::Scene& scene, int ownTeam, std::vector<engine::GameObject*>& out)
{
    out.clear();
    for (auto* o : scene.tagged("BOT"))
        if (o->activeInHierarchy())
            if (const auto* s = inPlay(*o); s && s->vehicleTeam != ownTeam) out.push_back(o);
    if (Zolt::playerTeam != ownTeam && Zolt::isPlayerAlive)
        if (auto* p = scene.findWithTag("player"); p && inPlay(*p)) out.push_back(p);
}

bool inSight(engine::Vec3 from, const engine::GameObject& vehicle, const engine::GameObject* self)
{
    const engine::Vec3 to = vehicle.position();
    engine::Vec3 origin = from;
    // A muzzle may sit inside its own hull's box: look on past it, never at it.
    for (int pass = 0; pass < 4; ++pass) {
        const engine::Vec3 dir = to - origin;
        const float length = glm::length(dir);
        if (length < 1e-4f) return true;
        // The ray aims at the vehicle's root, which need not lie inside one of its colliders: what
        // the ray meets only beyond that point stands behind the vehicle, not in the way. So the
        // ray stops there: every bot asks this of every enemy each frame, and a ray on to the
        // sight range's end would be tested against every ground triangle along its way.
        const engine::Sight seen =
            engine::look(origin, dir / length, std::min(kSightRange, length), vehicle, self, length - 0.05f);
        if (seen.seen != engine::Sight::Seen::Own) return seen.seen == engine::Sight::Seen::Clear;
        origin = seen.point + glm::normalize(dir) * 0.05f;
    }
    return false;
}

engine::GameObject* enemyTarget(engine::Scene& scene, int ownTeam, engine::Vec3 lookPoint, engine::Vec3 gunPosition,
                                const engine::GameObject* self)
{
    // Every gun looks every frame: the lists are kept from one look to the next, not made anew.
    static thread_local std::vector<engine::GameObject*> enemies;
    static thread_local std::vector<engine::Vec3> positions;
    enemiesOf(scene, ownTeam, enemies);
    if (enemies.empty()) return nullptr;
    positions.clear();
    for (auto* e : enemies) positions.push_back(e->position());
    const int i = chooseTargetNearestFirst(positions, gunPosition,
                                           [&](size_t k) { return inSight(lookPoint, *enemies[k], self); });
    return i < 0 ? nullptr : enemies[size_t(i)];
}

} // namespace ai

/*
 * Holds one booking at a time and rebuilds the vehicle after a delay. respawn stores the path,
 * team and heading in fields that respawnNOW reads when its time comes, so a second booking before
 * then would overwrite the first; isFree is false in between to keep others away. Once the point
 * is free again, the spawn manager may book it anew.
 */
#include "battle/spawner.hpp"

#include "battle/spawn_manager.hpp"
#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/euler.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"
#include "vehicles/bot_paint.hpp"
#include "vehicles/vehicle_stats.hpp"

spawner::spawner()
{
    ZOLT_CALLABLE(respawnNOW);
    ZOLT_CALLABLE(fx);
}

void spawner::respawn(const std::string& path, int t, float heading)
{
    Rspawn = path;
    reTeam = t;
    reRot = heading;
    isFree = false;
    invoke(&spawner::respawnNOW, Zolt::timeToRespawn);
    invoke(&spawner::fx, Zolt::timeToRespawn - 3);
}

void spawner::fx()
{
    engine().resources().instantiate("prefabs/respawn", gameObject().position(), engine::eulerToQuat({-90, 0, 0}));
}

namespace {

void paint(engine::GameObject& o, int skin)
{
    for (auto& c : o.components())
        if (auto* p = dynamic_cast<BotPaint*>(c.get())) p->setUniform(skin);
}

} // namespace

void spawner::respawnNOW()
{
    engine::GameObject* v =
        engine().resources().instantiate(Rspawn, gameObject().position(), engine::eulerToQuat({0, reRot, 0}));
    if (v) {
        if (auto* stats = v->getComponent<vehicle_stats>()) stats->vehicleTeam = reTeam;
        const int skin = team == 1 ? Zolt::AISkin1 : Zolt::AISkin2;
        // The model's paint parts two and three levels below the root take the team's skin.
        for (auto* c : v->children())
            for (auto* d : c->children()) {
                paint(*d, skin);
                for (auto* e : d->children()) paint(*e, skin);
            }
    }
    // Set before pointFreed, which may book this point again at once and clear the flag; in the
    // reverse order a booked point would look free. It also runs when no vehicle could be built,
    // so a bad path does not block the point.
    isFree = true;
    if (auto* rig = scene().findWithTag("GameController"))
        if (auto* manager = rig->getComponent<spawn_manager>()) manager->pointFreed(*this);
}

void spawner::describe(engine::FieldTable& f)
{
    f.field("team", &spawner::team).field("isFree", &spawner::isFree);
}

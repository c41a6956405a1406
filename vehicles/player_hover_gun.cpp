/*
 * Runs one gun of a body-mounted set each frame: settle the target, point the laser, fire, then
 * take up the mantlet's place. Guns under the same parent find each other by searching that
 * parent. The main gun pushes its shots to the secondary ones, while those pull its target for
 * themselves.
 */
#include "vehicles/player_hover_gun.hpp"

#include "platform/component_registry.hpp"
#include "platform/game_object.hpp"
#include "vehicles/gun_effects.hpp"

player_hover_gun::player_hover_gun() : PlayerGun(0.5f) { ZOLT_CALLABLE(delayedFireSnd); }

engine::Vec3 player_hover_gun::sightOrigin() const
{
    const engine::GameObject* first = gameObject().child(0);
    return first ? first->position() : gameObject().position();
}

engine::Vec3 player_hover_gun::nearestFrom() const { return gameObject().position(); }

void player_hover_gun::update()
{
    if (!ready) return;
    if (HudGun) getEnemyTarget();
    else copyMainTarget();
    pointLaser();
    // Secondary guns fire along with their main gun's shots; one without a main gun beside it
    // fires on its own while fire is held.
    if (fireHeld() && (HudGun || !mainGunBeside())) triggerPressed();
    if (HudGun) lockOnSound();
    if (HasMantlet) followMantlet();
}

player_hover_gun* player_hover_gun::mainGunBeside() const
{
    // A gun without a parent counts as having no main gun beside it, so update lets it fire on its
    // own.
    const engine::GameObject* parent = gameObject().parent();
    if (!parent) return nullptr;
    for (auto* g : parent->getComponentsInChildren<player_hover_gun>())
        if (g->HudGun) return g;
    return nullptr;
}

// A secondary gun shoots where the main gun has locked (a frame late when it runs first).
void player_hover_gun::copyMainTarget()
{
    const engine::GameObject* parent = gameObject().parent();
    if (!parent) return;
    // The loop does not stop at a match: with several main guns the last one found gives the
    // target, and with none the old target stays.
    for (auto* g : parent->getComponentsInChildren<player_hover_gun>())
        if (g->HudGun) target = g->target;
}

void player_hover_gun::followMantlet()
{
    const engine::GameObject* parent = gameObject().parent();
    if (!parent) return;
    const engine::GameObject* mantlet = nullptr;
    // Depth-first search that starts at the parent itself. The lambda gets itself as an argument
    // because it cannot name itself, and the first test ends the remaining branches once a mantlet
    // is found.
    auto search = [&](auto& self, const engine::GameObject& o) -> void {
        if (mantlet) return;
        if (o.getComponent("player_mantlet")) {
            mantlet = &o;
            return;
        }
        for (const engine::GameObject* c : o.children()) self(self, *c);
    };
    search(search, *parent);
    if (!mantlet) return;
    engine::GameObject& self = gameObject();
    const engine::Vec3 m = mantlet->localPosition();
    // The gun keeps its own x, so guns set side by side stay apart; only height and depth come
    // from the mantlet.
    self.setLocalPosition({self.localPosition().x, m.y, m.z});
    self.setRotation(mantlet->rotation());
    // The position was written afresh above, so these 2 units do not add up from frame to frame.
    self.translate({0, 0, 2}, true);
}

void player_hover_gun::triggerPressed()
{
    if (!readyToFire) return;
    engine::GameObject* tracer = shotEffects(0.6f);
    if (HudGun) {
        mainShot(tracer);
        // This path goes round the secondary gun's update, so ready and the enabled state are
        // tested here. The call reaches only guns with HudGun off, which do not pass it on, so it
        // ends after one level. Each of them still checks its own readyToFire.
        if (const engine::GameObject* parent = gameObject().parent())
            for (auto* g : parent->getComponentsInChildren<player_hover_gun>())
                if (!g->HudGun && g->ready && g->isActiveAndEnabled()) g->triggerPressed();
        return;
    }
    invoke(&player_hover_gun::delayedFireSnd, 0.1f);
    landShot(tracer);
}

void player_hover_gun::delayedFireSnd() { playOnCamera(fireSnd, 0.8f); }

void player_hover_gun::describe(engine::FieldTable& f)
{
    f.field("HasMantlet", &player_hover_gun::HasMantlet)
        .field("HudGun", &player_hover_gun::HudGun)
        .field("gunPrecision", &player_hover_gun::gunPrecision);
}

/*
 * Eases the bubble's position, size and opacity toward targets that the two switch methods set.
 * start must run before ActivateSHields, since it records the resting place and size and resets
 * the targets. A bubble whose renderer begins enabled is hidden by its first update, as opacity
 * and target are both 0.
 */
#include "vehicles/fx_shield.hpp"

#include "platform/game_object.hpp"
#include "platform/render_components.hpp"

namespace {

engine::Vec3 blend(engine::Vec3 a, engine::Vec3 b, float f) { return a + (b - a) * f; }

} // namespace

void FX_shield::start()
{
    localiniPos = gameObject().localPosition();
    iniSize = gameObject().localScale();
    TargetAlpha = 0;
    targetpos = engine::Vec3(0);
}

void FX_shield::ActivateSHields()
{
    if (auto* r = gameObject().getComponent<engine::MeshRenderer>()) r->setEnabled(true);
    TargetAlpha = 0.5f;
    targetpos = localiniPos;
}

void FX_shield::DeactivateSHields()
{
    TargetAlpha = 0;
    targetpos = engine::Vec3(0);
}

void FX_shield::update()
{
    auto* r = gameObject().getComponent<engine::MeshRenderer>();
    if (!r || !r->enabled()) return;
    engine::GameObject& o = gameObject();
    // The target position doubles as the state: equal to the resting place means growing.
    if (targetpos == localiniPos) {
        o.setLocalPosition(blend(o.localPosition(), targetpos, 0.08f));
        LerpAlpha += (TargetAlpha - LerpAlpha) * 0.04f;
        o.setLocalScale(blend(o.localScale(), iniSize, 0.08f));
    } else {
        o.setLocalPosition(blend(o.localPosition(), targetpos, 0.02f));
        LerpAlpha += (TargetAlpha - LerpAlpha) * 0.08f;
        o.setLocalScale(blend(o.localScale(), engine::Vec3(0), 0.01f));
    }
    r->material().color = engine::Color{0, 0, 0, LerpAlpha};
    // The target test spares a growing bubble, whose opacity is just 0.02 after one update. Fading
    // from 0.5 takes 28 updates.
    if (LerpAlpha < 0.05f && TargetAlpha == 0) {
        r->setEnabled(false);
        o.setLocalPosition(engine::Vec3(0));
    }
}

/*
 * Switches the colliders of the object's direct children between sliding and gripping. Each
 * physics step passes turn and Zolt::InputLeft to gripStep and acts on its answer: a slide takes
 * effect at once, while a grip is scheduled and changes the materials the colliders hold when the
 * delay ends.
 */
#include "vehicles/player_collider_friction.hpp"

#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"
#include "vehicles/drive_rules.hpp"

namespace {

// Calls f on every collider of every direct child.
template <class F> void forChildColliders(const engine::GameObject& o, F&& f)
{
    // Colliders on the object itself or deeper than one level are left alone.
    for (engine::GameObject* child : o.children())
        for (const auto& c : child->components())
            if (auto* col = dynamic_cast<engine::Collider*>(c.get())) f(*col);
}

} // namespace

player_colliderFriction::player_colliderFriction() { ZOLT_CALLABLE(maxFriction); }

void player_colliderFriction::describe(engine::FieldTable& f) { f.field("turn", &player_colliderFriction::turn); }

void player_colliderFriction::fixedUpdate()
{
    if (!Zolt::InputCanMove) return;
    switch (gripStep(turn, Zolt::InputLeft)) {
    case GripChange::Slide:
        // A grip still waiting from an earlier release would otherwise cut the new slide short.
        cancelInvoke(&player_colliderFriction::maxFriction);
        minFriction();
        break;
    case GripChange::GripLater: invoke(&player_colliderFriction::maxFriction, kGripDelay); break;
    case GripChange::None: break;
    }
}

void player_colliderFriction::minFriction()
{
    const auto slippery = engine().resources().physicMaterial("mats/noFriction");
    // Without the material the colliders simply keep the one they have.
    if (!slippery) return;
    forChildColliders(gameObject(), [&](engine::Collider& c) { c.setMaterial(*slippery); });
}

void player_colliderFriction::maxFriction()
{
    forChildColliders(gameObject(), [](engine::Collider& c) {
        engine::PhysicMaterial m = c.material();
        m.dynamicFriction = 100;
        c.setMaterial(m);
    });
}

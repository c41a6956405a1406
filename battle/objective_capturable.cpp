/*
 * Turns trigger contacts into ownership and ownership into points. onTriggerStay counts contacts,
 * lateUpdate settles the owner from them and clears the counts, and a repeating timer scores for
 * whoever owns the point at that moment.
 */
#include "battle/objective_capturable.hpp"


#include "battle/game_mode_manager.hpp"
#include "battle/objective_rules.hpp"
#include "battle/vehicle_contact.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "vehicles/vehicle_stats.hpp"

Objective_capturable::Objective_capturable()
{
    ZOLT_CALLABLE(points);
}

void Objective_capturable::start()
{
    invokeRepeating(&Objective_capturable::points, 1, 1);
}

void Objective_capturable::points()
{
    if (ownedBy == 0) return;
    engine::GameObject* rig = scene().findWithTag("GameController");
    if (auto* match = rig ? rig->getComponent<game_mode_manager>() : nullptr) match->TeamScore(ownedBy, 1);
}

void Objective_capturable::onTriggerStay(engine::Collider& other)
{
    vehicle_stats* v = vehicleInPlayOf(other);
    if (!v) return;
    // These are contacts, not vehicles: one vehicle with several colliders, or several physics
    // steps in a frame, adds more than one.
    if (v->vehicleTeam == 1) ++numOfReds;
    else ++numOfBlus;
    check = true;
}

void Objective_capturable::lateUpdate()
{
    if (!check) return; // nobody came: the owner stays
    ownedBy = captureOwner(ownedBy, {numOfReds, numOfBlus, check});
    // The lights are repainted only when the owner changes, not on every frame with a contact.
    if (ownedBy != lights) {
        Updatelightss();
        lights = ownedBy;
    }
    // Cleared so that the next decision rests on new contacts alone.
    numOfReds = numOfBlus = 0;
    check = false;
}

void Objective_capturable::Updatelightss()
{
    const auto material = engine().resources().material(lightMaterial(ownedBy));
    for (engine::GameObject* c : gameObject().children()) {
        if (c->name() != "light") continue;
        if (auto* r = c->getComponent<engine::MeshRenderer>()) r->setMaterial(material);
    }
}

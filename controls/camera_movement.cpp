/*
 * Position and rotation of the rig advance on separate clocks, the frame and the physics step, and
 * meet only in the rig's transform.
 */
#include "controls/camera_movement.hpp"

#include "controls/camera_rules.hpp"
#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/render_components.hpp"
#include "state/zolt.hpp"

void camera_movement::describe(engine::FieldTable& f) { f.field("playerTank", &camera_movement::playerTank); }

void camera_movement::update()
{
    // The handle is resolved anew each frame; when it gives null the rig keeps its place.
    if (auto* tank = playerTank.get()) gameObject().setPosition(camera::followStep(gameObject().position(), tank->position()));
}

void camera_movement::fixedUpdate()
{
    if (Zolt::InputRight == 0) return;
    gameObject().setRotation(camera::turnStep(gameObject().rotation(), Zolt::InputRight));
}

void camera_grabber::start()
{
    // A missing camera, parent or movement component ends the claim quietly, with no later retry.
    auto* cam = engine::Camera::mainIn(scene());
    if (!cam) return;
    auto* rig = cam->gameObject().parent();
    if (!rig) return;
    if (auto* movement = rig->getComponent<camera_movement>()) movement->playerTank = gameObject().handle();
}

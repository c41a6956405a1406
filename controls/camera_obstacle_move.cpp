/*
 * Places the camera afresh each frame from its stored rest place, the target and one raycast, so
 * no error builds up between frames.
 */
#include "controls/camera_obstacle_move.hpp"

#include <glm/geometric.hpp>

#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_bridge.hpp"
#include "platform/physics_components.hpp"

void camera_obstacle_move::describe(engine::FieldTable& f)
{
    f.field("targetPlace", &camera_obstacle_move::targetPlace);
}

void camera_obstacle_move::start() { iniPlace = gameObject().localPosition(); }

void camera_obstacle_move::update()
{
    // Resetting first makes the ray start at the rest place instead of last frame's result.
    gameObject().setLocalPosition(iniPlace);
    auto* target = targetPlace.get();
    if (!target) return;
    const engine::Vec3 from = gameObject().position(), to = target->position();
    const engine::Vec3 line = to - from;
    const float length = glm::length(line);
    // Guards the division below when both points coincide.
    if (length > 1e-5f) {
        if (auto hit = engine().physics().raycast(from, line / length, 10.0f)) {
            gameObject().setPosition(hit->point);
            return;
        }
    }
    gameObject().setPosition(to);
}

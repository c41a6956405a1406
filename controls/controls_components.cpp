/*
 * Ties the control components to the names they are registered under; add's result is passed to
 * describe for the types that expose fields, while camera_grabber and camera_shake are registered
 * by name alone.
 */
#include "controls/controls_components.hpp"

#include "controls/camera_movement.hpp"
#include "controls/camera_obstacle_move.hpp"
#include "controls/camera_shake.hpp"
#include "controls/input_main.hpp"
#include "platform/component_registry.hpp"

void registerControlsComponents(engine::ComponentRegistry& r)
{
    InputMain::describe(r.add<InputMain>("InputMain"));
    camera_movement::describe(r.add<camera_movement>("camera_movement"));
    r.add<camera_grabber>("camera_grabber");
    r.add<camera_shake>("camera_shake");
    camera_obstacle_move::describe(r.add<camera_obstacle_move>("camera_obstacle_move"));
}

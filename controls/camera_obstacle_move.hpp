#pragma once
// On the camera object that must keep the player's vehicle in sight: each frame it goes back to
// its rest place near the vehicle and looks along the line to targetPlace; a wall on that line
// (within 10 units) pulls the camera in front of it, else the camera stands at targetPlace.
#include "platform/component.hpp"
#include "platform/object_handle.hpp"
#include "platform/types.hpp"

namespace engine {
class FieldTable;
}

class camera_obstacle_move : public engine::Component {
public:
    engine::Vec3 iniPlace{0};          // local rest position, taken on the first frame
    engine::ObjectHandle targetPlace;  // where the camera should be

    void start() override;
    void update() override;

    // The scene names targetPlace.
    static void describe(engine::FieldTable& fields);
};

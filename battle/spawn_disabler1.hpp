#pragma once
// Removes its spawn point before the battle starts when the battle's target score names it: one
// map serves teams of 2, 3 and 4 (targets 200, 300 and 400 in a domination battle).
#include "platform/component.hpp"

namespace engine {
class FieldTable;
}

class spawn_disabler1 : public engine::Component {
public:
    int pointsToDisable = 300;

    // Runs at creation, so the point is gone before the spawn lists are built one second in.
    void awake() override;
    // The one field a scene sets: the target score that removes this point.
    static void describe(engine::FieldTable& fields);
};

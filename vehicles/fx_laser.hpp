#pragma once
// The laser mod's beam: dark for its first second, then a burning ray from the muzzle to the
// locked vehicle (or to whatever lies ahead) that eats a hundredth of the target's hit points
// every physics step. It removes itself 5 s after it appears.
#include "platform/component.hpp"
#include "platform/object_handle.hpp"
#include "platform/types.hpp"
#include "vehicles/gun_links.hpp"

namespace engine {
class FieldTable;
}

class FX_laser : public engine::Component, public LaserBeam {
public:
    FX_laser();
    // The gun hands the beam its locked target every frame.
    void setTarget(engine::ObjectHandle t) override { target = t; }

    engine::ObjectHandle target; // the locked vehicle's root, set every frame by the gun
    bool lasing = false;         // the beam is on and burns

    // Turns the beams on (run by name 1 s after the beam appears).
    void enablebeams();
    // Hides every beam below the object.
    void disablebeams();
    // Starts every beam at the object's position.
    void setiniposLaser();
    // Ends every beam at a point and moves the impact (the first child) there.
    void setendposLaser(engine::Vec3 endPoint);

    void start() override;
    void update() override;
    void fixedUpdate() override;

    static void describe(engine::FieldTable& fields);
};

#pragma once
// The shot tracer and the laser beam as the guns see them. Their effect components (FX_tracer on
// the root of "prefabs/gunTracer", FX_laser on the root of "prefabs/laser") take these two
// settings from the gun that made them; a gun finds them on the instance it created.
#include "platform/object_handle.hpp"

class ShotTracer {
public:
    virtual ~ShotTracer() = default;
    // The line's width, handed over right after the tracer is made and read at its first frame.
    virtual void setWidth(float wid) = 0;
};

class LaserBeam {
public:
    virtual ~LaserBeam() = default;
    // The vehicle the beam is locked on (none: the beam runs straight ahead); set every frame.
    virtual void setTarget(engine::ObjectHandle target) = 0;
};

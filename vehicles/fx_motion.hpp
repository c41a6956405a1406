#pragma once
// Effects that keep a vehicle looking alive: the track belts scroll with the driving, parts
// jitter or spin, the hover engines blow harder with speed and a bot's engine sings with its speed.
#include <memory>

#include "platform/component.hpp"
#include "platform/types.hpp"

namespace engine {
class FieldTable;
class AudioSource;
}

// On each track of a tank, two levels below the vehicle's root.
class FX_tank_track : public engine::Component {
public:
    bool player = true;     // the player's tank (false on the bots' models)
    bool left = true;       // the left track (false on the right one)
    float advancement = 0;  // the belt texture's offset
    bool ready = false;     // animates (never in the showroom)

    void start() override;
    void fixedUpdate() override;

    static void describe(engine::FieldTable& fields);
};

// Trembles sideways: alternating sides each physics step, at most 0.04 units from rest.
class FX_shakeIt : public engine::Component {
public:
    float iniPos = 0; // rest local x, taken at the first frame
    bool neg = false; // the next offset is negative

    void start() override;
    void fixedUpdate() override;

    static void describe(engine::FieldTable& fields);
};

// Turns about an axis of its own by a fixed angle every physics step.
class localSpinner : public engine::Component {
public:
    engine::Vec3 rotWat{0, 1, 0}; // spin axis in the object's own axes
    float speed = 1.0f;           // degrees per physics step

    void fixedUpdate() override;

    static void describe(engine::FieldTable& fields);
};

// On a hover engine's exhaust stream: the stream grows longer and denser as the vehicle speeds up.
class FX_hover_engine : public engine::Component {
public:
    float fullSpeed = 12.0f; // units per second at which the stream is at its strongest

    void start() override;
    void update() override;

    static void describe(engine::FieldTable& fields);

private:
    float m_rate = 0, m_speed = 0, m_size = 0; // the stream's settings at rest
};

// On a bot's root: its own engine sound, heard near it, whose pitch and loudness follow the
// body's speed. The player's engine plays on the camera rig and belongs to the driving.
class FX_engine_sound : public engine::Component {
public:
    float fullSpeed = 12.0f; // units per second at full revs

    void start() override;
    void update() override;

    static void describe(engine::FieldTable& fields);

private:
    engine::AudioSource* m_source = nullptr;
};

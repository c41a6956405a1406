#pragma once
// The driving rules of tanks and hover vehicles as plain functions over small values, shared by
// the player's vehicles and the bots' movement. The components only feed them what they read
// from the input state and the physics, and apply what comes back.
#include "platform/types.hpp"

// Throttle and steering of a tank (and the walker) for one direction-pad code.
struct TankCommand {
    float throttle = 0; // -1 back .. 1 forward
    float steer = 0;    // -1 left .. 1 right (clockwise seen from above)
    bool operator==(const TankCommand&) const = default;
};

// What the pad asks of a hover: the lean it heads for and its push, as factors of its drive force.
struct HoverCommand {
    float pitch = 0;   // degrees, positive dips the nose
    float forward = 0; // factor of the drive force along the body's forward axis
    float side = 0;    // factor of the drive force along the body's right axis
    float roll = 0;    // degrees, negative lowers the right side
    bool any() const { return pitch != 0 || forward != 0 || side != 0 || roll != 0; }
    bool operator==(const HoverCommand&) const = default;
};

// The tank's pad table; any code outside 0..7 (-1 is "nothing held") gives no throttle, no steering.
TankCommand tankCommand(int inputLeft);
// The hover's pad table; any code outside 0..7 gives all zeros.
HoverCommand hoverCommand(int inputLeft);

// Drive force at full throttle: a tank gets a third on top of its model's multiplier, a hover not.
float tankDriveForce(float baseSpeed, float speedMultiplier);
float hoverDriveForce(float baseSpeed, float speedMultiplier);

// A tank whose pitch or roll (degrees 0..360) lies in [80, 280) lies on its side or roof.
bool tippedOver(engine::Vec3 eulerDegrees);

// Pitch and roll clamped to at most maxFlip degrees either way, yaw kept (angles 0..360); pitch first.
engine::Vec3 limitTilt(engine::Vec3 eulerDegrees, float maxFlip);
// True only when a body turned by rotation surely has pitch and roll within maxFlip (0 < maxFlip <
// 90), so that limitTilt would keep its angles: a test of two matrix entries, where reading the
// angles takes three arc functions. Near the limit it says false and the angles decide.
bool tiltSurelyWithin(engine::Quat rotation, float maxFlip);

// The hover's lift along its own up axis at height h above the ground (ray from the body, at most
// kHoverReach long): stiffer while it leans, plus a bob of 0..4. Nothing beyond the reach.
inline constexpr float kHoverReach = 2.0f;
float hoverLift(float height, bool leaning, int bob);

// Engine sound: the pitch blends a tenth of the way toward its target each step.
float blendEnginePitch(float pitch, float target);

// Where the player's engine note heads: it follows how fast the vehicle goes, not the pad, so it
// idles against a wall and winds down as a released vehicle coasts to a stop. At rest the idle
// 0.5; from `fullSpeed` on the engine's driving note `revs` (drawn afresh each step from the
// engine's band, a rough note); in proportion between. A tank's spin on the spot counts as the
// speed of its tracks.
inline constexpr float kEngineIdlePitch = 0.5f;
inline constexpr float kTankFullSpeed = 10.0f;  // units per second: a tank at full revs
inline constexpr float kHoverFullSpeed = 10.0f; // units per second: a hover at full revs
inline constexpr float kTrackHalfWidth = 1.2f; // units from a tank's middle to its tracks
float enginePitchTarget(float speed, float fullSpeed, float revs);
// The speed the tank's engine note follows: along the ground plus the tracks' share of its spin.
float tankEngineSpeed(engine::Vec3 velocity, engine::Vec3 angularVelocity);

// The track grip switch of a tank, one physics step at a time.
enum class GripChange {
    None,
    Slide,     // a direction is held again: make the tracks slide now (and drop a pending grip)
    GripLater, // the pad was released: grip in half a second
};
inline constexpr float kGripDelay = 0.5f;
// `sliding` is the switch's memory: the slide was entered and not yet left. It starts true, so a
// tank that starts with the pad released grips half a second after its first step.
GripChange gripStep(bool& sliding, int inputLeft);

// The turn a hover makes toward the camera's heading while leaning into its motion: a tenth of the
// way from its local rotation toward (pitch, yaw, roll) per step.
engine::Quat hoverLean(engine::Quat localRotation, float pitch, float yaw, float roll);

// One track end of a tank riding on its spring over the ground (all vectors in world axes).
struct TrackContact {
    float distance = 0;       // from the contact's anchor down to the ground, along the hull's down axis
    float rest = 0;           // that distance when the tank stands still on flat ground
    float stiffness = 0;      // spring force per unit of compression
    float damping = 0;        // force per unit of closing speed
    engine::Vec3 up{0, 1, 0}; // the hull's up axis: the spring pushes along it
    engine::Vec3 normal{0, 1, 0};   // the ground's normal under the contact
    engine::Vec3 velocity{0}; // of the hull at the contact point
    engine::Vec3 gravity{0, -9.81f, 0};
    float massShare = 0;      // the part of the tank's mass this contact carries
    float grip = 0;           // the combined friction of the track and the ground
    float dt = 0.02f;
};
struct TrackForces {
    engine::Vec3 spring{0};   // lifts the hull; never pulls it down
    engine::Vec3 friction{0}; // along the ground, against the contact's sliding
};
// The spring holds the hull at rest one sag above its rest distance (the weight it carries);
// friction stops the contact's slide (and the pull of the slope) within the grip times the load.
TrackForces trackForces(const TrackContact& c);
// The spring stiffness that lets a contact carrying massShare sink by sag under gravity g.
float trackStiffness(float massShare, float g, float sag);

#pragma once
// The walker's rules as plain functions over small values: its push, the orders it gives its legs
// by pad and by turn, and the four-pose cycle each leg joint steps through. The walker's components
// only feed them what they read and apply what comes back.
#include <array>

#include "platform/types.hpp"
#include "vehicles/drive_rules.hpp"

// Four poses of one joint in one gait: local Euler angles (pitch, yaw, roll) in degrees.
using LegPoses = std::array<engine::Vec3, 4>;

// The hip swings the leg forward and back while it lifts and lowers it; sideways it only lifts and
// lowers. The knee bends a little more as the foot comes down, or stretches out and pulls in when
// the walker strafes. Pose 2 is the one where the foot meets the ground.
inline constexpr LegPoses kHipForward = {{{-50, 0, 0}, {-30, 20, 0}, {-10, 0, 0}, {-30, -20, 0}}};
inline constexpr LegPoses kHipSide = {{{-50, 0, 0}, {-30, 0, 0}, {-10, 0, 0}, {-30, 0, 0}}};
inline constexpr LegPoses kKneeForward = {{{100, 0, 0}, {110, 0, 0}, {120, 0, 0}, {110, 0, 0}}};
inline constexpr LegPoses kKneeSide = {{{110, 0, 0}, {150, 0, 0}, {110, 0, 0}, {70, 0, 0}}};
// A leg stomps when it starts toward this pose.
inline constexpr int kStompPose = 2;
inline constexpr float kStompVolume = 0.15f;

// A pose index held to the cycle 0..3 (a model may carry any number).
int legPoseIndex(int pose);
// The pose after this one: one up, or one down when the cycle runs backward, wrapping 0..3.
int nextLegPose(int pose, bool inverted);

// One physics step of a joint heading for its pose, in its parent's axes. A joint that already
// stands in the pose (within 0.01 degrees, measured between the two rotations so that a pose near
// straight up or across 0/360 degrees is seen as reached) has arrived and is set to it exactly;
// any other turns toward it by at most `speed` degrees.
struct JointTurn {
    engine::Quat rotation;
    bool arrived = false;
};
inline constexpr float kPoseReached = 0.01f;
JointTurn turnJoint(engine::Quat current, engine::Vec3 pose, float speed);

// What the walker tells its legs in one physics step.
enum class LegMotion {
    Keep, // leave them as they are
    Walk, // set them moving: each side's cycle direction and the gait
    Stop, // freeze them where they stand
};
struct LegOrder {
    LegMotion motion = LegMotion::Keep;
    bool invertLeft = false;
    bool invertRight = false;
    bool forwardGait = true;
    bool operator==(const LegOrder&) const = default;
};

// The legs walk with the push: the side gait while strafing, the forward gait while driving forward
// or back (it wins on a diagonal). The two sides are mirror images on the model, so one walking
// direction runs their cycles opposite ways. Keep when the pad pushes nowhere.
LegOrder padLegOrder(TankCommand cmd);
// With the pad idle the legs tread in place (forward gait, both sides alike) while the body still
// turns more than 2 degrees toward its heading, and stop after. The two yaws (0..360) are compared
// as a plain difference, so a short turn across 0 treads too.
LegOrder turnLegOrder(float yaw, float yawTarget);

// The walker's push at factor 1: the model's speed multiplier does not count.
float spiderDriveForce(float baseSpeed);
// Sideways the walker pushes with this part of its drive force.
inline constexpr float kSpiderSideFactor = 0.85f;
// The centre of mass sits low (in the body's own axes): deepest at the start, raised while it
// walks forward or back so the body pitches with the ground, lower again when it does not.
inline constexpr engine::Vec3 kSpiderStartCentre{0, -2.0f, 0};
inline constexpr engine::Vec3 kSpiderWalkCentre{0, -1.0f, 0};
inline constexpr engine::Vec3 kSpiderStandCentre{0, -1.6f, 0};

// Where the walker's root belongs when it is made with its root at rootY, its feet reaching that far
// below it and the ground at groundY: lifted until the feet stand on the ground, never lowered.
float standingHeight(float rootY, float feetBelow, float groundY);

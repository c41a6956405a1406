#include "vehicles/spider_rules.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/euler.hpp"

namespace {

// The angle in degrees between two rotations, exact also when they are very close (an arc cosine
// of their dot product is not: one rounding step near 1 already reads as hundredths of a degree).
float smallAngle(engine::Quat a, engine::Quat b)
{
    const engine::Quat d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return glm::degrees(2.0f * std::atan2(s, std::abs(d.w)));
}

} // namespace

int legPoseIndex(int pose) { return ((pose % 4) + 4) % 4; }

int nextLegPose(int pose, bool inverted) { return legPoseIndex(legPoseIndex(pose) + (inverted ? -1 : 1)); }

JointTurn turnJoint(engine::Quat current, engine::Vec3 pose, float speed)
{
    const engine::Quat to = engine::eulerToQuat(pose);
    if (smallAngle(current, to) < kPoseReached) return {to, true};
    return {engine::rotateTowards(current, to, std::max(speed, 0.0f)), false};
}

LegOrder padLegOrder(TankCommand cmd)
{
    LegOrder order;
    if (cmd.steer != 0) order = {LegMotion::Walk, cmd.steer <= 0, cmd.steer > 0, false};
    if (cmd.throttle != 0) order = {LegMotion::Walk, cmd.throttle <= 0, cmd.throttle > 0, true};
    return order;
}

LegOrder turnLegOrder(float yaw, float yawTarget)
{
    const float d = yaw - yawTarget;
    if (std::abs(d) > 2.0f) return {LegMotion::Walk, d > 0, d > 0, true};
    return {LegMotion::Stop, false, false, true};
}

float spiderDriveForce(float baseSpeed) { return baseSpeed * 2.15f; }

float standingHeight(float rootY, float feetBelow, float groundY) { return std::max(rootY, groundY + feetBelow); }

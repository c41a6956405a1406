#include "vehicles/drive_rules.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/euler.hpp"

namespace {

// Clockwise from forward: 0 forward, 1 forward-right, 2 right ... 7 forward-left.
constexpr std::array<TankCommand, 8> kTank = {{
    {1.0f, 0.0f}, {0.5f, 0.5f}, {0.0f, 1.0f}, {-0.5f, 0.5f},
    {-1.0f, 0.0f}, {-0.5f, -0.5f}, {0.0f, -1.0f}, {0.5f, -0.5f},
}};

// The hover dips its nose into a forward move and banks into a sideways one.
constexpr std::array<HoverCommand, 8> kHover = {{
    {10, 1.1f, 0, 0}, {5, 0.5f, 0.5f, -10}, {0, 0, 1.0f, -15}, {-5, -0.5f, 0.5f, -10},
    {-10, -1.1f, 0, 0}, {-5, -0.5f, -0.5f, 10}, {0, 0, -1.0f, 15}, {5, 0.5f, -0.5f, 10},
}};

bool inPad(int code) { return code >= 0 && code < 8; }

// One Euler angle held within maxFlip of level.
float clampTilt(float angle, float maxFlip)
{
    if (angle > maxFlip && angle < 360.0f - maxFlip) return angle < 180.0f ? maxFlip : 360.0f - maxFlip;
    return angle;
}

} // namespace

TankCommand tankCommand(int inputLeft) { return inPad(inputLeft) ? kTank[size_t(inputLeft)] : TankCommand{}; }

HoverCommand hoverCommand(int inputLeft) { return inPad(inputLeft) ? kHover[size_t(inputLeft)] : HoverCommand{}; }

float tankDriveForce(float baseSpeed, float speedMultiplier) { return baseSpeed * (speedMultiplier + 0.33f); }

float hoverDriveForce(float baseSpeed, float speedMultiplier) { return baseSpeed * speedMultiplier; }

bool tippedOver(engine::Vec3 e)
{
    const auto lying = [](float a) { return a >= 80.0f && a < 280.0f; };
    return lying(e.x) || lying(e.z);
}

engine::Vec3 limitTilt(engine::Vec3 e, float maxFlip)
{
    return {clampTilt(e.x, maxFlip), e.y, clampTilt(e.z, maxFlip)};
}

bool tiltSurelyWithin(engine::Quat rotation, float maxFlip)
{
    if (!(maxFlip > 0.0f && maxFlip < 90.0f)) return false;
    // The matrix the angles are read from: -m[2][1] is the sine of the pitch, and the roll's
    // tangent is m[0][1] / m[1][1] (both carry the pitch's cosine, which is positive).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float limit = maxFlip * (3.14159265f / 180.0f);
    // A margin far above the arc functions' rounding keeps the answer safe at the limit.
    constexpr float kMargin = 1e-3f;
    const bool pitchIn = std::abs(m[2][1]) <= std::sin(limit) - kMargin;
    const bool rollIn = m[1][1] > 0.0f && std::abs(m[0][1]) <= (std::tan(limit) - kMargin) * m[1][1];
    return pitchIn && rollIn;
}

float hoverLift(float height, bool leaning, int bob)
{
    if (!(height <= kHoverReach)) return 0;
    return (leaning ? 15.0f : 10.0f) * (kHoverReach - height) + float(bob);
}

float blendEnginePitch(float pitch, float target) { return pitch + (target - pitch) * 0.1f; }

float enginePitchTarget(float speed, float fullSpeed, float revs)
{
    const float f = fullSpeed > 0 && std::isfinite(speed) ? std::clamp(std::abs(speed) / fullSpeed, 0.0f, 1.0f) : 0.0f;
    return kEngineIdlePitch + (revs - kEngineIdlePitch) * f;
}

float tankEngineSpeed(engine::Vec3 velocity, engine::Vec3 angularVelocity)
{
    return std::hypot(velocity.x, velocity.z) + std::abs(angularVelocity.y) * kTrackHalfWidth;
}

GripChange gripStep(bool& sliding, int inputLeft)
{
    if (inputLeft != -1 && !sliding) {
        sliding = true;
        return GripChange::Slide;
    }
    if (inputLeft == -1 && sliding) {
        sliding = false;
        return GripChange::GripLater;
    }
    return GripChange::None;
}

engine::Quat hoverLean(engine::Quat localRotation, float pitch, float yaw, float roll)
{
    return engine::blendRotation(localRotation, engine::eulerToQuat({pitch, yaw, roll}), 0.1f);
}

float trackStiffness(float massShare, float g, float sag) { return sag > 0 ? massShare * g / sag : 0; }

TrackForces trackForces(const TrackContact& c)
{
    TrackForces out;
    const float sag = c.stiffness > 0 ? c.massShare * glm::length(c.gravity) / c.stiffness : 0;
    const float compression = c.rest + sag - c.distance;
    const float closing = -glm::dot(c.velocity, c.up);
    const float load = std::max(0.0f, c.stiffness * compression + c.damping * closing);
    out.spring = c.up * load;
    if (load <= 0 || c.grip <= 0) return out;
    // Half the force that would stop the slide in one step: the four ends share the hull's turning,
    // so a full stop each would overshoot and rock the tank.
    const engine::Vec3 slide = c.velocity - c.normal * glm::dot(c.velocity, c.normal);
    const engine::Vec3 pull = c.gravity - c.normal * glm::dot(c.gravity, c.normal);
    engine::Vec3 f = -c.massShare * (0.5f * slide / c.dt + pull);
    const float most = c.grip * load, size = glm::length(f);
    if (size > most) f *= most / size;
    out.friction = f;
    return out;
}

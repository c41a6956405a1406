/*
 * Converts between Euler degrees and quaternions, and measures, limits and blends the turn between
 * two rotations. eulerToQuat and quatToEuler must agree on the order of the product, because the
 * reader picks its matrix entries to suit that order. The functions share no state.
 */
#include "platform/euler.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
constexpr float kRadToDeg = 180.f / 3.14159265358979323846f;
} // namespace

float wrap360(float degrees)
{
    float a = std::fmod(degrees, 360.f);
    if (a < 0) a += 360.f;
    // A tiny negative such as -0.000001 plus 360 rounds to exactly 360 in float, which would leave
    // the half-open range; this turns it into 0.
    if (a >= 360.f) a -= 360.f;
    return a;
}

Quat eulerToQuat(Vec3 d)
{
    const Quat yaw = glm::angleAxis(d.y * kDegToRad, Vec3(0, 1, 0));
    const Quat pitch = glm::angleAxis(d.x * kDegToRad, Vec3(1, 0, 0));
    const Quat roll = glm::angleAxis(d.z * kDegToRad, Vec3(0, 0, 1));
    return glm::normalize(yaw * pitch * roll);
}

Vec3 quatToEuler(Quat q)
{
    q = glm::normalize(q);
    const glm::mat3 m = glm::mat3_cast(q);
    // For R = Ry(yaw) Rx(pitch) Rz(roll): m[2][1] (column 2, row 1) = -sin(pitch).
    const float sp = std::clamp(-m[2][1], -1.f, 1.f);
    float pitch = std::asin(sp);
    float yaw, roll;
    if (std::abs(sp) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll share one axis; put it all in yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        // Pitch 90, yaw 30 and roll 10 read back as yaw 20, roll 0: only the difference survives.
        roll = 0;
    }
    return {wrap360(pitch * kRadToDeg), wrap360(yaw * kRadToDeg), wrap360(roll * kRadToDeg)};
}

float quatToYaw(Quat q)
{
    q = glm::normalize(q);
    const glm::mat3 m = glm::mat3_cast(q);
    const float sp = std::clamp(-m[2][1], -1.f, 1.f);
    // Clamp, threshold and both branches must match quatToEuler, or the two headings part.
    const float yaw = std::abs(sp) < 0.99999f ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
    return wrap360(yaw * kRadToDeg);
}

std::optional<Quat> lookRotation(Vec3 from, Vec3 target, Vec3 worldUp)
{
    const Vec3 dir = target - from;
    if (glm::length(dir) < 1e-6f) return std::nullopt;
    const Vec3 f = glm::normalize(dir);
    Vec3 r = glm::cross(worldUp, f);
    // Looking along worldUp makes the first cross product vanish, and it could not be normalised.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

float angleBetween(Quat a, Quat b)
{
    // q and -q are one rotation, hence the absolute value; min keeps rounding from handing acos
    // more than 1.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    return 2.f * std::acos(d) * kRadToDeg;
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees)
{
    const float angle = angleBetween(from, to);
    if (angle <= maxDegrees || angle < 1e-6f) return glm::normalize(to);
    // With 90 degrees to go and a limit of 30, slerp gets 1/3.
    return glm::normalize(glm::slerp(glm::normalize(from), glm::normalize(to), maxDegrees / angle));
}

Quat blendRotation(Quat a, Quat b, float t)
{
    // Negating b keeps its rotation but makes the straight blend take the shorter arc.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                               a.z + (b.z - a.z) * t));
}

} // namespace engine

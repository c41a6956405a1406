/*
 * Turns positions, axes and settings into driving, aiming and targeting decisions, without reading
 * or changing the scene. The driving functions share one method: directionTo gives a unit vector,
 * and its dot products with the body's axes become steer, throttle or, through an angle, a pad
 * code. Nothing is remembered between calls except the capacity of two scratch lists in
 * chooseTargetNearestFirst, which are refilled on each call.
 */
#include "ai/ai_rules.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/euler.hpp"
#include "state/battle_values.hpp"

namespace ai {

engine::Vec3 directionTo(engine::Vec3 from, engine::Vec3 to)
{
    const engine::Vec3 d = to - from;
    const float len = glm::length(d);
    // Dividing by a length near zero would give huge values or NaN. The zero vector makes the dot
    // products taken from it zero too, so a body standing on its point gets no steer and no
    // throttle.
    return len > 1e-6f ? d / len : engine::Vec3(0);
}

TankDrive tankDrive(const BodyPose& body, engine::Vec3 point)
{
    const engine::Vec3 d = directionTo(body.position, point);
    // A point 30 degrees to the right gives steer 1.5 × 0.5 = 0.75 and throttle about 0.87. One
    // straight behind gives throttle -1 and steer 0, so the tank backs toward it without turning.
    return {1.5f * glm::dot(d, body.right), glm::dot(d, body.forward)};
}

HoverDrive hoverDrive(const BodyPose& body, engine::Vec3 point)
{
    const engine::Vec3 d = directionTo(body.position, point);
    return {glm::dot(d, body.forward), glm::dot(d, body.right)};
}

float hoverSteer(const BodyPose& body, engine::Vec3 aimPoint)
{
    return glm::dot(directionTo(body.position, aimPoint), body.right);
}

Lean hoverLean(HoverDrive drive)
{
    Lean l;
    // Pitch flips with the sign of the forward part, however small, while roll has a dead band: a
    // sideways part of 0.05 leaves the hover unbanked.
    l.pitch = drive.throttleZ > 0 ? 5.f : drive.throttleZ < 0 ? -5.f : 0.f;
    l.roll = drive.throttleX > 0.1f ? 3.f : drive.throttleX < -0.1f ? -3.f : 0.f;
    return l;
}

// At height 1.5 with bob 2 this gives 0.5 × 10 + 2 = 7. Above 2 the spring part turns negative and
// pulls down.
float hoverLift(float height, int bob) { return (2.f - height) * 10.f + float(bob); }

float arrivalDistance(bool hover, std::string_view vehicleCode)
{
    if (hover) return 2.0f;
    return vehicleCode == "tn4" || vehicleCode == "tn5" ? 3.0f : 2.5f;
}

bool reached(engine::Vec3 position, engine::Vec3 point, float arrival)
{
    return glm::length(point - position) < arrival;
}

float cruiseSpeed(bool hover, float tankMovSpeed, float SPDMul)
{
    return hover ? tankMovSpeed * SPDMul : tankMovSpeed * (SPDMul + 0.33f);
}

bool barelyMoved(engine::Vec3 lastStuckPos, engine::Vec3 position)
{
    return glm::length(position - lastStuckPos) < 1.0f;
}

bool circlesPoint(const PointWatch& w)
{
    // With arrival 2.5 the reach is 6.25 units. A bot that was 5.0 away and is now 4.5 away counts
    // as circling, since 4.5 > 4.0; at 3.9 it has gained enough and does not.
    return w.cruising && w.samePoint && w.now < kCircleReach * w.arrival && w.now > w.before - 1.0f;
}

TargetResponse targetResponse(int draw)
{
    // The bounds are inclusive and the draw starts at 0: 0..29 is 30 values, 30..54 is 25, and the
    // remaining 55..99 is 45.
    if (draw <= 29) return TargetResponse::StandAndFight;
    if (draw <= 54) return TargetResponse::NewDestination;
    return TargetResponse::DriveOn;
}

GunTuning gunTuning(int storedDifficulty, bool hover)
{
    // A damaged store may hold any level; the bots play it as the nearest real one.
    switch (battleDifficulty(storedDifficulty)) {
    // The values are shortest reaction, longest reaction and tolerance, in that order.
    case 0: return hover ? GunTuning{2.0f, 3.5f, 0.5f} : GunTuning{3.0f, 5.0f, 0.5f};
    case 1: return hover ? GunTuning{1.0f, 2.5f, 0.6f} : GunTuning{1.8f, 3.5f, 0.5f};
    default: return hover ? GunTuning{0.0f, 1.0f, 0.6f} : GunTuning{0.8f, 2.0f, 0.5f};
    }
}

bool aimHolds(engine::Vec3 forward, engine::Vec3 toTarget, float tolerance)
{
    // Only the barrel's direction is normalised; toTarget must keep its real length. With
    // tolerance 0.5 a target 100 units off allows about 5.7 degrees of error, one 10 units off
    // about 18.
    const float e = glm::dot(glm::normalize(forward), toTarget);
    return tolerance >= glm::length(toTarget) - e;
}

int chooseTarget(const std::vector<Candidate>& candidates, engine::Vec3 gunPosition)
{
    int only = -1, count = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].visible) {
            only = int(i);
            ++count;
        }
    // A lone visible candidate is taken whatever its distance; the range limit applies only when
    // there are two or more to choose between.
    if (count <= 1) return only;
    float best = kSightRange;
    int chosen = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i].visible) continue;
        const float d = glm::length(candidates[i].position - gunPosition);
        if (d < best) {
            best = d;
            chosen = int(i);
        }
    }
    return chosen;
}

int chooseTargetNearestFirst(const std::vector<engine::Vec3>& positions, engine::Vec3 gunPosition,
                             const std::function<bool(size_t)>& inSight)
{
    // Every gun asks this every frame: the lists are kept from one call to the next.
    static thread_local std::vector<float> distance;
    static thread_local std::vector<size_t> order;
    distance.resize(positions.size());
    order.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        const float d = glm::length(positions[i] - gunPosition);
        // NaN compares false with everything, so left in place it would break the ordering of the
        // sort below; infinity sorts last.
        distance[i] = std::isnan(d) ? INFINITY : d; // never the nearest, as in chooseTarget
        order[i] = i;
    }
    // Nearest first, equals in their given order: an insertion sort, as there are only a few
    // enemies (a stable sort would ask for a buffer of its own on every call).
    for (size_t i = 1; i < order.size(); ++i) {
        const size_t k = order[i];
        size_t j = i;
        for (; j > 0 && distance[k] < distance[order[j - 1]]; --j) order[j] = order[j - 1];
        order[j] = k;
    }
    // With enemies at 50 and 80 units, a visible one at 50 ends the search after a single sight
    // test. If the first visible one stands at 1000, the search goes on, because it may be taken
    // only when no other is in sight.
    int first = -1;
    for (size_t i : order) {
        if (!inSight(i)) continue;
        if (first >= 0) return -1; // two in sight, and the nearer already lies beyond the range
        first = int(i);
        if (distance[i] < kSightRange) return first;
    }
    return first;
}

engine::Quat turretStep(const TurretPose& turret, std::optional<engine::Vec3> aim)
{
    // Each rotation as a write would leave it: normalised, and through the hull where there is one.
    const std::optional<engine::Quat> hull = turret.hull;
    const auto onHull = [&](engine::Quat world) { return glm::normalize(hull ? glm::inverse(*hull) * world : world); };
    float yaw = 0;
    if (aim) {
        const std::optional<engine::Quat> look = engine::lookRotation(turret.position, *aim);
        // Without a look rotation the turret keeps its present yaw on the hull; without an aim
        // point the yaw stays 0, straight ahead.
        yaw = engine::quatToYaw(look ? onHull(*look) : turret.local);
    }
    // Rebuilding the rotation from yaw alone drops pitch and roll, which is what keeps the turret
    // level on its hull.
    const engine::Quat level = glm::normalize(engine::eulerToQuat({0, yaw, 0}));
    const engine::Quat levelWorld = hull ? glm::normalize(*hull * level) : level;
    return engine::rotateTowards(turret.world, levelWorld, 1.0f);
}

namespace {
// The angle of the point off the body's nose, in degrees: positive to the right.
float bearingOffNose(const BodyPose& body, engine::Vec3 point)
{
    const engine::Vec3 d = directionTo(body.position, point);
    return glm::degrees(std::atan2(glm::dot(d, body.right), glm::dot(d, body.forward)));
}
} // namespace

int tankPad(const BodyPose& body, engine::Vec3 point)
{
    const float a = bearingOffNose(body, point);
    if (std::abs(a) <= 20.f) return 0;
    if (a > 0) return a <= 60.f ? 1 : 2;
    return a >= -60.f ? 7 : 6;
}

int hoverPad(const BodyPose& body, engine::Vec3 point)
{
    // Sectors are 45 degrees wide and count clockwise from the nose. A point at -50 degrees rounds
    // to sector -1, and the double modulo wraps that to 7, since % keeps the sign in C++.
    const int sector = int(std::lround(bearingOffNose(body, point) / 45.f));
    return (sector % 8 + 8) % 8;
}

int aimTurn(float rigYaw, engine::Vec3 rigPosition, engine::Vec3 point)
{
    const engine::Vec3 d = point - rigPosition;
    // A point straight above or below has no horizontal bearing, so the rig is left as it is.
    if (std::abs(d.x) < 1e-6f && std::abs(d.z) < 1e-6f) return 0;
    const float bearing = glm::degrees(std::atan2(d.x, d.z));
    // The remainder picks the short way round: from yaw 350 to bearing 10 the difference -340
    // becomes +20, a turn to the right.
    const float delta = std::remainder(bearing - rigYaw, 360.f);
    if (std::abs(delta) <= 1.f) return 0;
    return delta > 0 ? 1 : -1;
}

bool useMod(int equippedKind, bool firingAtTarget, float healthFraction)
{
    switch (equippedKind) {
    case 1:
    case 2:
    case 3: return firingAtTarget;
    case 4: return healthFraction < 0.5f;
    default: return false;
    }
}

} // namespace ai

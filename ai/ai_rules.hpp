#pragma once
// The bots' rules as plain functions: how a route point turns into steering and throttle, when a
// point counts as reached, when a bot counts as stuck, how it answers a new target, how long its
// gun waits by difficulty, when the aim holds and which visible enemy it takes. The AI components
// and the autopilot only feed them what the scene says.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/types.hpp"

namespace ai {

// The body's pose as the driving rules see it.
struct BodyPose {
    engine::Vec3 position{0};
    engine::Vec3 forward{0, 0, 1};
    engine::Vec3 right{1, 0, 0};
};

// The unit vector from the body toward a point, or zero when the point is where the body is.
engine::Vec3 directionTo(engine::Vec3 from, engine::Vec3 to);

// A tank's answer to its next route point: steer is 1.5 × the sideways part of the direction
// (a torque about the up axis), throttle its forward part (a force along the hull).
struct TankDrive {
    float steer = 0;
    float throttle = 0;
};
TankDrive tankDrive(const BodyPose& body, engine::Vec3 point);

// A hover's answer: it slides toward the point in its own axes, whichever way its nose points.
struct HoverDrive {
    float throttleZ = 0; // forward part
    float throttleX = 0; // sideways part
};
HoverDrive hoverDrive(const BodyPose& body, engine::Vec3 point);

// A hover turns its nose by tank_rotSpeed × this: the sideways part of the way to the aim point.
float hoverSteer(const BodyPose& body, engine::Vec3 aimPoint);

// The lean a hover takes into its slide, in degrees: nose down 5 going forward, up 5 going back,
// banked 3 once the sideways part passes 0.1.
struct Lean {
    float pitch = 0;
    float roll = 0;
};
Lean hoverLean(HoverDrive drive);

// The lift under a hover at height h above the ground (the ray reaches 2 units): a spring that
// vanishes at 2, plus a bob of 0..4.
float hoverLift(float height, int bob);

// The distance at which a route point counts as reached: 2.0 for a hover, 2.5 for a tank and
// 3.0 for the long "tn4" and "tn5".
float arrivalDistance(bool hover, std::string_view vehicleCode);
bool reached(engine::Vec3 position, engine::Vec3 point, float arrival);

// The cruising force: a tank gets the same extra third over its model's multiplier as the
// player's tank, a hover only the multiplier.
float cruiseSpeed(bool hover, float tankMovSpeed, float SPDMul);

// The stuck check every 5 s looks for a blocked way only when the bot has moved less than 1 unit.
bool barelyMoved(engine::Vec3 lastStuckPos, engine::Vec3 position);

// A bot that has cruised toward the same route point from one stuck check to the next (5 s),
// near it but never near enough and never at least 1 unit nearer, is circling it: a tank's
// turning circle is wider than its arrival distance. That point counts as passed. Farther off,
// no progress is left to the stuck check.
struct PointWatch {
    bool cruising = false;  // movSpeed above 0 at both checks (not waiting, not standing to fight)
    bool samePoint = false; // route point 0 is the one measured at the last check
    float before = 0;       // its distance then
    float now = 0;          // its distance now
    float arrival = 2.5f;   // the bot's arrival distance
};
inline constexpr float kCircleReach = 2.5f; // circling counts within this many arrival distances
bool circlesPoint(const PointWatch& w);

// What a bot does when its gun finds a target after having none, from a draw of 0..99:
// 30 % stand and fight, 25 % head for a new marker, 45 % drive on.
enum class TargetResponse { StandAndFight, NewDestination, DriveOn };
TargetResponse targetResponse(int draw);

// How a bot's gun behaves at a difficulty level (held to 0..2): the range its reaction time is
// drawn from and the aim tolerance in units.
struct GunTuning {
    float reactionMin = 2.0f;
    float reactionMax = 2.0f;
    float tolerance = 0.5f;
};
GunTuning gunTuning(int storedDifficulty, bool hover);

// The aim holds when the target lies within `tolerance` units of the barrel's line, measured as
// distance − (forward · offset): the allowed angle shrinks with distance.
bool aimHolds(engine::Vec3 forward, engine::Vec3 toTarget, float tolerance);

// The target among candidates that passed the line of sight: the only one, or the strictly
// nearest to the gun below 999 units, the first of equals. -1 when none can be taken.
struct Candidate {
    engine::Vec3 position{0};
    bool visible = true;
};
int chooseTarget(const std::vector<Candidate>& candidates, engine::Vec3 gunPosition);
// The same choice, asking `inSight(i)` nearest first and only as far as it must: a line of sight
// is a ray through the map, and every bot asks it of every enemy each frame.
int chooseTargetNearestFirst(const std::vector<engine::Vec3>& positions, engine::Vec3 gunPosition,
                             const std::function<bool(size_t)>& inSight);

// A bot tank's turret as it stands, in the world and on its hull.
struct TurretPose {
    engine::Vec3 position{0};
    engine::Quat world{1, 0, 0, 0};
    engine::Quat local{1, 0, 0, 0};
    std::optional<engine::Quat> hull; // the hull's rotation; none for a turret on its own
};
// The turret's rotation in the world after one physics step: toward the aim point (none: straight
// ahead), level on its hull, at most a degree on from where it stands. It comes out to the bit as
// looking at the point, then levelling, then turning a degree, each written to the turret in turn.
engine::Quat turretStep(const TurretPose& turret, std::optional<engine::Vec3> aim);

// --- the autopilot: the same rules spoken through the player's controls ------------------------

// The direction-pad code that drives a tank toward the point: straight on when it lies within 20
// degrees of the nose, forward-and-turn within 60, else a turn on the spot toward it.
int tankPad(const BodyPose& body, engine::Vec3 point);

// The direction-pad code that slides a hover toward the point: the nearest of the eight
// directions in the body's own axes.
int hoverPad(const BodyPose& body, engine::Vec3 point);

// The aim-pad value that turns the camera rig (yaw in degrees) toward a point: +1 right, -1 left,
// 0 once it looks within a degree of it.
int aimTurn(float rigYaw, engine::Vec3 rigPosition, engine::Vec3 point);

// Whether the autopilot presses the special button: the laser, the shield and the reload go with a
// shot at a target; the repair, which holds the vehicle still, only below half health.
bool useMod(int equippedKind, bool firingAtTarget, float healthFraction);

// The longest line of sight and the range of a target choice.
inline constexpr float kSightRange = 999.f;

} // namespace ai

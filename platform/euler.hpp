#pragma once
// The one conversion between Euler angles and rotations used everywhere in the game.
//
// Angles are in degrees: x = pitch (about the sideways axis, positive lowers the nose),
// y = yaw (about the vertical axis, positive turns +z toward +x), z = roll (about the
// forward axis). A rotation is yaw·pitch·roll: roll is applied first, then pitch, then yaw.
#include <optional>

#include "platform/types.hpp"

namespace engine {

// Builds the rotation for Euler angles (pitch, yaw, roll) in degrees.
Quat eulerToQuat(Vec3 degrees);

// Reads a rotation back as Euler angles, each in the range [0, 360).
Vec3 quatToEuler(Quat q);
// The heading alone, the same as quatToEuler(q).y to the bit: most turning asks only for it.
float quatToYaw(Quat q);

// The rotation that faces from `from` toward `target`, upright against worldUp, as lookAt sets
// it; none when the two points are all but the same.
std::optional<Quat> lookRotation(Vec3 from, Vec3 target, Vec3 worldUp = Vec3(0, 1, 0));

// Wraps an angle into [0, 360).
float wrap360(float degrees);

// The angle in degrees between two rotations (0..180).
float angleBetween(Quat a, Quat b);

// Turns from toward to by at most maxDegrees; reaches to exactly when it is that close.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);

// The normalised linear blend of two rotations by t (0..1), the shorter way round: how the
// game's motions blend toward their targets by a fixed fraction per step.
Quat blendRotation(Quat a, Quat b, float t);

} // namespace engine

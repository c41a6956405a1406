#pragma once
// What every driven vehicle asks of the world each physics step, the player's and the bots' alike:
// is it in the air, how high it floats, where the camera rig is and which source plays its engine.
#include <optional>
#include <string_view>

namespace engine {
class AudioSource;
class Component;
class GameObject;
class Rigidbody;
} // namespace engine

// The extra pull that keeps a tank from sailing off bumps: a world force this strong downward.
inline constexpr float kAirPull = 20.0f;
// How far below itself a tank looks for ground before it counts as airborne.
inline constexpr float kGroundProbe = 0.2f;

// True when the body, moved kGroundProbe straight down, would touch no collider. A tank on its
// track springs already knows from this step (its springs look kGroundProbe past their rest); any
// other body sweeps its whole shape, which costs tens of times more on the map's ground.
bool inTheAir(const engine::Rigidbody& body);
// Adds kAirPull downward when the body is in the air; the tanks' ground hold.
void holdToGround(engine::Rigidbody& body);

// Distance straight down from the body's own position to the first collider not of the body
// itself, within reach; nothing when there is none that close.
std::optional<float> heightAboveGround(const engine::Rigidbody& body, float reach);

// The battle camera rig, the object named "Camera_unit"; nullptr when the scene has none.
engine::GameObject* cameraRig(const engine::Component& from);
// True in the garage showroom (its main camera is named "MenuCamera"), where models never drive.
bool inShowroom(const engine::Component& from);
// The sound source on the main camera's parent, where the player's engine plays; made there
// when the rig has none yet. nullptr with no main camera or no parent.
engine::AudioSource* rigSound(const engine::Component& from);
// Loops a clip on the rig's sound source from the start: the player's engine.
void startEngineSound(const engine::Component& from, std::string_view clip);

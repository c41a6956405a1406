#pragma once
// The vehicle models: "prefabs/vehicle/<code>/playable" (tag "player") and ".../AI" (tag "BOT"),
// built from the vehicle table. Every model keeps the layout the vehicle components rely on:
//   root: Rigidbody + vehicle_stats
//   root/body: its direct children carry the colliders (two levels below the root), the team light,
//     and on a hover the engines with their particle streams (the root's first child)
//   tanks: root/turret with barrelPos, a mantlet holding the barrel and visualBarrelPos; the two
//     tracks at body/track_left and body/track_right
//   hovers and the walker: root/gun_main and root/gun_side_N, each with its line-of-sight point as
//     first child
//   the walker: root/hipmount_<side>_N/hip_<side>_N with its knee as first child, a leg light on
//     each knee
//   root/shield: the shield bubble, its renderer off
//   looks (assets/vehicle_effects.hpp): each paint part carries FX_tankColor (player) or
//     FX_tankColor_AI (bots) with its layer, the team light Team_Indicator, each track
//     FX_tank_track, each engine stream FX_hover_engine; a bot's root FX_engine_sound
// vehicleModelInfo lists every part by role and paint layer, so later components attach by path.
#include <string>
#include <string_view>
#include <vector>

#include "assets/vehicle_table.hpp"

namespace engine {
class GameObject;
class Resources;
}

enum class VehiclePartRole {
    Part,            // plain body work or mechanics
    Chassis,         // the object whose direct children carry the colliders
    Track,           // a tank track (texture scrolls)
    TeamLight,       // shows the team colour
    Shield,          // shield bubble, hidden until the shield mod runs
    Turret,          // tank turret, a direct child of the root
    Mantlet,         // gun mantlet below the turret
    BarrelPos,       // aiming point of the tank gun
    VisualBarrelPos, // muzzle of the tank gun
    MainGun,         // hover or walker main gun (the gun's object is its muzzle)
    SideGun,         // secondary gun that fires along for show
    GunSight,        // first child of a gun: where its line of sight starts
    Engine,          // hover engine with a particle stream below it
    Hip,             // walker hip joint
    Knee,            // walker knee joint, the hip's first child
    LegLight,        // walker leg light
};

struct VehiclePartInfo {
    std::string path;      // below the root, e.g. "turret/mantlet/visualBarrelPos"
    VehiclePartRole role;
    int paintLayer = 0;    // 1..3 for a paintable part, 0 for one that keeps its colour
    int side = 0;          // -1 left, +1 right, 0 centre (tracks and legs)
    int phase = 0;         // walker joints: the starting pose index of the gait
};

struct VehicleModelInfo {
    std::string code;
    VehicleKind kind;
    std::vector<VehiclePartInfo> parts; // parents before children

    // The parts with a role, in build order (legs: front to back).
    std::vector<const VehiclePartInfo*> all(VehiclePartRole role) const;
    // The first part with a role, or nullptr.
    const VehiclePartInfo* first(VehiclePartRole role) const;
};

// What a model is made of, or nullptr for an unknown code.
const VehicleModelInfo* vehicleModelInfo(std::string_view code);

// Fills root with the model of a prefab path; false for a path that is no vehicle model. With
// root == nullptr it only answers whether the path is one.
bool buildVehicleModel(std::string_view path, engine::GameObject* root);

// Makes the models known to the resources by path.
void addVehicleModels(engine::Resources& resources);

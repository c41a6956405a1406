#pragma once
// The layout of one vehicle model as plain data: every object with its pose, mesh, look, collider
// and role. The model builder turns a plan into objects; the model info is read off the same plan,
// so the two never disagree.
#include <memory>
#include <string>
#include <vector>

#include "assets/vehicle_models.hpp"
#include "platform/mesh.hpp"

// How a part is coloured: base paint (by layer), dark mechanics, track belts, glowing team light,
// the hidden shield bubble, or nothing drawn at all.
enum class VehicleLook { None, Paint, Metal, Dark, Track, TeamGlow, Engine, Shield };

struct VehicleNode {
    std::string name;
    int parent = -1; // index of the parent node; -1 is the model's root
    engine::Vec3 position{0};
    engine::Vec3 euler{0};
    engine::Vec3 scale{1};
    std::shared_ptr<const engine::Mesh> mesh;
    VehicleLook look = VehicleLook::None;
    VehiclePartRole role = VehiclePartRole::Part;
    int paintLayer = 0;
    int side = 0;
    int phase = 0;
    bool collider = false;      // a box collider of size colliderSize on this object
    engine::Vec3 colliderSize{0};
    float colliderRadius = 0;   // > 0: the collider is a sphere of this radius instead
    bool colliderGrips = false; // a ground contact: its grip is the lower of its own and the ground's
    bool exhaustStream = false; // a particle stream along the object's forward axis
};

// How far a tank's colliders ride above its drawn tracks on the track springs.
inline constexpr float kTrackClearance = 0.2f;

struct VehiclePlan {
    std::vector<VehicleNode> nodes; // parents before children
    float trackClearance = 0;       // tanks: the track springs' clearance (0: no springs)
};

// The plan of a table row.
VehiclePlan planVehicle(const VehicleRow& row);

#pragma once
// The vehicle table: one row per catalog code with the numbers a model carries into battle
// (tier code, multipliers, gun sound, mass) and the measurements its 3D model is built from.
// Each line has a character: tn balanced, ts heavy and slow, td hard-hitting, hs fast hovers,
// hn quick to reload, premium pt/ph a step stronger, px5 the spider walker.
#include <span>
#include <string_view>

#include "platform/types.hpp"

enum class VehicleKind { Tank, Hover, Spider };

// Extra parts a model may carry, so the tiers of one line grow visibly.
enum VehiclePart : unsigned {
    kRoundTop = 1u << 0,    // turret or canopy turned from a cylinder instead of a box
    kSkirts = 1u << 1,      // armour plates over the tracks
    kCupola = 1u << 2,      // commander's hatch on the turret
    kAntenna = 1u << 3,     // whip antenna at the back of the turret
    kMuzzleBrake = 1u << 4, // thick block at the end of every barrel
    kExhausts = 1u << 5,    // exhaust stacks at the rear
    kFins = 1u << 6,        // tail fins
    kWings = 1u << 7,       // side wings
    kSpoiler = 1u << 8,     // rear spoiler bar
};

struct VehicleShape {
    engine::Vec3 hull;   // main body: width (x), height (y), length (z)
    float nose;          // length of the sloped front
    engine::Vec3 top;    // tank turret, hover canopy or walker head: width, height, length
    float topShift;      // how far forward (+) or back (-) the top sits from the body's centre
    float gunLength;     // barrel length of each gun
    float gunRadius;
    int guns;            // tank: barrels side by side; hover: one main gun plus side guns; walker: barrels
    float runner;        // tank: track width; hover: pontoon width (0 for one hull); walker: shin length
    unsigned parts;      // VehiclePart flags
};

struct VehicleRow {
    std::string_view code;
    std::string_view tierCode; // "T1".."T5" tanks, "H1".."H5" hovers, "Tx5" the walker
    VehicleKind kind;
    bool vehicleTank;
    float HPMul, DMGMul, SPDMul, RLDMul;
    int GunSoundID; // plays "sfx/guns/" + this number
    float mass;
    VehicleShape shape;
};

// The row of a catalog code, or nullptr for a code that is no vehicle of ours.
const VehicleRow* vehicleRow(std::string_view code);
// Every row, grouped by line, for tools and tests that walk the whole garage.
std::span<const VehicleRow> vehicleRows();

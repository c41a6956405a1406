#include "assets/vehicle_table.hpp"

#include <array>

namespace {

using engine::Vec3;
constexpr VehicleKind T = VehicleKind::Tank;
constexpr VehicleKind H = VehicleKind::Hover;
constexpr VehicleKind S = VehicleKind::Spider;

// Columns: code, tier code, kind, tracked, HP, DMG, SPD, RLD multipliers, gun sound, mass,
// then the shape: hull, nose, top, top shift, gun length, gun radius, guns, runner, parts.
// Within a line every tier is bigger and carries more parts than the one before it.
const std::array<VehicleRow, 27> kRows = {{
    // Starting vehicles: small and plain.
    {"t1", "T1", T, true, 1.00f, 1.00f, 1.00f, 1.00f, 1, 1.00f,
     {Vec3(2.2f, 0.55f, 3.4f), 0.6f, Vec3(1.40f, 0.50f, 1.50f), -0.10f, 1.6f, 0.09f, 1, 0.50f, 0}},
    {"h1", "H1", H, false, 1.00f, 1.00f, 1.00f, 1.00f, 4, 0.85f,
     {Vec3(2.0f, 0.50f, 3.2f), 0.8f, Vec3(1.00f, 0.35f, 1.20f), -0.20f, 1.2f, 0.08f, 1, 0.00f, 0}},

    // tn: the balanced tank, a round turret and a mid-length gun.
    {"tn2", "T2", T, true, 1.00f, 1.00f, 1.00f, 1.00f, 1, 1.10f,
     {Vec3(2.5f, 0.60f, 3.8f), 0.8f, Vec3(1.60f, 0.55f, 1.60f), -0.15f, 2.2f, 0.10f, 1, 0.55f, kRoundTop}},
    {"tn3", "T3", T, true, 1.02f, 1.02f, 1.00f, 0.98f, 1, 1.20f,
     {Vec3(2.7f, 0.62f, 4.1f), 0.9f, Vec3(1.75f, 0.58f, 1.75f), -0.20f, 2.6f, 0.11f, 1, 0.60f, kRoundTop | kCupola}},
    {"tn4", "T4", T, true, 1.04f, 1.04f, 1.02f, 0.96f, 1, 1.30f,
     {Vec3(2.9f, 0.65f, 4.4f), 1.0f, Vec3(1.90f, 0.62f, 1.90f), -0.25f, 3.0f, 0.12f, 1, 0.62f,
      kRoundTop | kCupola | kMuzzleBrake}},
    {"tn5", "T5", T, true, 1.06f, 1.06f, 1.04f, 0.94f, 1, 1.40f,
     {Vec3(3.1f, 0.70f, 4.7f), 1.1f, Vec3(2.05f, 0.66f, 2.05f), -0.30f, 3.4f, 0.13f, 1, 0.66f,
      kRoundTop | kCupola | kMuzzleBrake | kAntenna | kExhausts}},

    // ts: the heavy tank, tall and wide with a boxy turret and a short thick gun.
    {"ts2", "T2", T, true, 1.30f, 1.00f, 0.80f, 1.10f, 2, 1.30f,
     {Vec3(3.0f, 0.80f, 4.0f), 0.5f, Vec3(2.00f, 0.70f, 1.90f), -0.10f, 1.8f, 0.14f, 1, 0.60f, kSkirts}},
    {"ts3", "T3", T, true, 1.35f, 1.02f, 0.80f, 1.08f, 2, 1.45f,
     {Vec3(3.2f, 0.85f, 4.3f), 0.55f, Vec3(2.20f, 0.75f, 2.10f), -0.10f, 2.0f, 0.15f, 1, 0.64f, kSkirts | kCupola}},
    {"ts4", "T4", T, true, 1.40f, 1.04f, 0.82f, 1.06f, 2, 1.60f,
     {Vec3(3.4f, 0.90f, 4.6f), 0.6f, Vec3(2.40f, 0.80f, 2.30f), -0.15f, 2.2f, 0.16f, 1, 0.68f,
      kSkirts | kCupola | kExhausts}},
    {"ts5", "T5", T, true, 1.45f, 1.06f, 0.84f, 1.04f, 2, 1.75f,
     {Vec3(3.6f, 0.95f, 4.9f), 0.65f, Vec3(2.60f, 0.85f, 2.50f), -0.15f, 2.4f, 0.17f, 1, 0.72f,
      kSkirts | kCupola | kExhausts | kAntenna}},

    // hs: the fast hover, a slim dart with fins; the bigger ones grow wings and side guns.
    {"hs2", "H2", H, false, 0.90f, 0.90f, 1.35f, 1.00f, 4, 0.80f,
     {Vec3(1.7f, 0.45f, 4.0f), 1.6f, Vec3(0.80f, 0.30f, 1.30f), -0.50f, 1.4f, 0.07f, 1, 0.00f, kFins}},
    {"hs3", "H3", H, false, 0.90f, 0.92f, 1.38f, 1.00f, 4, 0.85f,
     {Vec3(1.8f, 0.48f, 4.4f), 1.8f, Vec3(0.85f, 0.32f, 1.40f), -0.55f, 1.5f, 0.075f, 1, 0.00f, kFins | kWings}},
    {"hs4", "H4", H, false, 0.92f, 0.94f, 1.41f, 0.98f, 4, 0.90f,
     {Vec3(1.9f, 0.50f, 4.8f), 2.0f, Vec3(0.90f, 0.34f, 1.50f), -0.60f, 1.6f, 0.08f, 3, 0.00f, kFins | kWings}},
    {"hs5", "H5", H, false, 0.94f, 0.96f, 1.44f, 0.96f, 4, 0.95f,
     {Vec3(2.0f, 0.52f, 5.2f), 2.2f, Vec3(0.95f, 0.36f, 1.60f), -0.65f, 1.7f, 0.085f, 3, 0.00f,
      kFins | kWings | kSpoiler}},

    // hn: the quick-loading hover, wide and flat with a round canopy and several guns.
    {"hn2", "H2", H, false, 1.00f, 0.85f, 1.10f, 0.60f, 5, 0.90f,
     {Vec3(2.8f, 0.55f, 3.4f), 0.6f, Vec3(1.40f, 0.40f, 1.40f), 0.00f, 1.3f, 0.09f, 2, 0.00f, kRoundTop}},
    {"hn3", "H3", H, false, 1.02f, 0.86f, 1.10f, 0.58f, 5, 0.95f,
     {Vec3(3.0f, 0.58f, 3.6f), 0.65f, Vec3(1.50f, 0.42f, 1.50f), 0.00f, 1.4f, 0.095f, 3, 0.00f, kRoundTop}},
    {"hn4", "H4", H, false, 1.04f, 0.87f, 1.12f, 0.56f, 5, 1.00f,
     {Vec3(3.2f, 0.60f, 3.8f), 0.7f, Vec3(1.60f, 0.45f, 1.60f), 0.00f, 1.5f, 0.10f, 3, 0.00f,
      kRoundTop | kExhausts}},
    {"hn5", "H5", H, false, 1.06f, 0.88f, 1.12f, 0.54f, 5, 1.05f,
     {Vec3(3.4f, 0.62f, 4.0f), 0.75f, Vec3(1.70f, 0.48f, 1.70f), 0.00f, 1.6f, 0.105f, 3, 0.00f,
      kRoundTop | kExhausts | kFins}},

    // td: the tank destroyer, low and long, the turret set far back and a very long gun.
    {"td4", "T4", T, true, 0.90f, 1.45f, 0.95f, 1.20f, 3, 1.30f,
     {Vec3(2.8f, 0.55f, 5.0f), 1.4f, Vec3(1.70f, 0.45f, 1.80f), -0.90f, 4.2f, 0.12f, 1, 0.60f,
      kMuzzleBrake | kAntenna}},
    {"td5", "T5", T, true, 0.92f, 1.50f, 0.97f, 1.18f, 3, 1.45f,
     {Vec3(3.0f, 0.58f, 5.4f), 1.5f, Vec3(1.80f, 0.48f, 1.90f), -1.00f, 4.8f, 0.13f, 1, 0.64f,
      kMuzzleBrake | kAntenna | kExhausts | kSkirts}},

    // pt: the premium tank, a sharp wedge hull and twin barrels.
    {"pt2", "T2", T, true, 1.15f, 1.15f, 1.05f, 0.90f, 6, 1.20f,
     {Vec3(2.7f, 0.62f, 4.0f), 1.3f, Vec3(1.80f, 0.50f, 1.70f), -0.25f, 2.3f, 0.09f, 2, 0.58f, kRoundTop}},
    {"pt3", "T3", T, true, 1.18f, 1.18f, 1.06f, 0.88f, 6, 1.30f,
     {Vec3(2.9f, 0.65f, 4.3f), 1.4f, Vec3(1.95f, 0.53f, 1.85f), -0.30f, 2.6f, 0.10f, 2, 0.62f,
      kRoundTop | kCupola}},
    {"pt4", "T4", T, true, 1.20f, 1.20f, 1.07f, 0.86f, 6, 1.40f,
     {Vec3(3.1f, 0.68f, 4.6f), 1.5f, Vec3(2.10f, 0.56f, 2.00f), -0.35f, 3.0f, 0.11f, 2, 0.66f,
      kRoundTop | kCupola | kMuzzleBrake | kSkirts}},

    // ph: the premium hover, a catamaran on two pontoons.
    {"ph2", "H2", H, false, 1.10f, 1.10f, 1.30f, 0.80f, 6, 0.90f,
     {Vec3(2.6f, 0.40f, 3.6f), 1.0f, Vec3(1.20f, 0.40f, 1.60f), -0.20f, 1.4f, 0.08f, 2, 0.70f, 0}},
    {"ph3", "H3", H, false, 1.12f, 1.12f, 1.32f, 0.78f, 6, 0.95f,
     {Vec3(2.8f, 0.42f, 3.9f), 1.1f, Vec3(1.30f, 0.42f, 1.70f), -0.25f, 1.5f, 0.085f, 3, 0.75f, kFins}},
    {"ph4", "H4", H, false, 1.14f, 1.14f, 1.34f, 0.76f, 6, 1.00f,
     {Vec3(3.0f, 0.44f, 4.2f), 1.2f, Vec3(1.40f, 0.44f, 1.80f), -0.30f, 1.6f, 0.09f, 3, 0.80f,
      kFins | kWings}},

    // px5: the spider walker on six legs, a head in front with twin barrels.
    {"px5", "Tx5", S, true, 1.00f, 1.00f, 1.00f, 0.80f, 6, 2.00f,
     {Vec3(2.6f, 1.00f, 3.0f), 0.6f, Vec3(1.40f, 0.80f, 1.30f), 1.10f, 2.4f, 0.12f, 2, 2.60f, kRoundTop}},
}};

} // namespace

const VehicleRow* vehicleRow(std::string_view code)
{
    for (const VehicleRow& r : kRows)
        if (r.code == code) return &r;
    return nullptr;
}

std::span<const VehicleRow> vehicleRows() { return kRows; }

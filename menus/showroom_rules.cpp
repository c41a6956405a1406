/*
 * Turns vehicle data and finger positions into camera places, yaw, bar lengths and looks. It keeps
 * no state, so the caller must hold the returned Drag for the next step.
 */
#include "menus/showroom_rules.hpp"

#include <cstdio>

namespace showroom {

engine::Vec3 treeViewPosition(int tree) { return {100.f * float(tree) - 100.f, 50.f, 0.f}; }

engine::Vec3 vehicleViewPosition(engine::Vec3 anchor, int menuSituation)
{
    if (menuSituation == 0 || menuSituation == 2) anchor.y += 1.f;
    return anchor;
}

Drag dragStep(Drag d, int fingerX)
{
    // A move of 5 pixels turns 2 degrees and a move of 1 turns none; lastX advances anyway, so the
    // remainder is dropped.
    d.yaw -= float((fingerX - d.lastX) / 2); // integer division rounds towards zero
    d.lastX = fingerX;
    return d;
}

StatBars statBars(int maxHP, float speedMul, int damage, const std::string& tierCode)
{
    // At a speedMul of 1.88 a code starting with "H" gives 1.2, any other 0.9.
    const float k = tierCode.starts_with("H") ? 0.2f : -0.1f;
    return {float(maxHP) / 1400.f, speedMul / 1.88f + k, float(damage) / 702.f};
}

std::string reloadLabel(float reloadTime, float reloadMul)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", double(reloadTime * reloadMul));
    return std::string(" reload: ") + buf + " s.";
}

ShapeLook shapeLook(const std::string& code, int ownage)
{
    if (code.starts_with("p")) return ownage == 2 ? ShapeLook::Team : ShapeLook::Scene;
    if (ownage == 2) return ShapeLook::Team;
    if (ownage == 1) return ShapeLook::Offered;
    return ShapeLook::Scene;
}

} // namespace showroom

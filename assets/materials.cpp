#include "assets/materials.hpp"

#include "platform/physics_components.hpp"

#include "platform/material.hpp"

namespace {

engine::Material glowing(engine::Color base, engine::Color glow)
{
    engine::Material m;
    m.color = base;
    m.emission = glow;
    return m;
}

} // namespace

std::shared_ptr<engine::Material> makeMaterial(std::string_view path)
{
    using engine::Color;
    engine::Material m;
    // Team lights on the vehicles and the menu's tree shapes: they glow, so a team reads at night and in fog.
    if (path == "mats/RedTeam") m = glowing(Color::from255(255, 40, 30), Color::from255(200, 20, 10));
    else if (path == "mats/BlueTeam") m = glowing(Color::from255(40, 110, 255), Color::from255(15, 60, 210));
    // The gold paint of skin 7: warm base, a little glow so it shines even in shade.
    else if (path == "mats/GOLD") m = glowing(Color::from255(222, 176, 48), Color::from255(70, 48, 5));
    // The capture-point lights: the owner's colour, or dark for a point nobody holds.
    else if (path == "mats/redTeam") m = glowing(Color::from255(230, 30, 25), Color::from255(180, 15, 10));
    else if (path == "mats/blueTeam") m = glowing(Color::from255(30, 90, 240), Color::from255(10, 45, 190));
    else if (path == "mats/black") m.color = Color::from255(12, 12, 14);
    else return nullptr;
    return std::make_shared<engine::Material>(std::move(m));
}

std::shared_ptr<engine::PhysicMaterial> makePhysicMaterial(std::string_view path)
{
    // The tracks slide while a tank turns: no grip, and the lower of two grips wins the contact.
    if (path == "mats/noFriction")
        return std::make_shared<engine::PhysicMaterial>(engine::PhysicMaterial{0.f, engine::FrictionCombine::Minimum});
    return nullptr;
}

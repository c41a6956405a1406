/*
 * Colours scene pieces by the player's team, and tree shapes by ownership too. refreshColor reads
 * the vehicle code from the name of the object two levels up, asks showroom::shapeLook for the
 * look and changes the renderer to match; refreshTreeColors repeats that for the shapes it finds
 * in a scene.
 */
#include "menus/team_indicators.hpp"

#include "menus/showroom_rules.hpp"
#include "platform/engine.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

void putTeamMaterial(engine::GameObject& o)
{
    if (auto* r = o.getComponent<engine::MeshRenderer>())
        r->setMaterial(engine::resources().material(Zolt::playerTeam == 1 ? "mats/RedTeam" : "mats/BlueTeam"));
}

} // namespace

void teamIndicatorTree::putcolor() { putTeamMaterial(gameObject()); }

void teamIndicatorTree::refreshColor()
{
    engine::GameObject* parent = gameObject().parent();
    engine::GameObject* owner = parent ? parent->parent() : nullptr;
    // Without an object two levels up there is no code to look up, so the shape keeps its look.
    if (!owner) return;
    const std::string& code = owner->name();
    switch (showroom::shapeLook(code, Zolt::getOwnageForTank(code))) {
    case showroom::ShapeLook::Scene: break;
    case showroom::ShapeLook::Team: putcolor(); break;
    case showroom::ShapeLook::Offered:
        // The team material goes on first; set afterwards, it would replace the one carrying the
        // tint.
        putcolor();
        // The team materials glow; without putting the glow out an offered shape would look owned.
        if (auto* r = gameObject().getComponent<engine::MeshRenderer>()) {
            r->material().color = Color::from255(100, 0, 0);
            r->material().emission = Color{0, 0, 0, 1};
        }
        break;
    }
}

void teamIndicatorMenu::start() { putTeamMaterial(gameObject()); }

void refreshTreeColors(engine::Scene& scene)
{
    for (auto* shape : scene.findObjectsOfType<teamIndicatorTree>()) shape->refreshColor();
}

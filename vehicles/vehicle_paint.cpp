/*
 * Changes the materials on the mesh renderers of a vehicle's parts. paintPart() looks the layer up
 * in the skin table and either swaps in the gold material or passes the colour to setPartColor().
 * paintVehicle() leaves the choice of layer to the paint components it finds on the model. Parts
 * without a renderer are passed over.
 */
#include "vehicles/vehicle_paint.hpp"

#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "vehicles/fx_paint.hpp"
#include "vehicles/skin_table.hpp"

namespace {

std::shared_ptr<engine::Material> named(engine::GameObject& o, std::string_view path)
{
    // Null when the object's scene belongs to no engine, as there are no resources to ask then.
    return o.scene().engine() ? o.scene().engine()->resources().material(path) : nullptr;
}

} // namespace

void setPartColor(engine::GameObject& part, float r, float g, float b)
{
    auto* renderer = part.getComponent<engine::MeshRenderer>();
    if (!renderer) return;
    engine::Material& m = renderer->material();
    // A part that wore gold loses the gold's shine with its colour.
    if (const auto gold = named(part, "mats/GOLD"); gold && renderer->sharedMaterial() == gold) m.emission = {0, 0, 0, 1};
    // Channels go from 0..255 to 0..1: 51 becomes 0.2.
    m.color = engine::Color{r / 255.f, g / 255.f, b / 255.f, 1.f};
}

bool paintPart(engine::GameObject& part, int skin, int layer)
{
    const std::optional<LayerPaint> paint = skinLayerPaint(skin, layer);
    if (!paint) return false;
    if (paint->gold) {
        if (auto* renderer = part.getComponent<engine::MeshRenderer>()) renderer->setMaterial(named(part, "mats/GOLD"));
    } else {
        setPartColor(part, float(paint->r), float(paint->g), float(paint->b));
    }
    // True says that the skin has this layer; a part without a renderer gets it too.
    return true;
}

void showTeamOn(engine::GameObject& light, int team)
{
    if (auto* renderer = light.getComponent<engine::MeshRenderer>())
        renderer->setMaterial(named(light, team == 1 ? "mats/RedTeam" : "mats/BlueTeam"));
}

void paintVehicle(engine::GameObject& root, int skin, int team)
{
    for (auto* p : root.getComponentsInChildren<FX_tankColor>()) p->wear(skin);
    for (auto* p : root.getComponentsInChildren<FX_tankColor_AI>()) p->wear(skin);
    for (auto* t : root.getComponentsInChildren<Team_Indicator>()) t->show(team);
}

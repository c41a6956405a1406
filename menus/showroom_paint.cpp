#include "menus/showroom_paint.hpp"

#include <array>

#include "assets/vehicle_models.hpp"
#include "platform/engine.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"
#include "vehicles/vehicle_stats.hpp"

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

// The eight skins, three paint layers each (0..255); skin 7's third layer is the gold material.
constexpr std::array<std::array<std::array<int, 3>, 3>, 8> kSkins = {{
    {{{145, 143, 167}, {120, 120, 141}, {81, 81, 106}}},
    {{{242, 194, 81}, {214, 161, 50}, {189, 114, 41}}},
    {{{204, 116, 33}, {137, 117, 97}, {135, 78, 23}}},
    {{{90, 90, 181}, {71, 78, 142}, {40, 44, 81}}},
    {{{40, 60, 181}, {30, 40, 100}, {20, 30, 85}}},
    {{{152, 160, 171}, {0, 181, 104}, {4, 81, 49}}},
    {{{60, 60, 80}, {193, 254, 0}, {40, 40, 70}}},
    {{{60, 60, 80}, {40, 40, 70}, {0, 0, 0}}},
}};

void paintPart(engine::MeshRenderer& r, int skin, int layer, engine::Resources& res)
{
    if (skin < 0 || skin > 7 || layer < 1 || layer > 3) return;
    if (skin == 7 && layer == 3) {
        r.setMaterial(res.material("mats/GOLD"));
        return;
    }
    const auto& c = kSkins[size_t(skin)][size_t(layer - 1)];
    r.material().color = Color::from255(c[0], c[1], c[2]);
}

} // namespace

void paintShowroomVehicle(engine::GameObject& model, int team, int skin)
{
    auto* stats = model.getComponent<vehicle_stats>();
    if (!stats) return;
    stats->vehicleTeam = team;
    const VehicleModelInfo* info = vehicleModelInfo(stats->prefabFolder);
    if (!info) return;
    auto& res = engine::resources();
    for (const VehiclePartInfo& part : info->parts) {
        engine::GameObject* o = model.find(part.path);
        auto* r = o ? o->getComponent<engine::MeshRenderer>() : nullptr;
        if (!r) continue;
        if (part.role == VehiclePartRole::TeamLight)
            r->setMaterial(res.material(team == 1 ? "mats/RedTeam" : "mats/BlueTeam"));
        else if (part.paintLayer > 0)
            paintPart(*r, skin, part.paintLayer, res);
    }
}

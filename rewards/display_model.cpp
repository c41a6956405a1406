#include "rewards/display_model.hpp"

#include <algorithm>
#include <string_view>

#include "platform/component.hpp"
#include "platform/euler.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/resources.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace {

// What a model on show keeps: its looks, its paint and its record; everything else on a playable
// model drives, aims or takes over the battle's camera and sound.
constexpr std::string_view kKept[] = {
    "MeshRenderer", "ParticleSystem", "LineRenderer", "BoxCollider", "SphereCollider", "CapsuleCollider",
    "MeshCollider", "Rigidbody", "vehicle_stats", "FX_tankColor", "FX_tankColor_AI", "Team_Indicator",
    "FX_hover_engine", "FX_shakeIt", "localSpinner",
};

void standStill(engine::GameObject& o)
{
    for (const auto& c : o.components())
        if (std::find(std::begin(kKept), std::end(kKept), c->typeName()) == std::end(kKept)) c->setEnabled(false);
    for (engine::GameObject* ch : o.children()) standStill(*ch);
}

} // namespace

engine::GameObject* showVehicle(engine::Resources& resources, const std::string& code, engine::Vec3 at, float yaw,
                                int team)
{
    engine::GameObject* model =
        resources.instantiate("prefabs/vehicle/" + code + "/playable", at, engine::eulerToQuat({0, yaw, 0}));
    if (!model) return nullptr;
    // It stands in the air where it is put: no gravity, no pushes.
    if (auto* body = model->getComponent<engine::Rigidbody>()) body->setKinematic(true);
    standStill(*model);
    // Its paint reads the team when it starts, on the next frame.
    if (auto* stats = model->getComponent<vehicle_stats>()) stats->vehicleTeam = team;
    return model;
}

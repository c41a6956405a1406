/*
 * Registers a builder that answers for one prefab path and sets up two vehicles on round stands
 * under the root it is given. The resources call it by path; it then makes each stand and its
 * vehicle as separate children of that root.
 */
#include "assets/first_run_demo.hpp"

#include <string_view>

#include "assets/vehicle_models.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"

namespace {

constexpr std::string_view kPath = "prefabs/firstRunDemo";

void stand(engine::GameObject& root, const char* name, engine::Vec3 at, const char* model, float yaw)
{
    engine::Scene& scene = root.scene();
    engine::GameObject* base = scene.createObject(std::string(name) + "_stand", &root);
    // Lowered by half the plate's 0.5 thickness, so a centred cylinder has its top exactly at the
    // vehicle's origin: 2.2 - 0.25 + 0.25 = 2.2.
    base->setLocalPosition(at + engine::Vec3(0, -0.25f, 0));
    auto* plate = base->addComponent<engine::MeshRenderer>();
    plate->setMesh(engine::engine().resources().shapeMesh("cylinder", {5.2f, 0.5f, 5.2f}));
    plate->material().color = engine::Color::from255(52, 52, 58);
    engine::GameObject* rim = scene.createObject(std::string(name) + "_rim", base);
    // Wider but thinner than the plate, the rim shows only as a band 0.15 out from its side.
    rim->setLocalPosition({0, -0.05f, 0});
    auto* glow = rim->addComponent<engine::MeshRenderer>();
    glow->setMesh(engine::engine().resources().shapeMesh("cylinder", {5.5f, 0.3f, 5.5f}));
    glow->material().color = engine::Color::from255(155, 80, 0);

    // The vehicle stands still on its plate: a model for looking at, not for driving.
    engine::GameObject* v = scene.createObject(name, &root);
    if (!buildVehicleModel(model, v)) return;
    // Set after the model is built, so these values win over any the builder gave.
    v->setTag("Untagged");
    v->setLocalPosition(at);
    v->setLocalEulerAngles({0, yaw, 0});
    if (auto* body = v->getComponent<engine::Rigidbody>()) {
        body->isKinematic = true;
        body->useGravity = false;
    }
}

bool build(std::string_view path, engine::GameObject* root)
{
    if (path != kPath) return false;
    // Without a root this only confirms the path and creates nothing.
    if (!root) return true;
    // The pair mirrors across x = 0, with yaws 30 degrees either side of 180.
    stand(*root, "demo_hover", {-3.6f, 2.2f, 0}, "prefabs/vehicle/h1/AI", 150);
    stand(*root, "demo_tank", {3.6f, 2.2f, 0}, "prefabs/vehicle/t1/AI", 210);
    return true;
}

} // namespace

void addFirstRunDemo(engine::Resources& resources) { resources.addPrefabBuilder(&build); }

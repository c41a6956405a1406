#include "assets/vehicle_models.hpp"

#include <iostream>
#include <map>
#include <memory>

#include "assets/vehicle_effects.hpp"
#include "ai/ai_components.hpp"
#include "assets/vehicle_plan.hpp"
#include "assets/walker_legs.hpp"
#include "controls/camera_movement.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/material.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "platform/texture.hpp"
#include "vehicles/avoid_flip.hpp"
#include "vehicles/fx_shield.hpp"
#include "vehicles/skin_table.hpp"
#include "vehicles/player_collider_friction.hpp"
#include "vehicles/player_hover_gun.hpp"
#include "vehicles/player_hover_movement.hpp"
#include "vehicles/player_tank_movement.hpp"
#include "vehicles/player_tank_turret.hpp"
#include "vehicles/tank_turret_parts.hpp"
#include "vehicles/track_suspension.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace {

using engine::Color;

constexpr std::string_view kPrefix = "prefabs/vehicle/";

struct Model {
    VehiclePlan plan;
    VehicleModelInfo info;
};

std::string pathOf(const VehiclePlan& plan, int i)
{
    std::string path;
    for (int n = i; n >= 0; n = plan.nodes[static_cast<size_t>(n)].parent)
        path = plan.nodes[static_cast<size_t>(n)].name + (path.empty() ? "" : "/" + path);
    return path;
}

// Plans are made once per code and shared by every instance (meshes included).
const Model* model(std::string_view code)
{
    static std::map<std::string, std::unique_ptr<Model>, std::less<>> cache;
    if (auto it = cache.find(code); it != cache.end()) return it->second.get();
    const VehicleRow* row = vehicleRow(code);
    if (!row) return nullptr;
    auto m = std::make_unique<Model>();
    m->plan = planVehicle(*row);
    m->info.code = std::string(code);
    m->info.kind = row->kind;
    for (size_t i = 0; i < m->plan.nodes.size(); ++i) {
        const VehicleNode& n = m->plan.nodes[i];
        m->info.parts.push_back({pathOf(m->plan, static_cast<int>(i)), n.role, n.paintLayer, n.side, n.phase});
    }
    return cache.emplace(std::string(code), std::move(m)).first->second.get();
}

// The belt of a track: dark rubber with raised cleats, tiled along the track and scrolled by it.
std::shared_ptr<engine::Texture> treadTexture()
{
    static std::shared_ptr<engine::Texture> tex;
    if (!tex) {
        tex = std::make_shared<engine::Texture>(16, 16, Color::from255(44, 44, 48));
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                if (x % 8 < 3) tex->setPixel(x, y, Color::from255(86, 86, 92));
                else if (x % 8 == 3) tex->setPixel(x, y, Color::from255(24, 24, 26));
    }
    return tex;
}

// Base paint by layer: skin 0's grey, which a model wears before any skin is applied.
Color basePaint(int layer)
{
    const LayerPaint p = skinLayerPaint(0, layer).value_or(LayerPaint{145, 143, 167});
    return Color::from255(p.r, p.g, p.b);
}

void dress(engine::MeshRenderer& r, const VehicleNode& n, engine::Resources& res)
{
    engine::Material& m = r.material();
    switch (n.look) {
    case VehicleLook::Paint: m.color = basePaint(n.paintLayer); break;
    case VehicleLook::Metal: m.color = Color::from255(70, 72, 78); break;
    case VehicleLook::Dark: m.color = Color::from255(36, 36, 40); break;
    case VehicleLook::Track:
        m.color = Color::from255(255, 255, 255);
        m.texture = treadTexture();
        break;
    case VehicleLook::TeamGlow:
        // The team light starts red; the vehicle's team recolours it when it enters play.
        if (auto red = res.material("mats/RedTeam")) r.setMaterial(red);
        break;
    case VehicleLook::Engine:
        m.color = Color::from255(150, 210, 255);
        m.emission = Color::from255(90, 160, 255);
        m.unlit = true;
        break;
    case VehicleLook::Shield:
        m.color = Color{0, 0, 0, 0.5f};
        r.setEnabled(false); // shown only while the shield mod runs
        break;
    case VehicleLook::None: break;
    }
}

// A stream of pale blue exhaust blown out behind an engine.
void exhaust(engine::ParticleSystem& ps)
{
    engine::ParticleEmitter::Settings& s = ps.emitter().settings();
    s.rate = 30;
    s.lifetime = 0.35f;
    s.speed = 3;
    s.spreadDegrees = 12;
    s.startSize = 0.3f;
    s.endSize = 0.05f;
    s.startColor = Color::from255(170, 220, 255, 220);
    s.endColor = Color::from255(60, 120, 255, 0);
}

// The collider of a plan node. A tank's colliders meet the ground with the lower of the two
// grips, so the grip the friction switch gives back is the ground's, before and after a slide.
// A bot's tracks always slide, as the player's do while a direction is held: bots drive and turn
// with the same forces and have no grip switch.
void collide(engine::GameObject& o, const VehicleNode& n, bool playable)
{
    engine::Collider* c = nullptr;
    if (n.colliderRadius > 0) {
        auto* s = o.addComponent<engine::SphereCollider>();
        s->radius = n.colliderRadius;
        c = s;
    } else {
        auto* b = o.addComponent<engine::BoxCollider>();
        b->size = n.colliderSize;
        c = b;
    }
    if (n.colliderGrips)
        c->setMaterial({playable ? c->material().dynamicFriction : 0.0f, engine::FrictionCombine::Minimum});
}

// What drives a model. Every tank rides on its track springs and never tips past 45 degrees; the
// player's tank adds its driving, the track grip switch, the turret that follows the camera and the
// level-holding mantlet; the player's hover its driving. The bots' own driving comes with them.
void drivers(const VehicleRow& row, const VehiclePlan& plan, bool playable, engine::GameObject& root)
{
    if (row.kind == VehicleKind::Tank) {
        root.addComponent<track_suspension>()->clearance = plan.trackClearance;
        // The player's upright reset looks at the tilt before the limiter has clamped it.
        if (playable) root.addComponent<player_tank_movement>();
        root.addComponent<avoid_flip>();
        if (!playable) return;
        if (engine::GameObject* body = root.find("body")) body->addComponent<player_colliderFriction>();
        if (engine::GameObject* turret = root.find("turret")) turret->addComponent<player_tank_faketurret>();
        if (engine::GameObject* mantlet = root.find("turret/mantlet")) mantlet->addComponent<player_mantlet>();
    } else if (row.kind == VehicleKind::Hover && playable) {
        root.addComponent<player_hover_movement>();
    }
}

// The player's guns: the tank's on its turret, aiming from barrelPos and firing from the muzzle;
// the hover's and the walker's on each gun, the main gun leading and the side guns firing along.
void guns(const VehicleModelInfo& info, engine::GameObject& root)
{
    auto at = [&](VehiclePartRole role) {
        const VehiclePartInfo* p = info.first(role);
        return p ? root.find(p->path) : nullptr;
    };
    if (info.kind == VehicleKind::Tank) {
        engine::GameObject* turret = at(VehiclePartRole::Turret);
        if (!turret) return;
        auto* gun = turret->addComponent<player_tank_turret>();
        gun->barrelPos = at(VehiclePartRole::BarrelPos);
        gun->visualBarrelPos = at(VehiclePartRole::VisualBarrelPos);
        return;
    }
    for (VehiclePartRole role : {VehiclePartRole::MainGun, VehiclePartRole::SideGun})
        for (const VehiclePartInfo* p : info.all(role))
            if (engine::GameObject* o = root.find(p->path))
                o->addComponent<player_hover_gun>()->HudGun = role == VehiclePartRole::MainGun;
}

void build(const VehicleRow& row, const VehiclePlan& plan, bool playable, engine::GameObject& root)
{
    engine::Engine& e = engine::Engine::current();
    root.setTag(playable ? "player" : "BOT");

    auto* body = root.addComponent<engine::Rigidbody>();
    body->mass = row.mass;
    // Damping keeps a vehicle from gliding on forever; the driving forces are tuned against it.
    body->drag = row.kind == VehicleKind::Hover ? 2.5f : 2.0f;
    body->angularDrag = 4.0f;

    auto* stats = root.addComponent<vehicle_stats>();
    stats->vehicleTierCode = std::string(row.tierCode);
    stats->prefabFolder = std::string(row.code);
    stats->vehicleTank = row.vehicleTank;
    stats->HPMul = row.HPMul;
    stats->DMGMul = row.DMGMul;
    stats->SPDMul = row.SPDMul;
    stats->RLDMul = row.RLDMul;
    stats->GunSoundID = row.GunSoundID;
    // The player's model takes the battle camera over when it starts, also after a respawn.
    if (playable) root.addComponent<camera_grabber>();

    std::vector<engine::GameObject*> made;
    made.reserve(plan.nodes.size());
    for (const VehicleNode& n : plan.nodes) {
        engine::GameObject* parent = n.parent < 0 ? &root : made[static_cast<size_t>(n.parent)];
        engine::GameObject* o = root.scene().createObject(n.name, parent);
        o->setLocalPosition(n.position);
        o->setLocalEulerAngles(n.euler);
        o->setLocalScale(n.scale);
        if (n.mesh) {
            auto* r = o->addComponent<engine::MeshRenderer>();
            r->setMesh(n.mesh);
            dress(*r, n, e.resources());
        }
        if (n.collider) collide(*o, n, playable);
        if (n.exhaustStream) exhaust(*o->addComponent<engine::ParticleSystem>());
        if (n.look == VehicleLook::Shield) o->addComponent<FX_shield>();
        made.push_back(o);
    }
    drivers(row, plan, playable, root);
    // After the drivers: on the tank's turret the gun runs after the turret that follows the
    // camera, so a locked target wins the aim.
    if (playable) guns(model(row.code)->info, root);
}

// "prefabs/vehicle/<code>/playable" or ".../AI": the code and whether it is the player's model.
bool parse(std::string_view path, std::string_view& code, bool& playable)
{
    if (!path.starts_with(kPrefix)) return false;
    const std::string_view rest = path.substr(kPrefix.size());
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return false;
    code = rest.substr(0, slash);
    const std::string_view leaf = rest.substr(slash + 1);
    if (leaf != "playable" && leaf != "AI") return false;
    playable = leaf == "playable";
    return vehicleRow(code) != nullptr;
}

} // namespace

std::vector<const VehiclePartInfo*> VehicleModelInfo::all(VehiclePartRole role) const
{
    std::vector<const VehiclePartInfo*> out;
    for (const VehiclePartInfo& p : parts)
        if (p.role == role) out.push_back(&p);
    return out;
}

const VehiclePartInfo* VehicleModelInfo::first(VehiclePartRole role) const
{
    for (const VehiclePartInfo& p : parts)
        if (p.role == role) return &p;
    return nullptr;
}

const VehicleModelInfo* vehicleModelInfo(std::string_view code)
{
    const Model* m = model(code);
    return m ? &m->info : nullptr;
}

bool buildVehicleModel(std::string_view path, engine::GameObject* root)
{
    std::string_view code;
    bool playable = false;
    if (!parse(path, code, playable)) return false;
    if (!root) return true;
    build(*vehicleRow(code), model(code)->plan, playable, *root);
    addVehicleEffects(*root, model(code)->info, playable);
    if (model(code)->info.kind == VehicleKind::Spider) addWalkerLegs(*root, model(code)->info, playable);
    // A bot drives and shoots on its own.
    if (!playable) equipBot(*root, model(code)->info);
    return true;
}

void addVehicleModels(engine::Resources& resources)
{
    resources.addPrefabBuilder([](std::string_view path, engine::GameObject* root) {
        return buildVehicleModel(path, root);
    });
}

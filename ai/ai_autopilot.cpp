#include "ai/ai_autopilot.hpp"

#include <algorithm>

#include "ai/ai_movement.hpp"
#include "ai/ai_node_collector.hpp"
#include "ai/ai_rules.hpp"
#include "ai/ai_sight.hpp"
#include "assets/vehicle_models.hpp"
#include "controls/control_pads.hpp"
#include "platform/engine.hpp"
#include "platform/euler.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "state/zolt.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace {

// A part of the player's model by its role, or the root when the model has none.
engine::GameObject& part(engine::GameObject& vehicle, const vehicle_stats& stats, VehiclePartRole role)
{
    if (const VehicleModelInfo* info = vehicleModelInfo(stats.prefabFolder))
        if (const VehiclePartInfo* p = info->first(role))
            if (engine::GameObject* o = vehicle.find(p->path)) return *o;
    return vehicle;
}

// A vehicle whose body turns toward the camera and whose pad pushes it every way: the hover, and
// the walker, which carries the hover's gun and drives like it although it is no hover.
bool turnsWithCamera(const vehicle_stats& stats)
{
    if (!stats.vehicleTank) return true;
    const VehicleModelInfo* info = vehicleModelInfo(stats.prefabFolder);
    return info && info->kind == VehicleKind::Spider;
}

} // namespace

AI_autopilot::AI_autopilot()
{
    ZOLT_CALLABLE(setFinalDestination);
    ZOLT_CALLABLE(unstuck);
}

void AI_autopilot::awake()
{
    if (auto* collector = scene().findObjectOfType<AI_nodeCollector>()) m_botNumber = collector->takeBotNumber();
}

void AI_autopilot::onDestroy()
{
    if (m_request != engine::PathFinder::kNoRequest) engine().pathFinder().cancel(m_request);
    m_request = engine::PathFinder::kNoRequest;
}

engine::RandomStream& AI_autopilot::random() { return engine().random(engine::stream::bot(m_botNumber)); }

engine::GameObject* AI_autopilot::playerVehicle() const
{
    if (!Zolt::isPlayerAlive) return nullptr;
    engine::GameObject* v = Zolt::activePlayerVehicle.get();
    if (!v) v = scene().findWithTag("player");
    if (!v || v->destroyRequested()) return nullptr;
    const auto* stats = v->getComponent<vehicle_stats>();
    return stats && !stats->isDead() ? v : nullptr;
}

void AI_autopilot::takeOver(engine::GameObject& vehicle)
{
    // A new vehicle (the first one, or after a respawn) starts afresh, as a bot does.
    m_vehicle = &vehicle;
    cancelInvoke();
    path.clear();
    nodeFinal.reset();
    target.reset();
    m_hadTarget = standing = false;
    m_aimSince = -1;
    const auto* stats = vehicle.getComponent<vehicle_stats>();
    const bool hover = stats && turnsWithCamera(*stats);
    // Only parts that are there are kept; a model still without them is asked again each frame.
    m_muzzle = m_gun = engine::ObjectHandle();
    if (stats) {
        const auto kept = [&](VehiclePartRole role) {
            engine::GameObject& p = part(vehicle, *stats, role);
            return &p == &vehicle ? engine::ObjectHandle() : engine::ObjectHandle(&p);
        };
        m_muzzle = kept(hover ? VehiclePartRole::MainGun : VehiclePartRole::BarrelPos);
        m_gun = hover ? m_muzzle : kept(VehiclePartRole::Turret);
    }
    const ai::GunTuning t = ai::gunTuning(Zolt::game_diff, hover);
    TimeToFire = random().range(t.reactionMin, t.reactionMax);
    // The player's guns lock on within their own cones.
    gunPrecision = hover ? 0.5f : 0.6f;
    m_lastStuckPos = vehicle.position();
    invoke(&AI_autopilot::setFinalDestination, 1.0f);
    invokeRepeating(&AI_autopilot::unstuck, 5.0f, 5.0f);
}

void AI_autopilot::setFinalDestination()
{
    standing = false;
    engine::GameObject* v = m_vehicle.get();
    if (!v || Zolt::aiNodes.empty()) return;
    const int i = random().range(0, int(Zolt::aiNodes.size()));
    nodeFinal = Zolt::aiNodes[size_t(i)];
    if (auto* marker = nodeFinal.get()) requestRoute(v->position(), marker->position());
}

void AI_autopilot::requestRoute(engine::Vec3 from, engine::Vec3 to)
{
    auto& finder = engine().pathFinder();
    if (m_request != engine::PathFinder::kNoRequest) finder.cancel(m_request);
    m_request = finder.request(from, to, [this](std::vector<engine::Vec3> r) {
        m_request = engine::PathFinder::kNoRequest;
        path = std::move(r);
    });
}

void AI_autopilot::unstuck()
{
    engine::GameObject* v = m_vehicle.get();
    if (!v) return;
    const auto* body = v->getComponent<engine::Rigidbody>();
    const auto* stats = v->getComponent<vehicle_stats>();
    const engine::Vec3 here = v->position();
    if (body && stats && ai::barelyMoved(m_lastStuckPos, here) && ai::wayBlocked(*body, turnsWithCamera(*stats)))
        setFinalDestination();
    m_lastStuckPos = here;
}

void AI_autopilot::drive(controls::InputFrame& f)
{
    // Paused: the player's own buttons lead back into the battle.
    if (engine().time().timeScale == 0) return;
    engine::GameObject* v = playerVehicle();
    if (!v) {
        m_vehicle.reset();
        return;
    }
    if (m_vehicle.get() != v) takeOver(*v);
    const auto& stats = *v->getComponent<vehicle_stats>();
    const bool hover = turnsWithCamera(stats);
    const ai::BodyPose pose{v->position(), v->forward(), v->right()};

    // The route, as a bot follows it: a point passed, the last one reached and a wait of 3 s.
    if (!path.empty() && ai::reached(pose.position, path.front(), ai::arrivalDistance(hover, stats.prefabFolder))) {
        path.erase(path.begin());
        if (path.empty()) invoke(&AI_autopilot::setFinalDestination, 3.0f);
    }

    // The target, as a bot's gun chooses it, and the bot's answer to a new one.
    engine::GameObject* muzzlePart = m_muzzle.get();
    engine::GameObject* gunPart = m_gun.get();
    engine::GameObject& muzzle =
        muzzlePart ? *muzzlePart : part(*v, stats, hover ? VehiclePartRole::MainGun : VehiclePartRole::BarrelPos);
    engine::GameObject& gun = gunPart ? *gunPart : hover ? muzzle : part(*v, stats, VehiclePartRole::Turret);
    target = ai::enemyTarget(scene(), stats.vehicleTeam, muzzle.position(), gun.position(), v);
    engine::GameObject* t = target.get();
    if (t && !m_hadTarget) {
        switch (ai::targetResponse(random().range(0, 100))) {
        case ai::TargetResponse::StandAndFight: standing = true; break;
        case ai::TargetResponse::NewDestination: setFinalDestination(); break;
        case ai::TargetResponse::DriveOn: break;
        }
    } else if (!t && m_hadTarget) {
        standing = false;
    }
    m_hadTarget = t != nullptr;

    f.direction = -1;
    if (!standing && !path.empty()) f.direction = hover ? ai::hoverPad(pose, path.front()) : ai::tankPad(pose, path.front());

    // The camera rig is the player's aim: toward the target, else (a hover) the way ahead or
    // (a tank) the hull's heading, as a bot's turret swings back.
    const engine::GameObject* rig = scene().find("Camera_unit");
    f.aim = 0;
    if (rig) {
        const engine::Vec3 ahead = t                  ? t->position()
                                   : !hover           ? pose.position + pose.forward * 10.f
                                   : !path.empty()    ? path.front()
                                                      : pose.position + pose.forward * 10.f;
        f.aim = ai::aimTurn(engine::quatToYaw(rig->rotation()), rig->position(), ahead);
    }

    // The trigger after the reaction time, as long as the aim holds.
    const engine::Vec3 look = rig ? rig->forward() : muzzle.forward();
    f.fire = false;
    if (t && ai::aimHolds(look, t->position() - muzzle.position(), gunPrecision)) {
        const double now = engine().time().time;
        if (m_aimSince < 0) m_aimSince = now;
        f.fire = now - m_aimSince >= TimeToFire;
    } else {
        m_aimSince = -1;
    }
    const bool stocked = controls::equippedStock(Zolt::playerSpecialEquipped, Zolt::playerSpecialInventory) > 0;
    const float health = float(stats.health) / float(std::max(1, stats.maxHP));
    f.special = Zolt::InputShowSpecial && stocked && ai::useMod(Zolt::playerSpecialEquipped, f.fire, health);
}

#include "vehicles/vehicle_drive.hpp"

#include <algorithm>

#include "platform/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_bridge.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "vehicles/track_suspension.hpp"

GroundContacts groundContacts(const engine::GameObject& root)
{
    GroundContacts out;
    const auto* springs = root.getComponent<track_suspension>();
    const float clearance = springs ? springs->clearance : 0.0f;
    for (const engine::SphereCollider* s : root.getComponentsInChildren<engine::SphereCollider>()) {
        if (s->isTrigger()) continue;
        const engine::GameObject& o = s->gameObject();
        const engine::Vec3 scale = glm::abs(o.lossyScale());
        out.centres.push_back(root.inverseTransformPoint(o.transformPoint(s->center())));
        out.rest.push_back(s->radius * std::max({scale.x, scale.y, scale.z}) + clearance);
    }
    return out;
}

bool inTheAir(const engine::Rigidbody& body, const GroundContacts& contacts)
{
    if (contacts.empty()) return !body.sweepTest({0, -1, 0}, kGroundProbe).has_value();
    if (!body.id()) return true;
    const engine::PhysicsWorld& world = body.engine().physics().world();
    const engine::GameObject& root = body.gameObject();
    for (size_t i = 0; i < contacts.centres.size(); ++i)
        if (world.raycast(root.transformPoint(contacts.centres[i]), {0, -1, 0}, contacts.rest[i] + kGroundProbe, body.id()))
            return false;
    return true;
}

void holdToGround(engine::Rigidbody& body, const GroundContacts& contacts)
{
    // A tank on its track springs already knows: its springs look kGroundProbe past their rest.
    const auto* springs = body.gameObject().getComponent<track_suspension>();
    const bool air = springs && springs->ready() ? springs->grounded() == 0 : inTheAir(body, contacts);
    if (air) body.addForce({0, -kAirPull, 0});
}

std::optional<float> heightAboveGround(const engine::Rigidbody& body, float reach)
{
    if (!body.id()) return std::nullopt;
    auto hit = body.engine().physics().world().raycast(body.gameObject().position(), {0, -1, 0}, reach, body.id());
    if (!hit) return std::nullopt;
    return hit->distance;
}

engine::GameObject* cameraRig(const engine::Component& from) { return from.scene().find("Camera_unit"); }

bool inShowroom(const engine::Component& from)
{
    const engine::Camera* cam = engine::Camera::mainIn(from.scene());
    return cam && cam->gameObject().name() == "MenuCamera";
}

engine::AudioSource* rigSound(const engine::Component& from)
{
    const engine::Camera* cam = engine::Camera::mainIn(from.scene());
    engine::GameObject* rig = cam ? cam->gameObject().parent() : nullptr;
    if (!rig) return nullptr;
    if (auto* s = rig->getComponent<engine::AudioSource>()) return s;
    return rig->addComponent<engine::AudioSource>();
}

void startEngineSound(const engine::Component& from, std::string_view clip)
{
    engine::AudioSource* s = rigSound(from);
    if (!s) return;
    s->setClip(from.engine().resources().clip(clip));
    s->setLoop(true);
    s->play();
}

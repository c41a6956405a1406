/*
 * Answers a vehicle's questions about the ground, the camera and the engine sound. Nothing is
 * stored between calls: each one looks at the body or scene anew. holdToGround() acts on what
 * inTheAir() says, and startEngineSound() plays on the source that rigSound() finds or makes.
 */
#include "vehicles/vehicle_drive.hpp"


#include "platform/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_bridge.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "vehicles/track_suspension.hpp"

bool inTheAir(const engine::Rigidbody& body)
{
    // Before the springs have found their ends, grounded() is 0 and would read as airborne, so
    // ready() sends such a body to the sweep instead.
    if (const auto* springs = body.gameObject().getComponent<track_suspension>(); springs && springs->ready())
        return springs->grounded() == 0;
    return !body.sweepHits({0, -1, 0}, kGroundProbe);
}

void holdToGround(engine::Rigidbody& body)
{
    if (inTheAir(body)) body.addForce({0, -kAirPull, 0});
}

std::optional<float> heightAboveGround(const engine::Rigidbody& body, float reach)
{
    // The id is what keeps the ray from hitting the body itself, so a body without one gets no
    // answer.
    if (!body.id()) return std::nullopt;
    // Asked once a step, never again before the world moves: no use keeping it for a repeat.
    const engine::RayStart ray{body.gameObject().position(), reach};
    std::optional<engine::RayHit> hit;
    body.engine().physics().world().raycasts({&ray, 1}, {0, -1, 0}, body.id(), {&hit, 1});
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
    // Clip and loop are set before play(), so that it starts the new clip and repeats it.
    s->setClip(from.engine().resources().clip(clip));
    s->setLoop(true);
    s->play();
}

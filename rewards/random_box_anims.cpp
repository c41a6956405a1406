/*
 * Plays the opening of the reward box in timed steps. openBox throws off the lid and then chooses
 * by the prize text: a vehicle code or "1" schedules boxgoesBoom, while a triangle box starts its
 * fountain at once and, if it is "big", schedules makeitRain. The prize must be set before openBox
 * runs, since the choice is made there, and must stay unchanged until boxgoesBoom reads it again.
 * A missing part or particle system is skipped, so the other steps still play.
 */
#include "rewards/random_box_anims.hpp"

#include "platform/audio_source.hpp"
#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "rewards/display_model.hpp"
#include "state/zolt.hpp"
#include "vehicles/fx_motion.hpp"

namespace {

// Seconds after the lid goes: the sides burst, the big box rains.
constexpr float kBoomDelay = 0.75f;
constexpr float kRainDelay = 1.0f;
constexpr float kBlastRadius = 10.f, kBlastLift = 3.f;

engine::ParticleSystem* particlesOf(engine::ObjectHandle h)
{
    engine::GameObject* o = h.get();
    return o ? o->getComponent<engine::ParticleSystem>() : nullptr;
}

// A part held still until now takes the blast.
void blast(engine::ObjectHandle part, float force, engine::Vec3 centre)
{
    engine::GameObject* o = part.get();
    auto* body = o ? o->getComponent<engine::Rigidbody>() : nullptr;
    if (!body) return;
    // Let go first: a kinematic body ignores forces, so the blast would be lost in the other
    // order.
    body->setKinematic(false);
    body->addExplosionForce(force, centre, kBlastRadius, kBlastLift);
}

} // namespace

randomBoxAnims::randomBoxAnims()
{
    ZOLT_CALLABLE(boxgoesBoom);
    ZOLT_CALLABLE(makeitRain);
}

void randomBoxAnims::start()
{
    // The box's bursts wait for their moment, whatever their systems do when they wake.
    for (engine::ObjectHandle h : {font, rain, hexes})
        if (auto* ps = particlesOf(h)) ps->emitter().stop(true);
}

void randomBoxAnims::bang()
{
    if (auto* sound = gameObject().getComponent<engine::AudioSource>(); sound && openBoxSfx)
        sound->playOneShot(openBoxSfx, 1.0f);
}

void randomBoxAnims::openBox()
{
    if (m_opened) return; // one box, one opening
    m_opened = true;
    if (auto* spin = gameObject().getComponent<localSpinner>()) spin->setEnabled(false);
    bang();
    const float r = engine().random(engine::stream::rewards).range(-1.0f, 1.0f);
    // r runs from −1 to 1, which moves the blast centre along z between −2 and 2 and varies the
    // lid's flight; r = 0.5 puts it at (1.5, 0, 1).
    blast(boxTop, forceMul, {1.5f, 0, 2 * r});
    if (prize.starts_with("p") || prize == "1") {
        invoke(&randomBoxAnims::boxgoesBoom, kBoomDelay);
        return;
    }
    if (auto* ps = particlesOf(font)) ps->play();
    if (auto* sound = gameObject().getComponent<engine::AudioSource>()) sound->play();
    if (prize == "big") invoke(&randomBoxAnims::makeitRain, kRainDelay);
}

void randomBoxAnims::makeitRain()
{
    if (auto* ps = particlesOf(rain)) ps->play();
}

void randomBoxAnims::boxgoesBoom()
{
    bang();
    // A tenth of the lid's force matches the sides' tenth of its mass: 190 / 15 and 19 / 1.5 both
    // come to about 12.7.
    for (engine::ObjectHandle side : boxSides) blast(side, forceMul / 10, {0, 0, 0});
    if (prize == "1") {
        if (auto* ps = particlesOf(hexes)) ps->emit(1);
        return;
    }
    m_vehicle = showVehicle(engine().resources(), prize, {0, 1.5f, 0}, 195.f, Zolt::playerTeam);
}

void randomBoxAnims::describe(engine::FieldTable& f)
{
    f.field("prize", &randomBoxAnims::prize)
        .field("font", &randomBoxAnims::font)
        .field("rain", &randomBoxAnims::rain)
        .field("hexes", &randomBoxAnims::hexes)
        .field("boxTop", &randomBoxAnims::boxTop)
        .field("boxSides", &randomBoxAnims::boxSides)
        .field("openBoxSfx", &randomBoxAnims::openBoxSfx)
        .field("forceMul", &randomBoxAnims::forceMul);
}

/*
 * Moves and sounds vehicle parts from the state of the vehicle they hang on. The belts ask the
 * root's TrackDriver for throttle and steering, while the exhaust streams and the bot engine read
 * the speed of the root's body. Belts, jitter and spin advance by a fixed amount per physics step;
 * streams and sound follow once per frame. Several start methods record a resting value that later
 * steps build on, so they have to run first.
 */
#include "vehicles/fx_motion.hpp"

#include "platform/audio_source.hpp"
#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/gui.hpp"
#include "platform/physics_components.hpp"
#include "platform/random.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "vehicles/fx_rules.hpp"
#include "vehicles/track_driver.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace {

bool inShowroom(const engine::Component& c)
{
    const engine::Camera* cam = engine::Camera::mainIn(c.scene());
    return cam && cam->gameObject().name() == "MenuCamera";
}

// Parts sit below the body, so the speed is taken from the root. It is the full 3D speed, falling
// included, and 0 when there is no root or no body.
float speedOf(engine::GameObject& o)
{
    const engine::GameObject* root = o.root();
    const auto* body = root ? root->getComponent<engine::Rigidbody>() : nullptr;
    return body ? glm::length(body->velocity()) : 0.0f;
}

} // namespace

// --- track belts -------------------------------------------------------------------------------

void FX_tank_track::start()
{
    if (inShowroom(*this)) {
        setEnabled(false);
        return;
    }
    ready = true;
}

void FX_tank_track::fixedUpdate()
{
    if (!ready) return;
    // Nothing but the drawing reads the belt's offset: a run that draws nothing leaves it be.
    if (!engine().gui().drawing()) return;
    engine::GameObject* holder = gameObject().parent();
    engine::GameObject* root = holder ? holder->parent() : nullptr;
    if (!root) return;
    const TrackDriver* driver = nullptr;
    // The driver is found by casting each component to TrackDriver, so whichever component drives
    // the tank will do. The first match ends the loop; without one the last cast leaves driver
    // null and the belt stays put.
    for (const auto& c : root->components())
        if ((driver = engine::componentCast<const TrackDriver>(c.get()))) break;
    if (!driver) return;
    advancement = trackAdvance(advancement, driver->trackDrive(), player, left);
    if (auto* r = gameObject().getComponent<engine::MeshRenderer>()) r->material().textureOffset = {advancement, 0};
}

void FX_tank_track::describe(engine::FieldTable& f)
{
    f.field("player", &FX_tank_track::player)
        .field("left", &FX_tank_track::left)
        .field("advancement", &FX_tank_track::advancement)
        .field("ready", &FX_tank_track::ready);
}

// --- jitter and spin ---------------------------------------------------------------------------

void FX_shakeIt::start() { iniPos = gameObject().localPosition().x; }

void FX_shakeIt::fixedUpdate()
{
    const float r = engine().random(engine::stream::effects).range(0.0f, 0.04f);
    engine::Vec3 p = gameObject().localPosition();
    // Offsets count from the stored rest x, not the current one, so the jitter cannot drift. With
    // rest 1.0 and draws of 0.03 and 0.01, x goes to 1.03, then 0.99.
    p.x = shakeX(iniPos, r, neg);
    gameObject().setLocalPosition(p);
    neg = !neg;
}

void FX_shakeIt::describe(engine::FieldTable& f)
{
    f.field("iniPos", &FX_shakeIt::iniPos).field("neg", &FX_shakeIt::neg);
}

void localSpinner::fixedUpdate()
{
    // A zero axis cannot be normalized. Written as a negated test, it also turns away a NaN
    // length.
    if (!(glm::length(rotWat) > 0)) return;
    const engine::Quat turn = glm::angleAxis(glm::radians(speed), glm::normalize(rotWat));
    // Multiplying on the right applies the turn in the object's own axes. Normalizing each step
    // keeps rounding errors from piling up in the rotation.
    gameObject().setLocalRotation(glm::normalize(gameObject().localRotation() * turn));
}

void localSpinner::describe(engine::FieldTable& f)
{
    f.field("rotWat", &localSpinner::rotWat).field("speed", &localSpinner::speed);
}

// --- hover engine streams ----------------------------------------------------------------------

void FX_hover_engine::start()
{
    auto* ps = gameObject().getComponent<engine::ParticleSystem>();
    if (!ps) return;
    const auto& s = ps->emitter().settings();
    m_rate = s.rate;
    m_speed = s.speed;
    m_size = s.startSize;
}

void FX_hover_engine::update()
{
    auto* ps = gameObject().getComponent<engine::ParticleSystem>();
    if (!ps || m_rate <= 0) return;
    // Each frame scales the resting values rather than the current ones, so the growth does not
    // compound. At 6 of 12 units per second f is 0.5: rate times 1.75, speed times 1.6, size times
    // 1.25.
    const float f = fullSpeed > 0 ? std::min(speedOf(gameObject()) / fullSpeed, 1.0f) : 0.0f;
    auto& s = ps->emitter().settings();
    s.rate = m_rate * (1.0f + 1.5f * f);
    s.speed = m_speed * (1.0f + 1.2f * f);
    s.startSize = m_size * (1.0f + 0.5f * f);
}

void FX_hover_engine::describe(engine::FieldTable& f) { f.field("fullSpeed", &FX_hover_engine::fullSpeed); }

// --- a bot's engine sound ----------------------------------------------------------------------

void FX_engine_sound::start()
{
    if (!gameObject().compareTag("BOT") || inShowroom(*this)) {
        setEnabled(false);
        return;
    }
    const auto* stats = gameObject().getComponent<vehicle_stats>();
    m_source = gameObject().addComponent<engine::AudioSource>();
    m_source->setSpatial(4.0f, 80.0f);
    // A vehicle without stats gets the tank sound.
    m_source->setClip(engine().resources().clip(stats && !stats->vehicleTank ? "sfx/hover" : "sfx/tank"));
    m_source->setLoop(true);
    // Starting on the idle note spares the glide in update a jump from the source's default pitch
    // and volume.
    const EngineNote idle = engineNote(0, fullSpeed);
    m_source->setPitch(idle.pitch);
    m_source->setVolume(idle.volume);
    m_source->play();
}

void FX_engine_sound::update()
{
    if (!m_source) return;
    const EngineNote target = engineNote(speedOf(gameObject()), fullSpeed);
    // The note glides toward the speed's, as an engine winds up and down.
    m_source->setPitch(m_source->pitch() + (target.pitch - m_source->pitch()) * 0.1f);
    // A tenth of the remaining gap is closed per frame, so the glide's pace depends on the frame
    // rate.
    m_source->setVolume(m_source->volume() + (target.volume - m_source->volume()) * 0.1f);
}

void FX_engine_sound::describe(engine::FieldTable& f) { f.field("fullSpeed", &FX_engine_sound::fullSpeed); }

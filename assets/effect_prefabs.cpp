#include "assets/effect_prefabs.hpp"

#include "flow/utility_components.hpp"
#include "platform/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "vehicles/fx_laser.hpp"
#include "vehicles/fx_motion.hpp"
#include "vehicles/fx_tracer.hpp"

namespace {

using engine::Color;
using engine::GameObject;
using engine::ParticleEmitter;
using engine::Vec3;

// One particle look: how many at once (burst) or per second (rate), and how they live.
struct Puff {
    int burst = 0;
    float rate = 0;
    float duration = 0.1f; // how long the stream runs (a burst alone needs only its first frame)
    float lifetime = 1, lifetimeJitter = 0.3f;
    float speed = 1, speedJitter = 0;
    float spread = 180, radius = 0;
    float startSize = 0.5f, endSize = 0.5f;
    Color startColor, endColor;
    Vec3 gravity{0};
};

GameObject* child(GameObject& parent, std::string name, Vec3 localPos = Vec3(0), Vec3 localEuler = Vec3(0))
{
    GameObject* o = parent.scene().createObject(std::move(name), &parent);
    o->setLocalPosition(localPos);
    o->setLocalEulerAngles(localEuler);
    return o;
}

void particles(GameObject& o, const Puff& p)
{
    auto* ps = o.addComponent<engine::ParticleSystem>();
    ParticleEmitter::Settings& s = ps->emitter().settings();
    s.rate = p.rate;
    s.lifetime = p.lifetime;
    s.lifetimeJitter = p.lifetimeJitter;
    s.speed = p.speed;
    s.speedJitter = p.speedJitter;
    s.spreadDegrees = p.spread;
    s.radius = p.radius;
    s.startSize = p.startSize;
    s.endSize = p.endSize;
    s.startColor = p.startColor;
    s.endColor = p.endColor;
    s.gravity = p.gravity;
    ps->setBurst(p.burst);
    ps->setLooping(false, p.duration);
}

// A sound heard once where the effect happens, louder the nearer the camera.
void sound(GameObject& o, std::string_view clip, float near, bool loop = false)
{
    auto* s = o.addComponent<engine::AudioSource>();
    s->setClip(o.scene().engine()->resources().clip(clip));
    s->setSpatial(near, 150.0f);
    s->setLoop(loop);
    s->setPlayOnAwake(true);
}

void lifetime(GameObject& o, float seconds) { o.addComponent<selfDestroy>()->timeToDie = seconds; }

engine::LineRenderer* line(GameObject& o, float width, Color c)
{
    auto* l = o.addComponent<engine::LineRenderer>();
    l->setPositionCount(2);
    l->setUseWorldSpace(true);
    l->setWidth(width);
    l->setColor(c);
    return l;
}

// --- a shell's hit: a quick orange ball, sparks and a puff of smoke ------------------------------

void explosion(GameObject& root)
{
    particles(*child(root, "fireball"),
              {.burst = 26, .lifetime = 0.45f, .lifetimeJitter = 0.4f, .speed = 2.0f, .speedJitter = 3.0f, .radius = 0.3f,
               .startSize = 1.1f, .endSize = 2.4f, .startColor = Color::from255(255, 190, 50),
               .endColor = Color::from255(190, 35, 0, 0)});
    particles(*child(root, "core"),
              {.burst = 8, .lifetime = 0.2f, .speed = 0.8f, .radius = 0.2f, .startSize = 1.2f, .endSize = 0.6f,
               .startColor = Color::from255(255, 252, 215), .endColor = Color::from255(255, 200, 80, 0)});
    particles(*child(root, "sparks"),
              {.burst = 22, .lifetime = 0.55f, .speed = 6.0f, .speedJitter = 6.0f, .startSize = 0.2f, .endSize = 0.05f,
               .startColor = Color::from255(255, 244, 190), .endColor = Color::from255(255, 130, 30, 0),
               .gravity = Vec3(0, -9, 0)});
    particles(*child(root, "smoke"),
              {.burst = 10, .lifetime = 1.5f, .speed = 1.0f, .speedJitter = 1.2f, .radius = 0.5f, .startSize = 1.0f,
               .endSize = 2.8f, .startColor = Color::from255(72, 66, 60, 200), .endColor = Color::from255(120, 115, 108, 0),
               .gravity = Vec3(0, 1.5f, 0)});
    sound(root, "sfx/explosion", 6.0f);
    lifetime(root, effect_life::explosion);
}

// --- a vehicle blowing up: a big fireball, flying debris, then a burning, smoking wreck ---------

void death(GameObject& root)
{
    particles(*child(root, "fireball"),
              {.burst = 60, .lifetime = 0.9f, .lifetimeJitter = 0.4f, .speed = 3.5f, .speedJitter = 4.0f, .radius = 0.8f,
               .startSize = 2.0f, .endSize = 4.5f, .startColor = Color::from255(255, 180, 40),
               .endColor = Color::from255(170, 25, 0, 0), .gravity = Vec3(0, 2, 0)});
    particles(*child(root, "core"),
              {.burst = 14, .lifetime = 0.3f, .speed = 1.5f, .radius = 0.4f, .startSize = 2.4f, .endSize = 1.2f,
               .startColor = Color::from255(255, 252, 220), .endColor = Color::from255(255, 190, 70, 0)});
    particles(*child(root, "debris"),
              {.burst = 40, .lifetime = 1.3f, .speed = 9.0f, .speedJitter = 7.0f, .startSize = 0.35f, .endSize = 0.15f,
               .startColor = Color::from255(255, 170, 60), .endColor = Color::from255(60, 40, 30, 0),
               .gravity = Vec3(0, -14, 0)});
    // The wreck burns on: flames low down, a dark column of smoke above them.
    particles(*child(root, "flames", Vec3(0), Vec3(-90, 0, 0)),
              {.rate = 45, .duration = 4.0f, .lifetime = 0.7f, .speed = 2.0f, .speedJitter = 1.5f, .spread = 25,
               .radius = 0.9f, .startSize = 1.4f, .endSize = 0.4f, .startColor = Color::from255(255, 180, 60, 230),
               .endColor = Color::from255(220, 60, 10, 0)});
    particles(*child(root, "smoke", Vec3(0, 0.5f, 0), Vec3(-90, 0, 0)),
              {.rate = 14, .duration = 4.5f, .lifetime = 2.6f, .speed = 2.0f, .speedJitter = 1.0f, .spread = 18,
               .radius = 0.6f, .startSize = 1.2f, .endSize = 3.8f, .startColor = Color::from255(38, 36, 34, 220),
               .endColor = Color::from255(95, 92, 88, 0), .gravity = Vec3(0, 0.6f, 0)});
    sound(root, "sfx/explosion", 10.0f);
    lifetime(root, effect_life::death);
}

// --- a vehicle coming back (or repairing): a column of blue light rising through a spinning halo -
// The prefab stands pitched −90 degrees, so its forward axis points up.

void respawn(GameObject& root)
{
    particles(*child(root, "column"),
              {.rate = 160, .duration = 3.0f, .lifetime = 0.9f, .speed = 5.0f, .speedJitter = 2.0f, .spread = 3,
               .radius = 1.1f, .startSize = 0.8f, .endSize = 0.2f, .startColor = Color::from255(120, 200, 255, 235),
               .endColor = Color::from255(40, 110, 255, 0)});
    particles(*child(root, "core"),
              {.rate = 40, .duration = 3.0f, .lifetime = 0.6f, .speed = 7.0f, .spread = 2, .radius = 0.3f,
               .startSize = 1.3f, .endSize = 0.5f, .startColor = Color::from255(225, 245, 255, 220),
               .endColor = Color::from255(110, 180, 255, 0)});
    particles(*child(root, "flash"),
              {.burst = 50, .lifetime = 0.6f, .speed = 4.0f, .speedJitter = 2.0f, .spread = 90, .startSize = 0.45f,
               .endSize = 0.1f, .startColor = Color::from255(220, 245, 255), .endColor = Color::from255(80, 160, 255, 0)});
    // The halo lies flat on the ground whatever the prefab's pitch.
    GameObject* halo = child(root, "halo", Vec3(0, 0, 0.3f), Vec3(90, 0, 0));
    auto* r = halo->addComponent<engine::MeshRenderer>();
    r->setMesh(root.scene().engine()->resources().shapeMesh("ring", Vec3(3.2f, 0.18f, 3.2f)));
    engine::Material& m = r->material();
    m.color = Color::from255(70, 160, 255, 220);
    m.emission = Color::from255(30, 90, 255);
    m.unlit = true;
    halo->addComponent<localSpinner>()->speed = 6.0f;
    sound(root, "sfx/respawn", 8.0f);
    lifetime(root, effect_life::respawn);
}

// --- the muzzle flash: a short tongue of fire along the barrel and a wisp of smoke --------------

void gunFire(GameObject& root)
{
    particles(*child(root, "flash"),
              {.burst = 16, .lifetime = 0.12f, .speed = 7.0f, .speedJitter = 6.0f, .spread = 16, .startSize = 0.8f,
               .endSize = 0.25f, .startColor = Color::from255(255, 238, 160), .endColor = Color::from255(255, 120, 20, 0)});
    particles(*child(root, "smoke"),
              {.burst = 6, .lifetime = 0.6f, .speed = 1.5f, .speedJitter = 1.5f, .spread = 30, .startSize = 0.4f,
               .endSize = 1.3f, .startColor = Color::from255(200, 198, 192, 130), .endColor = Color::from255(160, 160, 160, 0)});
    lifetime(root, effect_life::gunFire);
}

// --- a shot's line: the gun sets both ends; it fades by itself ----------------------------------

void gunTracer(GameObject& root)
{
    line(root, 0.5f, Color::from255(255, 228, 140));
    root.addComponent<FX_tracer>();
}

// --- the laser: a white-hot core inside a red glow; sparks where it burns -----------------------
// The impact must stay the first child: the beam moves it to the end point.

void laser(GameObject& root)
{
    GameObject* impact = child(root, "impact");
    particles(*child(*impact, "sparks"),
              {.rate = 90, .duration = 5.0f, .lifetime = 0.35f, .speed = 4.0f, .speedJitter = 5.0f, .startSize = 0.4f,
               .endSize = 0.05f, .startColor = Color::from255(255, 236, 220), .endColor = Color::from255(255, 60, 30, 0),
               .gravity = Vec3(0, -7, 0)});
    particles(*child(*impact, "glow"),
              {.rate = 40, .duration = 5.0f, .lifetime = 0.18f, .speed = 0.3f, .startSize = 2.4f, .endSize = 1.0f,
               .startColor = Color::from255(255, 120, 90, 210), .endColor = Color::from255(255, 40, 20, 0)});
    line(*child(root, "beam_glow"), 0.6f, Color::from255(255, 40, 30, 110));
    line(*child(root, "beam_core"), 0.16f, Color::from255(255, 232, 228));
    // The charge: a red glow gathering at the muzzle during the dark first second.
    particles(*child(root, "charge"),
              {.rate = 50, .duration = 1.0f, .lifetime = 0.3f, .speed = 0.4f, .radius = 0.5f, .startSize = 0.15f,
               .endSize = 0.45f, .startColor = Color::from255(255, 90, 70, 80), .endColor = Color::from255(255, 200, 190, 0)});
    sound(root, "sfx/laser", 8.0f);
    root.addComponent<FX_laser>();
}

struct Effect {
    std::string_view path;
    void (*build)(GameObject&);
};

constexpr Effect kEffects[] = {
    {"prefabs/death", &death},         {"prefabs/respawn", &respawn}, {"prefabs/explosion", &explosion},
    {"prefabs/gunTracer", &gunTracer}, {"prefabs/gunFire", &gunFire}, {"prefabs/laser", &laser},
};

} // namespace

bool buildEffectPrefab(std::string_view path, engine::GameObject* root)
{
    for (const Effect& e : kEffects)
        if (e.path == path) {
            if (root) e.build(*root);
            return true;
        }
    return false;
}

void addEffectPrefabs(engine::Resources& resources)
{
    resources.addPrefabBuilder([](std::string_view path, engine::GameObject* root) { return buildEffectPrefab(path, root); });
}

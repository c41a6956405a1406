/*
 * Builds the reward box in code when its prefab path is asked for: base, four walls, lid and three
 * particle emitters, all children of one root. The root carries the spinner, the sound and
 * randomBoxAnims, and build stores the handles of the moving parts and emitters there. That wiring
 * is what lets the opening find them, as a part without a handle is passed over silently. Walls
 * and lid start kinematic and the emitters are set not to loop, so the opening decides when each
 * one acts.
 */
#include "rewards/reward_box_prefab.hpp"

#include <string>

#include "platform/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "rewards/random_box_anims.hpp"
#include "vehicles/fx_motion.hpp"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

constexpr std::string_view kPath = "prefabs/boxBoss";

// The box's measures: a cube of walls on a thin base, the lid resting on the walls.
constexpr float kWidth = 2.6f, kWall = 0.16f, kBase = 0.16f, kHeight = 2.4f, kLid = 0.3f;
// Heavy enough that the blast throws the lid a few metres, not out of the sky.
constexpr float kLidMass = 15.f, kSideMass = 1.5f;
// Degrees per physics step while it waits to be opened.
constexpr float kSpin = 1.2f;

const Color kPaper = Color::from255(40, 120, 205);   // the box: the hexes' blue
const Color kRibbon = Color::from255(255, 206, 70);  // the bands: the triangles' gold

GameObject* child(GameObject& parent, std::string name, Vec3 at, Vec3 euler = Vec3(0))
{
    GameObject* o = parent.scene().createObject(std::move(name), &parent);
    o->setLocalPosition(at);
    o->setLocalEulerAngles(euler);
    return o;
}

void look(GameObject& o, std::string_view shape, Vec3 size, Color c, bool glow = false)
{
    auto* r = o.addComponent<engine::MeshRenderer>();
    // The size goes into the mesh and not into the object's scale, so offsets of children and
    // collider sizes stay in the same plain units.
    r->setMesh(o.scene().engine()->resources().shapeMesh(shape, size));
    r->material().color = c;
    if (glow) r->material().emission = Color::from255(90, 70, 20);
}

// A part that stays where it is until the box is blasted open.
void heldStill(GameObject& o, Vec3 size, float mass)
{
    o.addComponent<engine::BoxCollider>()->size = size;
    auto* body = o.addComponent<engine::Rigidbody>();
    body->mass = mass;
    // Held until blast in randomBoxAnims turns this off; mass and drag only matter from then on.
    body->isKinematic = true;
    body->drag = 0.2f;
    body->angularDrag = 0.5f;
}

// A wall with a gold band across its middle, on its outer face.
GameObject* wall(GameObject& root, std::string name, Vec3 at, Vec3 size, Vec3 outward)
{
    GameObject* w = child(root, std::move(name), at);
    look(*w, "box", size, kPaper);
    heldStill(*w, size, kSideMass);
    // The band is thin along the axis the wall faces. Its centre lies 0.08 + 0.01 = 0.09 from the
    // wall's centre, so with a thickness of 0.02 it starts exactly at the outer face. As a child
    // of the wall it flies off with it.
    const Vec3 band = outward.x != 0 ? Vec3(0.02f, size.y, 0.4f) : Vec3(0.4f, size.y, 0.02f);
    look(*child(*w, "band", outward * (0.5f * kWall + 0.01f)), "box", band, kRibbon, true);
    return w;
}

// Adds a one-shot emitter whose particles shrink to 60% and fade from one colour to the other.
// Lifetime and speed get some jitter here; a caller that wants exact values must reset them
// afterwards.
engine::ParticleSystem* burst(GameObject& o, float rate, float duration, float life, float speed, float spread,
                              float size, Color from, Color to, Vec3 gravity, float radius = 0)
{
    auto* ps = o.addComponent<engine::ParticleSystem>();
    engine::ParticleEmitter::Settings& s = ps->emitter().settings();
    s.rate = rate;
    s.lifetime = life;
    s.lifetimeJitter = 0.3f;
    s.speed = speed;
    s.speedJitter = speed * 0.5f;
    s.spreadDegrees = spread;
    s.radius = radius;
    s.startSize = size;
    s.endSize = size * 0.6f;
    s.startColor = from;
    s.endColor = to;
    s.gravity = gravity;
    ps->setLooping(false, duration);
    return ps;
}

void build(GameObject& root)
{
    engine::Resources& res = root.scene().engine()->resources();
    auto* anims = root.addComponent<randomBoxAnims>();
    auto* sound = root.addComponent<engine::AudioSource>();
    sound->setClip(res.clip("sfx/reward"));
    anims->openBoxSfx = res.clip("sfx/explosion");
    root.addComponent<localSpinner>()->speed = kSpin;

    // The base has no body or collider, so the blasts leave it standing.
    look(*child(root, "base", {0, kBase * 0.5f, 0}), "box", {kWidth, kBase, kWidth}, kPaper);
    // The walls are 2.24 high and centred at 1.28, so they reach from the base's top at 0.16 to
    // 2.4, where the lid begins. Their centres lie 1.22 out, which puts the outer faces at 1.3,
    // half the box's width. The left and right walls are only 2.28 long, to fit between front and
    // back without overlapping.
    const float h = kHeight - kBase, y = kBase + h * 0.5f, edge = 0.5f * (kWidth - kWall);
    const float inner = kWidth - 2 * kWall;
    anims->boxSides = {
        wall(root, "sideFront", {0, y, -edge}, {kWidth, h, kWall}, {0, 0, -1})->handle(),
        wall(root, "sideBack", {0, y, edge}, {kWidth, h, kWall}, {0, 0, 1})->handle(),
        wall(root, "sideLeft", {-edge, y, 0}, {kWall, h, inner}, {-1, 0, 0})->handle(),
        wall(root, "sideRight", {edge, y, 0}, {kWall, h, inner}, {1, 0, 0})->handle(),
    };

    GameObject* lid = child(root, "boxTop", {0, kHeight + kLid * 0.5f, 0});
    const Vec3 lidSize{kWidth + 0.2f, kLid, kWidth + 0.2f};
    look(*lid, "box", lidSize, kPaper);
    heldStill(*lid, lidSize, kLidMass);
    // The bands are 0.04 wider and 0.02 higher than the lid and raised by 0.01: they stand out
    // 0.02 at the top and ends but stay level with its underside, clear of the walls.
    look(*child(*lid, "bandX", {0, 0.01f, 0}), "box", {kWidth + 0.24f, kLid + 0.02f, 0.42f}, kRibbon, true);
    look(*child(*lid, "bandZ", {0, 0.01f, 0}), "box", {0.42f, kLid + 0.02f, kWidth + 0.24f}, kRibbon, true);
    look(*child(*lid, "bow", {0, kLid * 0.5f + 0.2f, 0}, {0, 45, 0}), "ring", {0.9f, 0.22f, 0.9f}, kRibbon, true);
    anims->boxTop = lid->handle();

    // The triangles fly up out of the open box, the rain falls from above it, the hex rises slowly.
    const Color gold = Color::from255(255, 214, 90), goldOut = Color::from255(255, 170, 40, 0);
    GameObject* font = child(root, "font", {0, kHeight * 0.6f, 0}, {-90, 0, 0});
    burst(*font, 140, 1.4f, 1.8f, 9.f, 22, 0.35f, gold, goldOut, {0, -9, 0}, 0.6f)->setBurst(30);
    anims->font = font->handle();
    GameObject* rain = child(root, "rain", {0, 12, 0}, {90, 0, 0});
    // Turned to face down, over a disc of radius 6. At speed 2 with gravity 6, a triangle needs
    // about 1.7 s to fall the 12 units, well within its 2.6 s of life.
    burst(*rain, 90, 2.5f, 2.6f, 2.f, 10, 0.3f, gold, goldOut, {0, -6, 0}, 6.f);
    anims->rain = rain->handle();
    GameObject* hex = child(root, "hexes", {0, kHeight * 0.5f, 0}, {-90, 0, 0});
    // A rate of 0 means nothing comes out by itself; the single hex is the emit(1) in boxgoesBoom.
    // With no gravity and both jitters set to 0 below, it climbs steadily at 0.5 for 8 s, about 4
    // units.
    burst(*hex, 0, 0.1f, 8.f, 0.5f, 1, 1.8f, Color::from255(90, 215, 255), Color::from255(40, 140, 255, 120), {0, 0, 0});
    hex->getComponent<engine::ParticleSystem>()->emitter().settings().lifetimeJitter = 0;
    hex->getComponent<engine::ParticleSystem>()->emitter().settings().speedJitter = 0;
    anims->hexes = hex->handle();
}

} // namespace

bool buildRewardBox(std::string_view path, engine::GameObject* root)
{
    if (path != kPath) return false;
    // A null root only asks whether the path is known: the answer is still true, but nothing is
    // built.
    if (root) build(*root);
    return true;
}

void addRewardBoxPrefab(engine::Resources& resources)
{
    resources.addPrefabBuilder([](std::string_view path, engine::GameObject* root) { return buildRewardBox(path, root); });
}

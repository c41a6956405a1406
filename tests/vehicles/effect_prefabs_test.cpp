// The effect prefabs made by our code, created by path as the guns, deaths and spawns create them:
// what each one holds, and that each removes itself when it is over.
#include <gtest/gtest.h>

#include "assets/effect_prefabs.hpp"
#include "flow/utility_components.hpp"
#include "platform/audio_clip.hpp"
#include "platform/audio_source.hpp"
#include "platform/euler.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_components.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "tests/battle/battle_fixture.hpp"
#include "vehicles/fx_laser.hpp"
#include "vehicles/fx_tracer.hpp"

namespace {

// Creates effects through the same resource call the game uses and follows them on two clocks:
// runGame for lifetimes in seconds, steps for behaviour counted in physics steps. An effect
// destroys itself during a test, so the tests keep an ObjectHandle beside the raw component
// pointers and ask the handle first; the pointers must not be read once the effect is gone.
class EffectPrefabs : public BattleFixture {
protected:
    engine::GameObject* make(const std::string& path, engine::Vec3 at = engine::Vec3(0),
                             engine::Quat rot = engine::Quat(1, 0, 0, 0))
    {
        // A failed EXPECT does not end the test, so null can be returned here; callers that use
        // the object assert on it themselves.
        engine::GameObject* o = eng->resources().instantiate(path, at, rot);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Runs frames until this many more physics steps have run.
    void steps(int n)
    {
        // Counts physics steps instead of frames, because a frame need not run exactly one. A
        // frame that ran two could overshoot the goal by one.
        const long long until = eng->time().fixedStepCount + n;
        while (eng->time().fixedStepCount < until) frames(1);
    }
    // A vehicle to shoot at: a root with its stats, started.
    vehicle_stats* target(int maxHP, engine::Vec3 at)
    {
        engine::GameObject* v = eng->scene().createObject("target");
        v->setPosition(at);
        auto* stats = v->addComponent<vehicle_stats>();
        eng->scene().wake(v);
        frames(1);
        // Written after the first frame, so nothing the component does at its start can replace
        // these values.
        stats->maxHP = stats->health = maxHP;
        return stats;
    }
    // The handle is tested before it is followed. An object whose destruction has been requested
    // already counts as gone, even while its handle is still valid.
    static bool alive(const engine::ObjectHandle& h) { return h.alive() && !h->destroyRequested(); }
};

} // namespace

TEST_F(EffectPrefabs, EachOneHoldsItsPartsAndGoesWhenItIsOver)
{
    // Lifetimes come from the effect_life constants, so retuning one there keeps its row right;
    // stream counts and sounds are spelled out and must be changed here.
    const struct {
        const char* path;
        size_t particleSystems;
        const char* sound; // "" for none
        float life;
    } cases[] = {
        {"prefabs/death", 5, "sfx/explosion", effect_life::death},
        {"prefabs/explosion", 4, "sfx/explosion", effect_life::explosion},
        {"prefabs/respawn", 3, "sfx/respawn", effect_life::respawn},
        {"prefabs/gunFire", 2, "", effect_life::gunFire},
    };
    for (const auto& c : cases) {
        engine::GameObject* o = make(c.path, engine::Vec3(3, 1, 4), engine::eulerToQuat({-90, 0, 0}));
        ASSERT_NE(o, nullptr);
        // Drops the 8 characters of "prefabs/": "prefabs/death" leaves "death", so the created
        // object must be named "death(Clone)".
        const std::string leaf = std::string(c.path).substr(8);
        EXPECT_EQ(o->name(), leaf + "(Clone)");
        const engine::ObjectHandle h = o->handle();
        const auto streams = o->getComponentsInChildren<engine::ParticleSystem>();
        EXPECT_EQ(streams.size(), c.particleSystems) << c.path;
        auto* life = o->getComponent<selfDestroy>();
        ASSERT_NE(life, nullptr) << c.path;
        EXPECT_EQ(life->timeToDie, c.life) << c.path;
        auto* source = o->getComponent<engine::AudioSource>();
        // An empty string starts with its terminator, so gunFire takes the other branch and must
        // have no audio source.
        if (*c.sound) {
            ASSERT_NE(source, nullptr) << c.path;
            ASSERT_NE(source->clip(), nullptr) << c.path;
            EXPECT_EQ(source->clip()->name, c.sound);
        } else {
            EXPECT_EQ(source, nullptr) << c.path;
        }
        frames(3);
        size_t shown = 0;
        // A system may have no emitter yet; it then adds nothing to the sum.
        for (auto* s : streams) shown += s->emitterIfAny() ? s->emitterIfAny()->particleCount() : 0;
        EXPECT_GT(shown, 0u) << c.path << " shows something at once";
        // The two checks straddle the lifetime: the effect must survive to about 0.1 s before its
        // end, and 0.2 s later it must be past it and removed.
        runGame(c.life - 0.1);
        EXPECT_TRUE(alive(h)) << c.path;
        runGame(0.2);
        EXPECT_FALSE(h.alive()) << c.path;
    }
}

TEST_F(EffectPrefabs, ATracerThinsFadesAndGoesWithinItsSteps)
{
    const struct {
        float wid;
        int steps;
    } cases[] = {{0.5f, 16}, {0.6f, 18}};
    for (const auto& c : cases) {
        engine::GameObject* o = make("prefabs/gunTracer");
        ASSERT_NE(o, nullptr);
        auto* fx = o->getComponent<FX_tracer>();
        auto* line = o->getComponent<engine::LineRenderer>();
        ASSERT_NE(fx, nullptr);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->positionCount(), 2);
        EXPECT_EQ(line->color().a, 1.0f) << "fully opaque at the start";
        // The gun sets the width and the ends right after creating it.
        fx->wid = c.wid;
        line->setPosition(0, {0, 1, 0});
        line->setPosition(1, {0, 1, 30});
        const engine::ObjectHandle h = o->handle();
        frames(1);
        // One frame may already have thinned the line a little: at width 0.5 anything above 0.4
        // and up to 0.5 passes.
        EXPECT_LE(line->startWidth(), c.wid);
        EXPECT_GT(line->startWidth(), c.wid * 0.8f);
        const long long first = eng->time().fixedStepCount;
        float alpha = line->color().a;
        // The cap of 40 steps, well over the 18 expected at most, turns a tracer that never goes
        // into a failed check instead of an endless loop.
        while (alive(h) && eng->time().fixedStepCount - first < 40) {
            steps(1);
            // The step just run may have removed the tracer, and line would then point at a
            // destroyed component.
            if (!alive(h)) break;
            EXPECT_LT(line->color().a, alpha);
            EXPECT_EQ(line->startWidth(), line->endWidth());
            alpha = line->color().a;
        }
        const long long ran = eng->time().fixedStepCount - first;
        EXPECT_FALSE(h.alive());
        // The first frame may already have run one of the steps.
        EXPECT_TRUE(ran == c.steps || ran == c.steps - 1) << "wid " << c.wid << " went after " << ran;
    }
}

TEST_F(EffectPrefabs, TheLaserIsDarkForASecondThenBurnsItsTargetAndGoesAtFiveSeconds)
{
    // The two targets lie on either side of the 100 hit point limit checked below.
    vehicle_stats* big = target(800, {0, 0, 20});
    vehicle_stats* small = target(90, {5, 0, 20});
    engine::GameObject* laser = make("prefabs/laser");
    const double made = eng->time().time;
    ASSERT_NE(laser, nullptr);
    auto* fx = laser->getComponent<FX_laser>();
    ASSERT_NE(fx, nullptr);
    ASSERT_NE(laser->child(0), nullptr);
    EXPECT_EQ(laser->child(0)->name(), "impact");
    const auto beams = laser->getComponentsInChildren<engine::LineRenderer>();
    ASSERT_EQ(beams.size(), 2u);
    const engine::ObjectHandle h = laser->handle();
    auto* hum = laser->getComponent<engine::AudioSource>();
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(hum->clip()->name, "sfx/laser");

    const int reward0 = Zolt::playerReward;
    fx->target = &big->gameObject();
    frames(1);
    for (auto* b : beams) EXPECT_FALSE(b->enabled());
    // Together with the frame above this stays inside the dark second; the 0.2 s further down
    // carries the laser past it.
    runGame(0.9);
    EXPECT_EQ(big->health, 800) << "nothing in the dark first second";
    EXPECT_FALSE(fx->lasing);
    EXPECT_EQ(Zolt::playerReward, reward0);
    runGame(0.2);
    EXPECT_TRUE(fx->lasing);
    for (auto* b : beams) {
        EXPECT_TRUE(b->enabled());
        EXPECT_EQ(b->position(0), laser->position());
        EXPECT_EQ(b->position(1), big->gameObject().position());
    }
    EXPECT_EQ(laser->child(0)->position(), big->gameObject().position());
    // Read afresh, since the beam has already been burning for part of the last 0.2 s.
    const int hp = big->health;
    const int reward = Zolt::playerReward;
    steps(5);
    // Each physics step costs the target 8 hit points and pays the player 1: five steps take 40
    // and add 5.
    EXPECT_EQ(big->health, hp - 5 * 8);
    EXPECT_EQ(Zolt::playerReward, reward + 5);

    // A target under 100 hit points loses nothing; a shielded one nothing, yet the reward counts.
    fx->target = &small->gameObject();
    steps(5);
    EXPECT_EQ(small->health, 90);
    fx->target = &big->gameObject();
    // Any hit would show here, as big still has far more than 100 hit points; the shield alone
    // keeps its health unchanged.
    big->shieldStat = 1;
    const int shielded = big->health, reward2 = Zolt::playerReward;
    steps(5);
    EXPECT_EQ(big->health, shielded);
    EXPECT_EQ(Zolt::playerReward, reward2 + 5);
    big->shieldStat = 0;

    // No target, open sky: the beam ends 999 units ahead.
    fx->target.reset();
    frames(1);
    // The target object still stands ahead at z 20, but target() gives it no collider, so it does
    // not count as something in the way.
    const engine::Vec3 end = laser->position() + laser->forward() * 999.0f;
    for (auto* b : beams) EXPECT_LT(glm::length(b->position(1) - end), 1e-2f);

    // The laser goes 5 s after it appeared.
    runGame(made + 4.9 - eng->time().time);
    EXPECT_TRUE(alive(h));
    runGame(0.3);
    EXPECT_FALSE(h.alive());
}

TEST_F(EffectPrefabs, ALaserWithoutATargetStopsAtWhatItHits)
{
    engine::GameObject* wall = eng->scene().createObject("wall");
    wall->setPosition({0, 0, 12});
    // One unit thick and centred on z 12, so the face toward the laser is at 12 - 0.5 = 11.5,
    // where both the beams and the impact child must end.
    wall->addComponent<engine::BoxCollider>()->size = engine::Vec3(10, 10, 1);
    eng->scene().wake(wall);
    engine::GameObject* laser = make("prefabs/laser");
    // There is no wait for the beams to light: their end points must be right from the start.
    frames(2);
    for (auto* b : laser->getComponentsInChildren<engine::LineRenderer>()) EXPECT_NEAR(b->position(1).z, 11.5f, 1e-3f);
    EXPECT_NEAR(laser->child(0)->position().z, 11.5f, 1e-3f);
}

TEST_F(EffectPrefabs, AnUnknownEffectPathIsNoEffect)
{
    // A known name with a letter added is no match, nor is the bare folder; the null second
    // argument does not stop the path from being judged.
    EXPECT_FALSE(buildEffectPrefab("prefabs/deaths", nullptr));
    EXPECT_FALSE(buildEffectPrefab("prefabs/", nullptr));
    EXPECT_TRUE(buildEffectPrefab("prefabs/laser", nullptr));
    EXPECT_EQ(eng->resources().instantiate("prefabs/lazer"), nullptr);
}

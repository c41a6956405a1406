// One frame runs its hooks in the order written at the top of platform/engine.hpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/engine.hpp"
#include "platform/gestures.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/path_finder.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

std::vector<std::string>* g_log = nullptr;

void note(const std::string& what)
{
    if (g_log) g_log->push_back(what);
}

// Writes every hook it gets into the log, prefixed with its object's name.
class Recorder : public engine::Component {
public:
    Recorder() { ZOLT_CALLABLE(spawn); }
    void spawn()
    {
        note(who() + ".delayed");
        engine::GameObject* o = scene().createObject("newborn");
        o->addComponent<Recorder>();
        scene().wake(o);
    }
    void awake() override { note(who() + ".awake"); }
    void onEnable() override { note(who() + ".enable"); }
    void start() override { note(who() + ".start"); }
    void fixedUpdate() override { note(who() + ".fixedUpdate"); }
    void update() override
    {
        note(who() + ".update");
        if (undoBuild) { // a prefab build that fails: its object goes at once, never woken
            engine::GameObject* ghost = scene().createObject("ghost");
            ghost->addComponent<Recorder>();
            scene().destroyImmediate(ghost);
        }
        if (askRoute)
            engine::pathFinder().request({0, 0, 0}, {5, 0, 5}, [this](std::vector<engine::Vec3>) { note(who() + ".route"); });
    }
    void lateUpdate() override { note(who() + ".lateUpdate"); }
    void onGUI() override { note(who() + ".gui"); }
    void onDestroy() override { note(who() + ".destroy"); }
    void onTriggerStay(engine::Collider&) override { note(who() + ".triggerStay"); }
    bool askRoute = false;
    bool undoBuild = false;

private:
    std::string who() const { return gameObject().name(); }
};

// Has every hook, but none of its own.
class Heir : public Recorder {};

// A view with no GL: it only says when it is asked to draw.
class FakeView : public engine::View {
public:
    void renderWorld(engine::Scene&, int, int) override { note("view.world"); }
    void renderGui(engine::Gui&, int, int) override { note("view.gui"); }
};

class FrameOrder : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        g_log = &log;
        eng->registry().add<Recorder>("Recorder");
        // A crate resting in a trigger zone on a floor, and something that will be destroyed.
        writeScene("first", R"({"objects": [
          {"name": "floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
          {"name": "crate", "position": [0, 0.5, 0],
           "components": [{"type": "Rigidbody", "mass": 1}, {"type": "BoxCollider", "size": [1, 1, 1]}]},
          {"name": "zone", "position": [0, 1, 0],
           "components": [{"type": "BoxCollider", "size": [4, 4, 4], "isTrigger": true}, {"type": "Recorder"}]},
          {"name": "doomed", "components": [{"type": "Recorder"}]}
        ]})");
        writeScene("second", R"({"objects": [{"name": "next", "components": [{"type": "Recorder"}]}]})");
        eng->loadSceneNow("first");
        eng->setView(&view);
        eng->gestures().onFingerDown([](const engine::Gestures::FingerDownEvent&) { note("input.fingerDown"); });
        frames(2); // past every start
        zone = eng->scene().find("zone")->getComponent<Recorder>();
        log.clear();
    }
    void TearDown() override
    {
        eng->setView(nullptr);
        EngineFixture::TearDown();
        g_log = nullptr;
    }
    // One frame holding exactly one physics step.
    void oneStepFrame()
    {
        eng->input().beginFrame();
        eng->time().fixedAccumulator = 0;
        eng->frame(eng->time().fixedDeltaTime);
    }
    // The log without the entries of other objects.
    std::vector<std::string> only(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& e : log)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

    std::vector<std::string> log;
    FakeView view;
    Recorder* zone = nullptr;
};

} // namespace

TEST_F(FrameOrder, OneFrameRunsEveryHookInTheWrittenOrder)
{
    zone->askRoute = true;
    zone->invoke("spawn", 0);
    eng->scene().destroy(eng->scene().find("doomed"));
    eng->loadScene("second");
    eng->input().touchEvent(0, engine::Touch::Phase::Began, 100, 100);
    oneStepFrame();

    // The newborn of the delayed call wakes there and waits for the next frame; the scene switch
    // comes last, after the requested destroy, and ends the old scene before the new one wakes.
    const std::vector<std::string> expected = {
        "input.fingerDown",
        "zone.fixedUpdate", "zone.triggerStay",
        "zone.update", "zone.route",
        "zone.delayed", "newborn.awake", "newborn.enable",
        "zone.lateUpdate",
        "view.world",
        "zone.gui", "view.gui",
        "doomed.destroy",
        "zone.destroy", "newborn.destroy", "next.awake", "next.enable",
    };
    std::vector<std::string> seen;
    for (const auto& e : log)
        if (e.rfind("input.", 0) == 0 || e.rfind("view.", 0) == 0 || e.rfind("zone.", 0) == 0 ||
            e.rfind("newborn.", 0) == 0 || e == "doomed.destroy" || e.rfind("next.", 0) == 0)
            seen.push_back(e);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(eng->sceneName(), "second");
}

TEST_F(FrameOrder, AComponentBornInADelayedCallStartsBeforeItsFirstUpdate)
{
    struct Case {
        const char* label;
        float timeScale; // 0: the next frame has no physics step, so update comes first
        std::vector<std::string> nextFrame;
    } cases[] = {
        {"running", 1.f, {"newborn.start", "newborn.fixedUpdate", "newborn.update", "newborn.lateUpdate", "newborn.gui"}},
        {"paused", 0.f, {"newborn.start", "newborn.update", "newborn.lateUpdate", "newborn.gui"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        eng->time().timeScale = c.timeScale;
        zone->invoke("spawn", 0);
        log.clear();
        eng->input().beginFrame();
        eng->time().fixedAccumulator = 0;
        eng->frame(eng->time().fixedDeltaTime);
        EXPECT_EQ(only("newborn."), (std::vector<std::string>{"newborn.awake", "newborn.enable"}));
        log.clear();
        oneStepFrame();
        EXPECT_EQ(only("newborn."), c.nextFrame);
        eng->scene().destroy(eng->scene().find("newborn"));
        frames(1);
    }
}

TEST_F(FrameOrder, PassesReachInheritedHooksAndSurviveABuildUndoneMidway)
{
    engine::Scene& scene = eng->scene();
    for (const char* name : {"a", "b", "c"}) {
        engine::GameObject* o = scene.createObject(name);
        Recorder* r = name[0] == 'b' ? o->addComponent<Heir>() : o->addComponent<Recorder>();
        r->undoBuild = name[0] == 'a';
        scene.wake(o);
    }
    frames(1);
    log.clear();
    oneStepFrame();
    std::vector<std::string> seen;
    for (const auto& e : log)
        if (e.size() > 2 && (e[0] == 'a' || e[0] == 'b' || e[0] == 'c') && e[1] == '.') seen.push_back(e);
    const std::vector<std::string> expected = {"a.fixedUpdate", "b.fixedUpdate", "c.fixedUpdate",
                                               "a.update",      "b.update",      "c.update",
                                               "a.lateUpdate",  "b.lateUpdate",  "c.lateUpdate",
                                               "a.gui",         "b.gui",         "c.gui"};
    EXPECT_EQ(seen, expected);
}

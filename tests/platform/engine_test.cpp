/*
 * Drives an engine through frames and small scene files and checks when delayed calls and physics
 * steps fall due, the order of lifecycle hooks, what a scene load keeps and drops, and how handles
 * and tag searches follow objects that come and go. A Probe, registered with its fields before
 * each test, can be built in code or named in a scene, and notes the hooks and calls it gets. Time
 * moves only as a test runs frames. Destroys and queued scene loads take effect at the end of a
 * frame, so checks before and after it differ.
 */
#include <gtest/gtest.h>

#include <iostream>

#include "platform/engine.hpp"
#include "platform/nav_mesh.hpp"
#include "platform/path_finder.hpp"
#include "platform/scene_file.hpp"
#include "../support/engine_fixture.hpp"

namespace {

// Records the hooks and delayed calls it receives.
class Probe : public engine::Component {
public:
    // Declares the names delayed calls may use; with a name not declared here, invoke and its kin
    // throw UnknownMethod.
    Probe()
    {
        ZOLT_CALLABLE(tick);
        ZOLT_CALLABLE(once);
    }
    void tick() { ticks.push_back(engine::gameTime().time); }
    void once() { ++onces; }
    // Each of these hooks adds its word and a space, so the log shows their order; update and
    // fixedUpdate are only counted, which keeps it independent of the number of frames.
    void awake() override { log += "awake "; }
    void onEnable() override { log += "enable "; }
    void start() override { log += "start "; }
    void update() override { ++updates; }
    void fixedUpdate() override { ++steps; }
    void onDisable() override { log += "disable "; }
    void onDestroy() override { log += "destroy "; }
    std::string log;
    std::vector<double> ticks;
    int onces = 0, updates = 0, steps = 0;
    int number = 0;
    float amount = 0;
    engine::GameObject* other = nullptr;
    std::vector<engine::ObjectHandle> kept;
};

class EngineTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        eng->registry().add<Probe>("Probe").field("number", &Probe::number).field("amount", &Probe::amount)
            .field("other", &Probe::other).field("kept", &Probe::kept);
    }
    // wake runs awake and onEnable at once, so the probe comes back with both in its log, while
    // start waits for the first frame. The component has to be on the object by then.
    Probe* makeProbe()
    {
        auto* o = eng->scene().createObject("probe");
        auto* p = o->addComponent<Probe>();
        eng->scene().wake(o);
        return p;
    }
};

} // namespace

TEST_F(EngineTest, DelayedCallsFollowScaledTime)
{
    Probe* p = makeProbe();
    p->invoke("once", 0.5f);
    p->invokeRepeating("tick", 0.1f, 0.1f);

    eng->time().timeScale = 0; // the pause: nothing falls due
    run(2.0);
    EXPECT_EQ(p->onces, 0);
    EXPECT_TRUE(p->ticks.empty());
    EXPECT_EQ(p->steps, 0);

    eng->time().timeScale = 0.1f; // slow motion: 0.5 s of game time takes 5 s
    // 4.5 s at a tenth is 0.45 s of game time, short of 0.5. The 0.6 s after it bring that to
    // 0.51: the single call is made, and the ticks due at 0.1, 0.2, 0.3, 0.4 and 0.5 make five.
    run(4.5);
    EXPECT_EQ(p->onces, 0);
    run(0.6);
    EXPECT_EQ(p->onces, 1);
    EXPECT_EQ(p->ticks.size(), 5u);

    eng->time().timeScale = 1;
    p->cancelInvoke("tick");
    EXPECT_FALSE(p->isInvoking("tick"));
    run(1.0);
    EXPECT_EQ(p->ticks.size(), 5u);
    EXPECT_EQ(p->onces, 1);
}

TEST_F(EngineTest, RepeatingCallsCatchUpWithinALongFrame)
{
    Probe* p = makeProbe();
    p->invokeRepeating("tick", 0.01f, 0.01f);
    // One frame holds ten due times, 0.01 to 0.1, and each gets its own call instead of one for
    // the whole frame.
    eng->frame(0.1f);
    EXPECT_EQ(p->ticks.size(), 10u);
}

TEST_F(EngineTest, DelayedCallsDieWithTheirComponent)
{
    Probe* p = makeProbe();
    p->invokeRepeating("tick", 0.1f, 0.1f);
    run(0.25);
    EXPECT_EQ(p->ticks.size(), 2u);
    eng->scene().destroy(&p->gameObject());
    // The destroy lands at the end of this frame and takes the repeating call with it. p dangles
    // from here on, so only the engine is asked.
    frames(1);
    EXPECT_EQ(eng->scheduler().size(), 0u);
    EXPECT_EQ(eng->scene().find("probe"), nullptr);
    run(1.0); // nothing calls into the destroyed component
}

TEST_F(EngineTest, PhysicsStepsAreFixedAndCapped)
{
    Probe* p = makeProbe();
    run(1.0);
    // 50 steps to 60 frames in one second: a step covers 0.02 s however the frames fall. At that
    // rate a stall of 5 s would hold 250 steps.
    EXPECT_EQ(p->steps, 50);
    EXPECT_EQ(p->updates, 60);
    eng->frame(5.f); // a long stall runs at most the cap
    EXPECT_EQ(p->steps, 50 + eng->time().maxStepsPerFrame);
}

TEST_F(EngineTest, LifecycleRunsInOrderAndDisabledComponentsRest)
{
    Probe* p = makeProbe();
    EXPECT_EQ(p->log, "awake enable ");
    frames(1);
    EXPECT_EQ(p->log, "awake enable start ");
    p->setEnabled(false);
    const int updates = p->updates;
    frames(3);
    EXPECT_EQ(p->updates, updates);
    p->gameObject().setActive(true);
    // Enabling again brings a second onEnable but no second start, as the log at the end shows.
    p->setEnabled(true);
    frames(1);
    EXPECT_EQ(p->updates, updates + 1);
    eng->scene().destroy(&p->gameObject());
    EXPECT_EQ(p->log, "awake enable start disable enable "); // destroy waits for the end of the frame
}

TEST_F(EngineTest, AnObjectSwitchedOffAndOnAgainEnablesItsComponentsAgain)
{
    Probe* p = makeProbe();
    frames(1);
    p->gameObject().setActive(false);
    p->gameObject().setActive(true);
    EXPECT_EQ(p->log, "awake enable start disable enable ");
    p->setEnabled(false);
    p->gameObject().setActive(false);
    p->gameObject().setActive(true);
    EXPECT_EQ(p->log, "awake enable start disable enable disable ") << "a switched-off component stays off";
}

TEST_F(EngineTest, ScenesLoadWithFieldsReferencesAndSurvivors)
{
    // The first Probe of a names b and c, which stand later in the file, so such references can
    // only be filled once those objects exist. The path "b/c" means the child c of b.
    writeScene("one", R"({"objects": [
        {"name": "keeper", "components": [{"type": "Probe", "number": 3}]},
        {"name": "a", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Probe", "amount": 0.5, "other": "b/c", "kept": ["b", "b/c"]}],
         "children": [{"name": "x", "tag": "AI_node"}]},
        {"name": "b", "children": [{"name": "c"}]}
    ]})");
    writeScene("two", R"({"objects": [{"name": "d"}]})");
    eng->loadSceneNow("one");
    auto* a = eng->scene().find("a");
    ASSERT_NE(a, nullptr);
    auto* pa = a->getComponent<Probe>();
    EXPECT_FLOAT_EQ(pa->amount, 0.5f);
    EXPECT_EQ(pa->other, eng->scene().find("c"));
    ASSERT_EQ(pa->kept.size(), 2u);
    EXPECT_EQ(pa->kept[0].get(), eng->scene().find("b"));
    EXPECT_EQ(pa->kept[1].get(), eng->scene().find("c"));
    EXPECT_NEAR(a->forward().x, 1.f, 1e-5f);
    EXPECT_EQ(eng->scene().findAllWithTag("AI_node").size(), 1u);
    EXPECT_EQ(eng->scene().find("keeper")->getComponent<Probe>()->number, 3);

    eng->scene().keepOnLoad(eng->scene().find("keeper"));
    // Only asks for the load, which comes at the end of the next frame; the pointers a and pa are
    // dead after that.
    eng->loadScene("two");
    frames(1);
    EXPECT_EQ(eng->sceneName(), "two");
    EXPECT_NE(eng->scene().find("keeper"), nullptr);
    EXPECT_EQ(eng->scene().find("a"), nullptr);
    EXPECT_NE(eng->scene().find("d"), nullptr);
}

// A window's clock counts a scene's load in full behind the loading cover: it hears of each load
// once, and of no other frame.
TEST_F(EngineTest, EachSceneLoadIsToldOnce)
{
    writeScene("one", R"({"objects": [{"name": "a"}]})");
    frames(2);
    EXPECT_FALSE(eng->takeSceneLoaded());
    eng->loadScene("one");
    frames(1); // the load, at the end of this frame
    EXPECT_TRUE(eng->takeSceneLoaded());
    EXPECT_FALSE(eng->takeSceneLoaded()) << "told once";
    frames(3);
    EXPECT_FALSE(eng->takeSceneLoaded());
    eng->loadSceneNow("one");
    EXPECT_TRUE(eng->takeSceneLoaded());
}

TEST_F(EngineTest, ASceneWhereNoBotDrivesGetsNoNavMeshAndSaysNothing)
{
    // The same wide ground, with and without the setting; the garage's floor is of the second kind.
    const char* ground = R"({"name": "ground", "position": [0, -0.5, 0],
                              "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]})";
    writeScene("arena", std::string(R"({"objects": [)") + ground + "]}");
    writeScene("showroom", std::string(R"({"settings": {"navigation": false}, "objects": [)") + ground + "]}");
    // Taking turns matters: a mesh left over from the arena would show up in the second showroom,
    // and one not built again would be missing in the second arena.
    for (const char* name : {"showroom", "arena", "showroom", "arena"}) {
        ::testing::internal::CaptureStderr();
        eng->loadSceneNow(name);
        const std::string said = ::testing::internal::GetCapturedStderr();
        const bool routes = std::string(name) == "arena";
        ASSERT_EQ(eng->pathFinder().mesh() != nullptr, routes) << name << " after the other scene";
        if (routes) {
            EXPECT_GT(eng->pathFinder().mesh()->polygonCount(), 0);
        }
        EXPECT_EQ(said, "") << name;
    }
}

TEST_F(EngineTest, MalformedScenesNameTheFileAndThePlace)
{
    // place is a piece the message must contain: file and line where the text is not valid JSON,
    // otherwise the path through objects and components, counted from 0, to the faulty value.
    struct Case {
        const char* json;
        const char* place;
    } cases[] = {
        {"{\"objects\": [\n  {\"name\": \"a\",,}\n]}", "bad.json:2:"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
         "/objects/0/components/0: unknown component type \"Nope\""},
        {R"({"objects": [{"components": [{"type": "Probe", "amount": "lots"}]}]})",
         "/objects/0/components/0/amount: expected a number"},
        {R"({"objects": [{"components": [{"type": "Probe", "colour": 1}]}]})",
         "/objects/0/components/0/colour: Probe has no field \"colour\""},
        {R"({"objects": [{"components": [{"type": "Probe", "other": "ghost"}]}]})",
         "/objects/0/components/0/other: no object named \"ghost\""},
    };
    for (const auto& c : cases) {
        writeScene("bad", c.json);
        try {
            eng->loadSceneNow("bad");
            ADD_FAILURE() << "loaded " << c.json;
        } catch (const engine::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.place), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
        }
    }
    // bad.json was written just above, but a name that steps up a folder is still not a scene.
    EXPECT_FALSE(eng->sceneExists("../bad"));
    EXPECT_THROW(eng->loadSceneNow("missing"), engine::SceneError);
}

TEST_F(EngineTest, AMisspeltDelayedCallFailsAtOnceNamingTheComponent)
{
    Probe* p = makeProbe();
    // The + turns each lambda into a plain function pointer, which gives the list one type. The
    // names miss by a letter, a capital or a trailing space, so only an exact match is accepted.
    for (auto call : {+[](Probe& q) { q.invoke("tock", 1.f); }, +[](Probe& q) { q.invokeRepeating("onse", 0, 1); },
                      +[](Probe& q) { q.cancelInvoke("Tick"); }, +[](Probe& q) { (void)q.isInvoking("tick "); }}) {
        try {
            call(*p);
            ADD_FAILURE() << "an undeclared name was accepted";
        } catch (const engine::UnknownMethod& e) {
            EXPECT_NE(std::string(e.what()).find("Probe"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(eng->scheduler().size(), 0u);
    // Named by member, the call needs no spelling at all.
    p->invoke(&Probe::once, 0.1f);
    // The call made by member is filed under the same name, so it can be asked for by text.
    EXPECT_TRUE(p->isInvoking("once"));
    run(0.2);
    EXPECT_EQ(p->onces, 1);
}

TEST_F(EngineTest, AHandleToADestroyedObjectNeverReachesItsSuccessors)
{
    auto* victim = eng->scene().createObject("victim");
    const engine::ObjectHandle kept = victim;
    const engine::ObjectHandle none;
    EXPECT_EQ(kept.get(), victim);
    EXPECT_FALSE(none);
    eng->scene().destroy(victim);
    EXPECT_EQ(kept.get(), victim) << "a destroy takes effect at the end of the frame";
    frames(1);
    EXPECT_FALSE(kept);
    EXPECT_EQ(engine::objectName(kept), "");
    // New objects take the freed slot and often the freed memory: the old handle matches none.
    bool reusedAddress = false;
    // Every third object is destroyed and every fiftieth turn runs a frame that frees them, so
    // slots are given back and taken again many times. A handle that compared the slot alone could
    // match a newcomer.
    for (int i = 0; i < 2000; ++i) {
        auto* o = eng->scene().createObject("victim");
        // Compares the old address and never reads through it. Whether memory is handed out again
        // is up to the allocator, so a run without reuse prints a note instead of failing.
        reusedAddress = reusedAddress || o == victim;
        EXPECT_EQ(kept.get(), nullptr) << "after " << i + 1 << " new objects";
        EXPECT_NE(kept, o->handle());
        if (i % 3 == 0) eng->scene().destroy(o);
        if (i % 50 == 0) frames(1);
    }
    if (!reusedAddress) std::cout << "(no new object took the old address this time)\n";
}

// The scene keeps its objects by tag between questions; every answer must still be what reading
// the whole scene would give, in creation order, whatever changed since the last question.
TEST_F(EngineTest, FindingByTagFollowsNewObjectsRetagsDestroysAndSwitchedOffParents)
{
    engine::Scene& s = eng->scene();
    auto names = [&](std::string_view tag) {
        std::string out;
        for (auto* o : s.findAllWithTag(tag)) out += o->name() + " ";
        return out;
    };
    auto* a = s.createObject("a");
    auto* b = s.createObject("b");
    a->setTag("BOT");
    b->setTag("BOT");
    EXPECT_EQ(names("BOT"), "a b ");
    auto* c = s.createObject("c");
    c->setTag("BOT");
    // The parent has no tag itself, so switching it off or destroying it can change the answers
    // only through its child.
    auto* parent = s.createObject("parent");
    auto* child = s.createObject("child", parent);
    child->setTag("BOT");
    EXPECT_EQ(names("BOT"), "a b c child ");
    b->setTag("player");
    EXPECT_EQ(names("BOT"), "a c child ");
    EXPECT_EQ(s.findWithTag("player"), b);
    parent->setActive(false);
    EXPECT_EQ(names("BOT"), "a c ");
    parent->setActive(true);
    s.destroy(a);
    EXPECT_EQ(names("BOT"), "c child ") << "an object on its way out is no longer found";
    frames(1);
    EXPECT_EQ(names("BOT"), "c child ");
    s.destroy(parent);
    frames(1);
    EXPECT_EQ(names("BOT"), "c ");
    // Asks for a tag nothing has, then gives it to a new object: an empty answer must not be
    // remembered past that.
    EXPECT_EQ(s.findWithTag("nobody"), nullptr);
    auto* d = s.createObject("d");
    d->setTag("nobody");
    EXPECT_EQ(s.findWithTag("nobody"), d);
}

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>

#include "platform/euler.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

// The world matrix worked out from the locals alone, as a check on what the objects remember.
glm::mat4 expectedWorld(const GameObject& o)
{
    const glm::mat4 own = glm::translate(glm::mat4(1), o.localPosition()) * glm::mat4_cast(o.localRotation()) *
                          glm::scale(glm::mat4(1), o.localScale());
    return o.parent() ? expectedWorld(*o.parent()) * own : own;
}

Quat expectedRotation(const GameObject& o)
{
    return o.parent() ? glm::normalize(expectedRotation(*o.parent()) * o.localRotation()) : o.localRotation();
}

void expectPoseFromLocals(const GameObject& o, const std::string& after)
{
    const Vec3 want = Vec3(expectedWorld(o) * glm::vec4(0, 0, 0, 1));
    const Vec3 got = o.position();
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[a], want[a], 1e-4f) << "axis " << a << " after " << after;
    const Quat wr = expectedRotation(o), gr = o.rotation();
    EXPECT_NEAR(std::abs(glm::dot(wr, gr)), 1.0f, 1e-5f) << "rotation after " << after;
    const Vec3 wp = Vec3(expectedWorld(o) * glm::vec4(1, 2, 3, 1));
    const Vec3 gp = o.transformPoint({1, 2, 3});
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(gp[a], wp[a], 1e-4f) << "a point, axis " << a << " after " << after;
}

} // namespace

// A part's world pose is read many times a frame; whatever moves above it (or it), the next read
// must see it at once, however deep the change and however often the pose was read before.
TEST(GameObjectPose, APartSeesEveryChangeAboveItAtItsNextRead)
{
    engine::Scene scene;
    GameObject* hull = scene.createObject("hull");
    GameObject* turret = scene.createObject("turret", hull);
    GameObject* barrel = scene.createObject("barrel", turret);
    GameObject* other = scene.createObject("other");
    turret->setLocalPosition({0, 1, 0});
    barrel->setLocalPosition({0, 0.2f, 1.5f});
    other->setPosition({10, 0, -4});

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"the hull moves", [&] { hull->setPosition({3, 0, 7}); }},
        {"the hull turns", [&] { hull->setRotation(engine::eulerToQuat({0, 90, 0})); }},
        {"the turret turns", [&] { turret->setLocalRotation(engine::eulerToQuat({0, -30, 0})); }},
        {"the hull grows", [&] { hull->setLocalScale({2, 2, 2}); }},
        {"the barrel tilts", [&] { barrel->setLocalEulerAngles({-10, 0, 0}); }},
        {"the hull drives on", [&] { hull->translate({0, 0, 2}); }},
        {"the turret moves in the world", [&] { turret->setPosition({0, 5, 0}); }},
        {"the turret is placed and turned at once",
         [&] { turret->setPose({1, 4, -2}, engine::eulerToQuat({5, 20, 0})); }},
        {"the turret goes to another parent", [&] { turret->setParent(other); }},
        {"the old hull moves (no longer above it)", [&] { hull->setPosition({-50, 0, 0}); }},
        {"the new parent turns", [&] { other->rotate({0, 45, 0}); }},
        {"the turret leaves for the root", [&] { turret->setParent(nullptr, false); }},
    };
    expectPoseFromLocals(*barrel, "the start");
    for (const auto& [what, change] : changes) {
        change();
        expectPoseFromLocals(*barrel, what);
        expectPoseFromLocals(*barrel, std::string(what) + ", read again");
    }
}

// The physics writes each body's pose back in one call; what it leaves must be, bit for bit, what
// setting the position and then the rotation leaves, under a turned, scaled, moved parent and at
// the root (a seeded battle's positions are printed in full).
TEST(GameObjectPose, PlacingAndTurningAtOnceLeavesWhatTheTwoSettersLeave)
{
    const Quat turns[] = {engine::eulerToQuat({0, 0, 0}), engine::eulerToQuat({-0.0f, 37, 0}),
                          engine::eulerToQuat({12.5f, -171, 3}), Quat(0.5f, -0.5f, 0.5f, 0.5f) * 1.0001f};
    const Vec3 places[] = {{0, 0, 0}, {-0.0f, 0, -0.0f}, {431.25f, 2.125f, -97.3f}, {1e-7f, -3, 1e5f}};
    for (bool parented : {false, true})
        for (const Quat& q : turns)
            for (const Vec3& p : places) {
                engine::Scene scene;
                GameObject* a = scene.createObject("a");
                GameObject* b = scene.createObject("b");
                if (parented) {
                    for (GameObject* o : {a, b}) {
                        GameObject* up = scene.createObject("up");
                        up->setPosition({5, -1, 12});
                        up->setRotation(engine::eulerToQuat({10, 65, -4}));
                        up->setLocalScale({1.5f, 0.75f, 2});
                        o->setParent(up);
                    }
                }
                GameObject* aChild = scene.createObject("child", a);
                GameObject* bChild = scene.createObject("child", b);
                aChild->setLocalPosition({0.3f, 1, -2});
                bChild->setLocalPosition({0.3f, 1, -2});
                (void)aChild->position(); // the children's kept world poses must not go stale
                (void)bChild->position();
                a->setPosition(p);
                a->setRotation(q);
                b->setPose(p, q);
                const auto same = [](auto x, auto y) { return std::memcmp(&x, &y, sizeof x) == 0; };
                EXPECT_TRUE(same(a->localPosition(), b->localPosition())) << parented;
                EXPECT_TRUE(same(a->localRotation(), b->localRotation())) << parented;
                EXPECT_TRUE(same(aChild->position(), bChild->position())) << parented;
                EXPECT_TRUE(same(aChild->rotation(), bChild->rotation())) << parented;
            }
}

namespace {

// An interface a component carries beside Component, so that it sits at an offset inside it.
struct Loud {
    virtual ~Loud() = default;
    virtual int volume() const = 0;
    int padding[3] = {};
};
struct Horn : engine::Component, Loud {
    int volume() const override { return 7; }
};
struct Siren : Horn {
    int volume() const override { return 9; }
};
struct Quiet : engine::Component {};
template <int N> struct Numbered : engine::Component {};

template <class T> void expectCastsAsTheLanguage(engine::Component* c, const char* what)
{
    // Asked twice: the first answer is worked out, the second remembered.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(engine::componentCast<T>(c), dynamic_cast<T*>(c)) << what << ", round " << round;
}

template <int... N> void addNumbered(GameObject& o, std::integer_sequence<int, N...>)
{
    (o.addComponent<Numbered<N>>(), ...);
}

} // namespace

// Finding a component by type remembers the answer per type: it must stay the language's answer
// for bases, interfaces at an offset and misses, across many types.
TEST(ComponentCast, AnswersAsDynamicCastForBasesInterfacesAndMisses)
{
    engine::Scene scene;
    GameObject* o = scene.createObject("truck");
    engine::Component* quiet = o->addComponent<Quiet>();
    engine::Component* horn = o->addComponent<Horn>();
    engine::Component* siren = o->addComponent<Siren>();
    addNumbered(*o, std::make_integer_sequence<int, 40>{}); // enough types for the table to grow
    for (const auto& c : o->components()) {
        expectCastsAsTheLanguage<Loud>(c.get(), "as Loud");
        expectCastsAsTheLanguage<const Loud>(c.get(), "as const Loud");
        expectCastsAsTheLanguage<Horn>(c.get(), "as Horn");
        expectCastsAsTheLanguage<Siren>(c.get(), "as Siren");
        expectCastsAsTheLanguage<Numbered<17>>(c.get(), "as Numbered<17>");
        expectCastsAsTheLanguage<engine::Component>(c.get(), "as Component");
    }
    ASSERT_NE(static_cast<void*>(engine::componentCast<Loud>(horn)), static_cast<void*>(horn));
    EXPECT_EQ(engine::componentCast<Loud>(horn)->volume(), 7);
    EXPECT_EQ(engine::componentCast<Loud>(siren)->volume(), 9);
    EXPECT_EQ(engine::componentCast<Loud>(quiet), nullptr);
    // The object's own search finds the first that is one, in the order they were added.
    EXPECT_EQ(o->getComponent<Loud>()->volume(), 7);
    EXPECT_EQ(o->getComponentsInChildren<Loud>().size(), 2u);
    EXPECT_EQ(o->getComponent<Numbered<39>>(), dynamic_cast<Numbered<39>*>(o->components().back().get()));
}

namespace {

struct Starter : engine::Component {
    void start() override { ++starts; }
    int starts = 0;
};

} // namespace

// A component that cannot start yet (switched off, or on a switched-off object) is not looked at
// again every frame, so each way of becoming ready must still start it at the next round, once.
TEST(SceneStarts, AWaitingComponentStartsOnceAtTheRoundAfterItBecomesReady)
{
    struct Case {
        const char* what;
        std::function<void(GameObject& parent, GameObject& self, Starter& c, GameObject& elsewhere)> hold, release;
    };
    const Case cases[] = {
        {"switched on", [](GameObject&, GameObject&, Starter& c, GameObject&) { c.setEnabled(false); },
         [](GameObject&, GameObject&, Starter& c, GameObject&) { c.setEnabled(true); }},
        {"its object switched on", [](GameObject&, GameObject& self, Starter&, GameObject&) { self.setActive(false); },
         [](GameObject&, GameObject& self, Starter&, GameObject&) { self.setActive(true); }},
        {"its parent switched on", [](GameObject& parent, GameObject&, Starter&, GameObject&) { parent.setActive(false); },
         [](GameObject& parent, GameObject&, Starter&, GameObject&) { parent.setActive(true); }},
        {"moved from a switched-off parent",
         [](GameObject& parent, GameObject&, Starter&, GameObject&) { parent.setActive(false); },
         [](GameObject&, GameObject& self, Starter&, GameObject& elsewhere) { self.setParent(&elsewhere); }},
    };
    for (const Case& k : cases) {
        engine::Scene scene;
        GameObject* parent = scene.createObject("parent");
        GameObject* self = scene.createObject("self", parent);
        GameObject* elsewhere = scene.createObject("elsewhere");
        auto* c = self->addComponent<Starter>();
        scene.wake(parent);
        scene.wake(elsewhere);
        k.hold(*parent, *self, *c, *elsewhere);
        scene.runStarts();
        scene.runStarts();
        EXPECT_EQ(c->starts, 0) << k.what << ": started while held";
        k.release(*parent, *self, *c, *elsewhere);
        scene.runStarts();
        scene.runStarts();
        EXPECT_EQ(c->starts, 1) << k.what;
    }
}

// The search by name answers from a list kept between changes: it must follow every change that
// makes another object the first live one of that name.
TEST(SceneFind, TheFirstLiveObjectOfANameFollowsCreatesRenamesDestroysAndSwitches)
{
    engine::Scene scene;
    GameObject* first = scene.createObject("rig");
    EXPECT_EQ(scene.find("rig"), first);
    GameObject* second = scene.createObject("rig");
    EXPECT_EQ(scene.find("rig"), first) << "the first made is found first";
    first->setName("old rig");
    EXPECT_EQ(scene.find("rig"), second) << "after a rename";
    EXPECT_EQ(scene.find("old rig"), first);
    GameObject* holder = scene.createObject("holder");
    first->setParent(holder);
    holder->setActive(false);
    EXPECT_EQ(scene.find("old rig"), nullptr) << "under a switched-off parent";
    holder->setActive(true);
    EXPECT_EQ(scene.find("old rig"), first);
    scene.destroy(second);
    EXPECT_EQ(scene.find("rig"), nullptr) << "once its destroy is asked for";
    scene.flushDestroys(0);
    GameObject* third = scene.createObject("helper");
    third->setName("rig");
    EXPECT_EQ(scene.find("rig"), third) << "a new object named after it was made";
}

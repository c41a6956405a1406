// The drawable components and the camera without any GL: scene fields, material copies,
// shared shape meshes, the main camera, projection, lines, particles and the scene's look.
#include "platform/render_components.hpp"

#include <gtest/gtest.h>

#include "platform/euler.hpp"
#include "platform/mesh.hpp"
#include "platform/resources.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace engine;

namespace {

// Each test writes a small scene with load(), then picks components out of it by object name with
// on(). The one material these tests can load by path is the one set up here.
class RenderComponents : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // A stand-in for the game's material table: every call makes a fresh resource, as the game's does.
        eng->resources().addMaterialProvider([](std::string_view path) -> std::shared_ptr<Material> {
            // Null for every other path is how this provider says it has no such material; the
            // "mats/Nowhere" case of the bad-fields test relies on it.
            if (path != "mats/Team") return nullptr;
            auto m = std::make_shared<Material>();
            m->color = {1, 0, 0, 1};
            // The glow differs from the paint colour, so a test can tell a field the object
            // overrides from one that still comes from the resource.
            m->emission = {0.5f, 0, 0, 1};
            return m;
        });
    }
    // Pastes the pieces into one JSON text: objects is a comma-separated run of objects without
    // the outer brackets, settings a complete JSON object. Each call writes scene "s" again and
    // loads it before returning, so on() can be used straight after. Fetch components again after
    // a second load.
    void load(const std::string& objects, const std::string& settings = "{}")
    {
        writeScene("s", R"({"settings": )" + settings + R"(, "objects": [)" + objects + "]}");
        eng->loadSceneNow("s");
    }
    // The result of find() is used unchecked, so name must belong to an object in the loaded
    // scene.
    template <class T> T* on(const std::string& name) { return eng->scene().find(name)->getComponent<T>(); }
};

// Compares channel by channel with a tolerance for float rounding. One step of a 0 to 255 colour
// is about 0.0039, so 1e-5 still catches a channel that is off by a single step.
void expectColor(Color got, Color want)
{
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
    EXPECT_NEAR(got.a, want.a, 1e-5f);
}

} // namespace

TEST_F(RenderComponents, EachObjectPaintsItsOwnCopyOfAMaterial)
{
    // "color" sorts before "material" in the file; the object's own colour still wins over the resource's.
    load(R"({"name": "a", "components": [{"type": "MeshRenderer", "shape": "box", "material": "mats/Team"}]},
            {"name": "b", "components": [{"type": "MeshRenderer", "shape": "box", "material": "mats/Team"}]},
            {"name": "c", "components": [{"type": "MeshRenderer", "shape": "box", "material": "mats/Team",
                                          "color": [0, 255, 0], "textureScale": [4, 2], "unlit": true}]})");
    auto* a = on<MeshRenderer>("a");
    auto* b = on<MeshRenderer>("b");
    auto* c = on<MeshRenderer>("c");
    auto shared = eng->resources().material("mats/Team");
    // Both sides are pointers, and the provider makes a new material on every call. They can only
    // match if the resources keep the first one and hand it out again.
    ASSERT_EQ(a->sharedMaterial(), shared);

    // Painting a blue must leave both b and the resource red; either one turning blue would mean
    // that material() handed out something shared.
    a->material().color = {0, 0, 1, 1};
    a->material().textureOffset = {0.25f, 0};
    expectColor(b->material().color, {1, 0, 0, 1});
    expectColor(shared->color, {1, 0, 0, 1});
    EXPECT_EQ(b->material().textureOffset, Vec2(0, 0));

    // The file's [0, 255, 0] arrives as (0, 1, 0), with alpha 1 because none was given.
    expectColor(c->material().color, {0, 1, 0, 1});
    expectColor(c->material().emission, {0.5f, 0, 0, 1}); // the rest comes from the resource
    EXPECT_EQ(c->material().textureScale, Vec2(4, 2));
    EXPECT_TRUE(c->material().unlit);

    // Assigning a material in the game takes a copy and drops the file's own touches.
    auto gold = std::make_shared<Material>();
    gold->color = {1, 0.8f, 0.2f, 1};
    c->setMaterial(gold);
    // Blackening the source after the call shows that the copy was taken at setMaterial: c must
    // stay gold.
    gold->color = {0, 0, 0, 1};
    expectColor(c->material().color, {1, 0.8f, 0.2f, 1});
    // The file set unlit to true on c; gold leaves it at its default, so false here shows the
    // file's override is gone.
    EXPECT_FALSE(c->material().unlit);
    // sharedMaterial() still returns the very object passed in, now black, while material() is the
    // gold copy.
    EXPECT_EQ(c->sharedMaterial(), gold);
    c->setMaterial(nullptr); // ignored with a message
    expectColor(c->material().color, {1, 0.8f, 0.2f, 1});
}

TEST_F(RenderComponents, ShapesAreSizedByTheirFieldsAndSharedBySameShapeAndSize)
{
    // size is what the scene file asks for, boundsSize the extent the finished mesh must have on
    // each axis.
    struct Case {
        const char* shape;
        Vec3 size, boundsSize;
    };
    // The 9s stand on axes the shape must ignore. A sphere of {3, 9, 9} has to measure 3 each way,
    // so a 9 in its bounds would show that the wrong field was read.
    const Case cases[] = {
        {"box", {2, 3, 4}, {2, 3, 4}},
        {"wedge", {2, 1, 3}, {2, 1, 3}},
        {"sphere", {3, 9, 9}, {3, 3, 3}},         // x is the diameter
        {"cylinder", {2, 5, 9}, {2, 5, 2}},       // x diameter, y height
        {"cone", {4, 2, 9}, {4, 2, 4}},
        {"capsule", {1, 4, 9}, {1, 4, 1}},
        {"plane", {30, 9, 20}, {30, 0, 20}},
        {"ring", {4, 1, 9}, {4, 1, 4}},           // x outer diameter, y tube thickness
    };
    std::string objects;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Vec3 s = cases[i].size;
        // Objects are named o0, o1 and so on by their place in the table, which is how the checks
        // below find them again. Every object but the first is preceded by a comma.
        objects += std::string(i ? "," : "") + R"({"name": "o)" + std::to_string(i) +
                   R"(", "components": [{"type": "MeshRenderer", "shape": ")" + cases[i].shape + R"(", "size": [)" +
                   std::to_string(s.x) + "," + std::to_string(s.y) + "," + std::to_string(s.z) + "]}]}";
    }
    // "twin" asks for the same box as o0, with size and shape written in the other order.
    objects += R"(, {"name": "twin", "components": [{"type": "MeshRenderer", "size": [2, 3, 4], "shape": "box"}]},
                  {"name": "odd", "components": [{"type": "MeshRenderer", "shape": "teapot"}]},
                  {"name": "none", "components": [{"type": "MeshRenderer"}]})";
    load(objects);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].shape);
        auto mesh = on<MeshRenderer>("o" + std::to_string(i))->mesh();
        ASSERT_TRUE(mesh);
        EXPECT_TRUE(mesh->valid());
        const Vec3 got = mesh->bounds().size();
        // The 2 percent leaves room for round shapes built from flat facets, which can fall a
        // little short of the true width. The added 1e-4 matters for the plane: its height is 0,
        // where a share of the size would allow no error at all.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], cases[i].boundsSize[k], 0.02f * cases[i].boundsSize[k] + 1e-4f);
    }
    // This compares pointers: one mesh object must serve both renderers, not two equal ones.
    EXPECT_EQ(on<MeshRenderer>("twin")->mesh(), on<MeshRenderer>("o0")->mesh());
    EXPECT_EQ(on<MeshRenderer>("odd")->mesh(), nullptr); // reported, drawn as nothing
    EXPECT_EQ(on<MeshRenderer>("none")->mesh(), nullptr);

    // A 1 x 1 x 1 box, unlike the 2 x 3 x 4 the file gave "twin"; a mesh set from code replaces
    // the one made from the shape.
    auto own = std::make_shared<Mesh>(Mesh::box({1, 1, 1}));
    on<MeshRenderer>("twin")->setMesh(own);
    EXPECT_EQ(on<MeshRenderer>("twin")->mesh(), own);
}

TEST_F(RenderComponents, BadRendererFieldsNameTheFileAndPlace)
{
    // Each entry has one wrong field: three numbers for a pair, a material nobody provides, text
    // for a colour, a point with two coordinates, text for a number.
    const char* bad[] = {
        R"({"type": "MeshRenderer", "textureScale": [1, 2, 3]})",
        R"({"type": "MeshRenderer", "material": "mats/Nowhere"})",
        R"({"type": "MeshRenderer", "color": "red"})",
        R"({"type": "LineRenderer", "positions": [[0, 0]]})",
        R"({"type": "Camera", "fieldOfView": "wide"})",
    };
    for (const char* component : bad) {
        SCOPED_TRACE(component);
        writeScene("bad", std::string(R"({"objects": [{"name": "x", "components": [)") + component + "]}]}");
        // A plain try is used because the message matters, not just the throw. A scene that loads
        // is recorded as a failure without ending the loop, so the remaining entries are still
        // tried.
        try {
            eng->loadSceneNow("bad");
            ADD_FAILURE() << "loaded";
        } catch (const SceneError& e) {
            // The slash after the component's index means the path must go on to something inside
            // the component, not stop at the component itself.
            EXPECT_NE(std::string(e.what()).find("bad.json: /objects/0/components/0/"), std::string::npos) << e.what();
        }
    }
}

TEST_F(RenderComponents, MainCameraIsTheTaggedOneElseTheFirstEnabled)
{
    // The tagged camera stands second, so picking it cannot be the result of file order.
    load(R"({"name": "side", "components": [{"type": "Camera"}]},
            {"name": "main", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 40}]},
            {"name": "late", "components": [{"type": "Camera"}]})");
    Camera* side = on<Camera>("side");
    Camera* main = on<Camera>("main");
    EXPECT_EQ(Camera::main(), main);
    EXPECT_FLOAT_EQ(main->fieldOfView(), 40);

    main->setEnabled(false);
    EXPECT_EQ(Camera::main(), side);
    // The component is switched on again first, so that the inactive object alone is what rules
    // the camera out next.
    main->setEnabled(true);
    main->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), side);
    side->gameObject().setActive(false);
    // "main" is still inactive here and "side" now is too, which leaves the third camera.
    EXPECT_EQ(Camera::main(), on<Camera>("late"));
    eng->scene().find("late")->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderComponents, MainCameraFollowsCamerasThatComeAndGo)
{
    // The scene keeps its cameras in a list between asks: that list must follow every change.
    load(R"({"name": "side", "components": [{"type": "Camera"}]},
            {"name": "main", "tag": "MainCamera", "components": [{"type": "Camera"}]})");
    Camera* side = on<Camera>("side");
    // Asking before the change matters: it gives the scene the chance to fill its list, so the
    // next answer would be wrong if the list were not refreshed.
    EXPECT_EQ(Camera::main(), on<Camera>("main"));
    eng->scene().destroy(eng->scene().find("main"));
    EXPECT_EQ(Camera::main(), side) << "an object on its way out is no main camera";
    // The answer is checked both right after destroy() and again after a frame has run.
    eng->frame(0.01f);
    EXPECT_EQ(Camera::main(), side);

    GameObject* later = eng->scene().createObject("later");
    later->setTag("MainCamera");
    auto* cam = later->addComponent<Camera>();
    eng->scene().wake(later);
    EXPECT_EQ(Camera::main(), cam);
    // Only the component goes. The object keeps its MainCamera tag, but a tag without a camera
    // must not count.
    eng->scene().destroy(cam);
    eng->frame(0.01f);
    EXPECT_EQ(Camera::main(), side) << "a camera component removed on its own";
    load(R"({"name": "plain"})");
    EXPECT_EQ(Camera::main(), nullptr) << "a new scene has none of the old cameras";
}

TEST_F(RenderComponents, CameraProjectsOntoTheEngineScreen)
{
    load(R"({"name": "cam", "tag": "MainCamera", "position": [0, 2, -10], "rotation": [0, 90, 0],
             "components": [{"type": "Camera"}]})");
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // Yawed 90 degrees the camera looks along +x.
    Vec3 s = cam->worldToScreenPoint({7, 2, -10});
    // The centre of a 1280 x 720 screen, the size in force until setScreenSize below. The depth is
    // the distance along the view, from x = 0 to x = 7.
    EXPECT_NEAR(s.x, 640, 0.01f);
    EXPECT_NEAR(s.y, 360, 0.01f);
    EXPECT_NEAR(s.z, 7, 1e-4f);
    // +z world is to the camera's left; up is up.
    s = cam->worldToScreenPoint({7, 3, -9});
    EXPECT_LT(s.x, 640);
    EXPECT_GT(s.y, 360);
    EXPECT_LT(cam->worldToScreenPoint({-5, 2, -10}).z, 0); // behind

    const Vec3 target{20, 5, -4};
    const Vec3 p = cam->worldToScreenPoint(target);
    const Ray ray = cam->screenPointToRay({p.x, p.y});
    // Measured from the ray's own origin, since the ray need not start at the camera's position.
    const Vec3 toTarget = glm::normalize(target - ray.origin);
    // A dot product above 0.99999 between unit vectors means they are less than about 0.26 degrees
    // apart.
    EXPECT_GT(glm::dot(ray.direction, toTarget), 0.99999f);

    eng->setScreenSize(400, 300);
    // The same point must land on the new centre, (200, 150), so the camera has to follow the
    // engine's current screen size.
    s = cam->worldToScreenPoint({7, 2, -10});
    EXPECT_NEAR(s.x, 200, 0.01f);
    EXPECT_NEAR(s.y, 150, 0.01f);
}

TEST_F(RenderComponents, LinePointsAndWidths)
{
    load(R"({"name": "beam", "components": [{"type": "LineRenderer", "positions": [[0, 1, 0], [0, 1, 50]],
                                             "startWidth": 0.5, "endWidth": 0.2, "color": [255, 0, 0, 128]}]},
            {"name": "local", "position": [10, 0, 0], "rotation": [0, 90, 0],
             "components": [{"type": "LineRenderer", "useWorldSpace": false}]})");
    auto* beam = on<LineRenderer>("beam");
    EXPECT_EQ(beam->positionCount(), 2);
    EXPECT_EQ(beam->position(1), Vec3(0, 1, 50));
    EXPECT_FLOAT_EQ(beam->startWidth(), 0.5f);
    EXPECT_FLOAT_EQ(beam->endWidth(), 0.2f);
    // 128 of 255 is about 0.502; the tolerance is tight enough to reject a plain 0.5.
    EXPECT_NEAR(beam->color().a, 128 / 255.f, 1e-6f);

    beam->setPosition(1, {3, 4, 5});
    beam->setPosition(2, {9, 9, 9});  // no third point: ignored
    beam->setPosition(-1, {9, 9, 9});
    EXPECT_EQ(beam->position(1), Vec3(3, 4, 5));
    // Reading past the end gives a zero vector, and the ignored writes above must not have
    // lengthened the line.
    EXPECT_EQ(beam->position(7), Vec3(0));
    EXPECT_EQ(beam->positionCount(), 2);
    beam->setWidth(0.05f);
    EXPECT_FLOAT_EQ(beam->startWidth(), 0.05f);
    EXPECT_FLOAT_EQ(beam->endWidth(), 0.05f);
    EXPECT_EQ(beam->worldPoints()[1], Vec3(3, 4, 5));

    // Own-axes points ride on the object: (0, 0, 1) of an object yawed 90 degrees at x = 10 is (11, 0, 0).
    auto pts = on<LineRenderer>("local")->worldPoints();
    // The file gives this line no positions, so these are the two default points, (0, 0, 0) and
    // (0, 0, 1). The assert stops the test before pts[1] could be read out of a shorter list.
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_NEAR(glm::distance(pts[0], Vec3(10, 0, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(pts[1], Vec3(11, 0, 0)), 0, 1e-5f);
}

TEST_F(RenderComponents, ParticlesRunOnGameTimeAndFollowTheirObject)
{
    // With a lifetime of 10, no smoke dies during the test, so the count equals the births; speed
    // 0 keeps the emitter's own motion out of the position check.
    load(R"({"name": "smoke", "position": [5, 0, 0],
             "components": [{"type": "ParticleSystem", "rate": 60, "lifetime": 10, "speed": 0}]},
            {"name": "puff", "components": [{"type": "ParticleSystem", "rate": 0, "burst": 12, "loop": false,
                                              "duration": 0.5}]},
            {"name": "idle", "components": [{"type": "ParticleSystem", "playOnAwake": false}]})");
    auto* smoke = on<ParticleSystem>("smoke");
    auto* puff = on<ParticleSystem>("puff");
    auto* idle = on<ParticleSystem>("idle");
    EXPECT_TRUE(smoke->isPlaying());
    EXPECT_FALSE(idle->isPlaying());
    // No frame has been run by the test yet: the burst is already there once the scene has loaded.
    EXPECT_EQ(puff->emitter().particleCount(), 12u);

    eng->time().timeScale = 0;
    run(1);
    EXPECT_EQ(smoke->emitter().particleCount(), 0u); // paused: nothing is born
    eng->time().timeScale = 1;
    run(1);
    // 60 a second for one second, give or take 2 for where the frames fall. Births saved up during
    // the pause would push the count towards 120.
    EXPECT_NEAR(static_cast<float>(smoke->emitter().particleCount()), 60, 2);
    EXPECT_FALSE(puff->isPlaying()); // one-shot: over after its duration

    // The stream follows the object: with no speed, the newest particles sit where it now is.
    eng->scene().find("smoke")->setPosition({0, 7, 0});
    // The move alone makes no particle; a frame has to run before one can be born at the new
    // place.
    frames(1);
    std::vector<Renderer3D::Particle> out;
    smoke->emitter().appendParticles(out);
    ASSERT_FALSE(out.empty());
    // back() is taken as the newest particle, so this check depends on appendParticles adding the
    // newest last.
    EXPECT_NEAR(glm::distance(out.back().position, Vec3(0, 7, 0)), 0, 1e-4f);

    // This system was not started, yet emit() adds its three at once, with no frame in between.
    idle->emit(3);
    EXPECT_EQ(idle->emitter().particleCount(), 3u);
    idle->play();
    EXPECT_TRUE(idle->isPlaying());
    idle->stop();
    EXPECT_FALSE(idle->isPlaying());
}

TEST_F(RenderComponents, SceneSettingsSetTheLookAndTheNextSceneStartsFresh)
{
    // Colours are written from 0 to 255 and kept from 0 to 1: the fog's 100 becomes about 0.392.
    load(R"({"name": "x"})", R"({"fog": true, "fogColor": [100, 50, 0], "fogStart": 10, "fogEnd": 80,
                                 "sky": [0, 0, 255],
                                 "light": {"direction": [0, -1, 0], "color": [255, 200, 100], "intensity": 0.5,
                                           "ambient": [51, 51, 51]}})");
    const WorldLook& look = eng->worldLook;
    EXPECT_TRUE(eng->fogEnabled);
    expectColor(look.fogColor, Color::from255(100, 50, 0));
    EXPECT_FLOAT_EQ(look.fogStart, 10);
    EXPECT_FLOAT_EQ(look.fogEnd, 80);
    expectColor(look.sky, {0, 0, 1, 1});
    EXPECT_EQ(look.lightDirection, Vec3(0, -1, 0));
    expectColor(look.lightColor, Color::from255(255, 200, 100));
    EXPECT_FLOAT_EQ(look.lightIntensity, 0.5f);
    expectColor(look.ambient, Color::from255(51, 51, 51));

    // A fog that ends before it starts is mended, not fatal.
    load(R"({"name": "x"})", R"({"fogStart": 40, "fogEnd": 5})");
    // This scene does not mention fog, so the true from the scene before must not carry over; the
    // same goes for the sky below.
    EXPECT_FALSE(eng->fogEnabled);
    // Only the order is checked, not which values the mended fog gets.
    EXPECT_GT(eng->worldLook.fogEnd, eng->worldLook.fogStart);
    expectColor(eng->worldLook.sky, WorldLook{}.sky);

    // An unknown setting, an unknown key inside light, and a number where a colour belongs: each
    // must stop the load, so a misspelt name is reported and not silently dropped.
    for (const char* bad : {R"({"haze": true})", R"({"light": {"dir": [0, 1, 0]}})", R"({"sky": 3})"}) {
        SCOPED_TRACE(bad);
        writeScene("bad", std::string(R"({"settings": )") + bad + R"(, "objects": []})");
        EXPECT_THROW(eng->loadSceneNow("bad"), SceneError);
    }
}

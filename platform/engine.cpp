#include "platform/engine.hpp"

#include <cassert>
#include <cmath>
#include <iostream>
#include <sstream>

#include "platform/audio_device.hpp"
#include "platform/build_cache.hpp"
#include "platform/game_object.hpp"
#include "platform/gestures.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/nav_mesh.hpp"
#include "platform/path_finder.hpp"
#include "platform/physics_bridge.hpp"
#include "platform/render_components.hpp"
#include "platform/resources.hpp"
#include "platform/scene_file.hpp"

namespace engine {

namespace {
Engine* g_current = nullptr;

// The arenas are about 110 m across; a map far larger, or far from the origin, is a slip in
// its file (one wrong digit in a position or size), and its nav mesh would take minutes and
// gigabytes to build, or fail inside the builder. A 500 m map still loads in about 4 s.
constexpr float kMaxMapSpan = 500.f;     // metres across, on each axis
constexpr float kMaxMapReach = 10000.f;  // metres from the origin, on each axis

std::string objectName(const GameObject* o) { return o ? "\"" + o->name() + "\"" : "?"; }

void checkMapExtent(const std::vector<Vec3>& vertices, const std::vector<const GameObject*>& owners,
                    const std::string& file)
{
    if (vertices.empty()) return;
    const char* axes = "xyz";
    size_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (size_t i = 0; i < vertices.size(); ++i) {
        for (int a = 0; a < 3; ++a) {
            const float v = vertices[i][a];
            if (!(std::abs(v) <= kMaxMapReach)) {
                std::ostringstream msg;
                msg << file << ": the solid collider of object " << objectName(owners[i]) << " reaches " << axes[a]
                    << " = " << v << "; a map must lie within " << kMaxMapReach << " m of the origin";
                throw SceneError(msg.str());
            }
            if (v < vertices[lo[a]][a]) lo[a] = i;
            if (v > vertices[hi[a]][a]) hi[a] = i;
        }
    }
    for (int a = 0; a < 3; ++a) {
        const float span = vertices[hi[a]][a] - vertices[lo[a]][a];
        if (span > kMaxMapSpan) {
            std::ostringstream msg;
            msg << file << ": the solid ground spans " << span << " m along " << axes[a] << ", from "
                << vertices[lo[a]][a] << " (object " << objectName(owners[lo[a]]) << ") to " << vertices[hi[a]][a]
                << " (object " << objectName(owners[hi[a]]) << "); a map may span at most " << kMaxMapSpan << " m";
            throw SceneError(msg.str());
        }
    }
}
} // namespace

Engine::Engine(Options options)
    : m_options(std::move(options)),
      m_scene(this),
      m_resources(std::make_unique<Resources>(*this, m_options.assetRoot)),
      m_gui(std::make_unique<Gui>()),
      m_input(std::make_unique<Input>()),
      m_gestures(std::make_unique<Gestures>()),
      m_random(m_options.seed),
      m_width(m_options.width),
      m_height(m_options.height)
{
    assert(!g_current && "one engine at a time");
    g_current = this;
    m_audio = AudioDevice::open(true, std::cerr);
    m_physics = std::make_unique<PhysicsBridge>();
    m_paths = std::make_unique<PathFinder>();
    m_buildCache = std::make_unique<BuildCache>(BuildCache::defaultDir());
    m_physics->world().keepTreesIn(m_buildCache.get());
    m_input->setScreenSize(m_width, m_height);
}

Engine::~Engine()
{
    m_scene.clearAll();
    g_current = nullptr;
}

Engine& Engine::current()
{
    assert(g_current);
    return *g_current;
}

bool Engine::exists() { return g_current != nullptr; }

void Engine::setAudio(std::unique_ptr<AudioDevice> device) { m_audio = std::move(device); }

void Engine::setScreenSize(int w, int h)
{
    m_width = w;
    m_height = h;
    m_input->setScreenSize(w, h);
}

std::filesystem::path Engine::scenePath(const std::string& name) const
{
    return m_options.assetRoot / "scenes" / (name + ".json");
}

bool Engine::sceneExists(const std::string& name) const
{
    // Scene names are plain words; a name with a path in it is no scene of ours.
    if (name.empty() || name.find_first_of("/\\.") != std::string::npos) return false;
    return std::filesystem::exists(scenePath(name));
}

void Engine::loadScene(const std::string& name) { m_pendingScene = name; }

void Engine::loadSceneNow(const std::string& name)
{
    if (!sceneExists(name)) throw SceneError("no scene named \"" + name + "\" (looked for " + scenePath(name).string() + ")");
    m_scene.clearForLoad();
    fogEnabled = false;
    worldLook = WorldLook{};
    sceneNavigation = true;
    m_sceneName = name;
    SceneFile::load(*this, scenePath(name));
    buildNavigation();
    m_sceneLoaded = true;
    m_sceneUndrawn = true;
}

void Engine::buildNavigation()
{
    // The drivable ground is every solid static collider of the scene, as loaded.
    m_paths->clear();
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    std::vector<const GameObject*> owners;
    m_physics->staticTriangles(vertices, indices, &owners);
    checkMapExtent(vertices, owners, scenePath(m_sceneName).string());
    if (indices.empty() || !sceneNavigation) {
        m_paths->setMesh(nullptr);
        return;
    }
    // The same map makes the same mesh: a kept one loads in a fraction of a millisecond.
    const NavBuildSettings settings;
    const uint64_t key = NavMesh::buildKey(vertices, indices, settings);
    if (auto kept = m_buildCache->find("navmesh", key)) {
        std::ostringstream quiet; // kept bytes that do not load are simply built again
        if (auto mesh = NavMesh::fromBytes(*kept, settings, quiet)) {
            m_paths->setMesh(std::move(mesh));
            return;
        }
    }
    auto mesh = NavMesh::build(vertices, indices, settings, std::cerr);
    if (mesh) m_buildCache->store("navmesh", key, mesh->toBytes());
    m_paths->setMesh(std::move(mesh));
}

void Engine::fixedStep()
{
    m_time.deltaTime = m_time.fixedDeltaTime;
    m_scene.runStarts();
    m_scene.runPass(kHookFixedUpdate);
    m_physics->step(m_time.fixedDeltaTime);
    ++m_time.fixedStepCount;
}

void Engine::guiPass()
{
    std::vector<Pointer> pointers;
    for (const auto& t : m_input->touches()) {
        Pointer p;
        p.id = t.fingerId;
        p.pos = {t.position.x, float(m_height) - t.position.y};
        p.pressed = t.phase == Touch::Phase::Began;
        p.released = t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled;
        p.down = !p.released;
        pointers.push_back(p);
    }
    m_gui->beginPass(m_width, m_height, pointers, m_time.unscaledDeltaTime > 0 ? m_time.unscaledDeltaTime : 1 / 60.f);
    m_scene.runPass(kHookOnGUI);
    m_gui->endPass();
}

void Engine::frame(float unscaledDt)
{
    // 1. input: the app has fed the events; recognise gestures on the touch list.
    m_time.unscaledDeltaTime = unscaledDt;
    m_time.unscaledTime += unscaledDt;
    m_clock.setGameSeconds(m_time.unscaledTime);
    m_gestures->update(*m_input, unscaledDt);

    // 2. physics steps on scaled time.
    const float scaled = unscaledDt * m_time.timeScale;
    m_time.fixedAccumulator += scaled;
    int steps = 0;
    while (m_time.fixedAccumulator + 1e-9 >= m_time.fixedDeltaTime && steps < m_time.maxStepsPerFrame) {
        m_time.fixedAccumulator -= m_time.fixedDeltaTime;
        fixedStep();
        ++steps;
    }
    // A long stall is dropped, not replayed.
    if (steps == m_time.maxStepsPerFrame) m_time.fixedAccumulator = 0;

    // 3. update.
    m_time.deltaTime = scaled;
    m_time.time += scaled;
    m_scene.runStarts();
    m_scene.runPass(kHookUpdate);
    m_paths->update();

    // 4. delayed calls.
    m_scheduler.run(m_time.time);

    // 5. lateUpdate.
    m_scene.runPass(kHookLateUpdate);
    // The ears ride with the main camera, so sounds placed in the world roll off from where the
    // player looks, not from the map's origin.
    if (const Camera* cam = Camera::mainIn(m_scene))
        m_audio->setListener(cam->gameObject().position(), cam->gameObject().rotation());

    // 6. render the world, unless an opaque cover hides it all.
    if (m_view && (!m_worldHidden || m_sceneUndrawn)) {
        m_view->renderWorld(m_scene, m_width, m_height);
        m_sceneUndrawn = false;
    }
    m_worldHidden = false;

    // 7. GUI pass.
    guiPass();
    if (m_view) m_view->renderGui(*m_gui, m_width, m_height);

    // 8. destroys.
    m_scene.flushDestroys(float(m_time.time));

    m_audio->update(unscaledDt);
    ++m_time.frameCount;

    // 9. scene switch.
    if (!m_pendingScene.empty()) {
        const std::string next = std::move(m_pendingScene);
        m_pendingScene.clear();
        loadSceneNow(next);
    }
}

} // namespace engine

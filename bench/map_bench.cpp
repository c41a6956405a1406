// What the two arenas cost: the navigation mesh built from each map's static colliders, one
// bot's route across it, loading a battle scene to its first frame (first launch, later launch,
// later visit), and the physics step of a 4v4 battle in motion (the driving's forces and rays,
// then the step), split in two counters.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "app/game_setup.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/gl_view.hpp"
#include "platform/nav_mesh.hpp"
#include "platform/path_finder.hpp"
#include "platform/physics_bridge.hpp"
#include "platform/physics_components.hpp"
#include "platform/resources.hpp"
#include "platform/window.hpp"
#include "platform/prefs_store.hpp"
#include "state/zolt.hpp"
#include "vehicles/avoid_flip.hpp"
#include "vehicles/drive_rules.hpp"
#include "vehicles/track_suspension.hpp"
#include "vehicles/vehicle_drive.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace {

using engine::Vec3;

const char* const kScenes[] = {"TDM_mars", "TDM_ceres"};

// A private cache folder for the benchmarks, so the user's own is never read or filled.
std::filesystem::path benchCache()
{
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zolt-map-bench-" + std::to_string(::getpid()));
    setenv("XDG_CACHE_HOME", dir.c_str(), 1);
    return dir;
}

// A headless game with one battle scene loaded.
struct Battle {
    explicit Battle(const char* scene)
    {
        benchCache();
        store = engine::PrefsStore::openInMemory();
        engine::bindPrefs(store.get());
        Zolt::resetToDefaults();
        eng = std::make_unique<engine::Engine>(engine::Engine::Options{ZOLT_DATA_DIR, 1280, 720, 1});
        setupGame(*eng);
        eng->loadSceneNow(scene);
    }
    ~Battle()
    {
        eng->scene().clearAll();
        eng.reset();
        engine::bindPrefs(nullptr);
    }
    std::unique_ptr<engine::PrefsStore> store;
    std::unique_ptr<engine::Engine> eng;
};

void BM_BuildMapNavMesh(benchmark::State& state)
{
    Battle b(kScenes[state.range(0)]);
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    b.eng->physics().staticTriangles(vertices, indices);
    for (auto _ : state) {
        std::ostringstream err;
        auto mesh = engine::NavMesh::build(vertices, indices, engine::NavBuildSettings{}, err);
        if (!mesh) state.SkipWithError("no navigation mesh");
        benchmark::DoNotOptimize(mesh);
    }
    state.SetLabel(std::string(kScenes[state.range(0)]) + ", " + std::to_string(indices.size() / 3) + " triangles");
}
BENCHMARK(BM_BuildMapNavMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RouteBaseToBase(benchmark::State& state)
{
    Battle b(kScenes[state.range(0)]);
    engine::PathFinder& finder = b.eng->pathFinder();
    size_t corners = 0;
    for (auto _ : state) {
        finder.request({-9, 1, 37}, {9, 1, -37}, [&](std::vector<Vec3> route) { corners = route.size(); });
        finder.update();
    }
    if (corners == 0) state.SkipWithError("no route between the bases");
    state.SetLabel(std::string(kScenes[state.range(0)]) + ", " + std::to_string(corners) + " corners");
}
BENCHMARK(BM_RouteBaseToBase)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Loading a battle scene to its first frame, as the loader does behind its cover, in three ways:
//  cold:   a first launch, nothing kept (the ground picture and the nav mesh are made);
//  launch: a later launch, both read from the cache folder;
//  visit:  a later visit in the same launch, after the menu and its clean-up (both kept in memory).
const char* const kBattleScenes[] = {"TDM_mars", "DOM_mars", "PUSH_mars", "TDM_ceres", "DOM_ceres", "PUSH_ceres"};

enum class Entry { Cold, Launch, Visit };

void loadBattle(benchmark::State& state, Entry entry)
{
    const char* scene = kBattleScenes[state.range(0)];
    const auto cache = benchCache();
    std::error_code ec;
    std::filesystem::remove_all(cache, ec);
    std::unique_ptr<Battle> b;
    if (entry != Entry::Cold) Battle fill(scene); // fills the cache folder
    if (entry == Entry::Visit) b = std::make_unique<Battle>(scene);
    for (auto _ : state) {
        state.PauseTiming();
        if (entry == Entry::Visit) {
            b->eng->loadSceneNow("menu");
            b->eng->resources().unloadUnused();
        } else {
            if (entry == Entry::Cold) std::filesystem::remove_all(cache, ec);
            b.reset();
            b = std::make_unique<Battle>("menu");
        }
        state.ResumeTiming();
        b->eng->loadSceneNow(scene);
        b->eng->frame(1.0f / 60.0f);
    }
    b.reset();
    std::filesystem::remove_all(cache, ec);
    state.SetLabel(scene);
}

// A later visit as in a window: the first frame is drawn by the offscreen renderer (Mesa's software
// GL), so the load counts what the view uploads of the new scene (its meshes and pictures).
void BM_LoadBattleLaterVisitDrawn(benchmark::State& state)
{
    const char* scene = kBattleScenes[state.range(0)];
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0); // a player's machine keeps them: MESA_SHADER_CACHE_DISABLE=false
    Battle b(scene);
    auto window = engine::Window::create(1280, 720, true, std::cerr);
    if (!window) {
        state.SkipWithError("no offscreen GL here");
        return;
    }
    engine::GlView view;
    b.eng->setView(&view);
    b.eng->frame(1.0f / 60.0f); // shaders and the first upload of everything
    for (auto _ : state) {
        state.PauseTiming();
        b.eng->loadSceneNow("menu");
        b.eng->resources().unloadUnused();
        b.eng->frame(1.0f / 60.0f);
        glFinish();
        state.ResumeTiming();
        b.eng->loadSceneNow(scene);
        b.eng->frame(1.0f / 60.0f);
        glFinish();
    }
    b.eng->setView(nullptr);
    state.SetLabel(scene);
}
BENCHMARK(BM_LoadBattleLaterVisitDrawn)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadBattleCold(benchmark::State& state) { loadBattle(state, Entry::Cold); }
void BM_LoadBattleLaterLaunch(benchmark::State& state) { loadBattle(state, Entry::Launch); }
void BM_LoadBattleLaterVisit(benchmark::State& state) { loadBattle(state, Entry::Visit); }
BENCHMARK(BM_LoadBattleCold)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBattleLaterLaunch)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBattleLaterVisit)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// A bot driving as the bots do: it asks the path finder for a route to a marker and follows it
// point by point; a tank turns toward the next point and drives along its own axis, held to the
// ground; a hover slides toward it on its lift, leaning into the motion. At the end of a route it
// asks for the next marker.
struct Driver {
    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    bool tank = true;
    float force = 0;
    size_t node = 0;
    std::vector<Vec3> route;
    bool asked = false;
};

void plan(Driver& d, engine::PathFinder& finder, const std::vector<engine::GameObject*>& nodes)
{
    d.node = (d.node + 5) % nodes.size();
    d.asked = true;
    finder.request(d.root->position(), nodes[d.node]->position(), [&d](std::vector<Vec3> r) {
        d.route = std::move(r);
        d.asked = false;
    });
}

void drive(Driver& d, engine::PathFinder& finder, const std::vector<engine::GameObject*>& nodes,
           engine::RandomStream& rng)
{
    engine::GameObject& o = *d.root;
    if (!d.route.empty() && glm::distance(d.route[0], o.position()) < (d.tank ? 2.5f : 2.0f))
        d.route.erase(d.route.begin());
    if (d.route.empty() && !d.asked) plan(d, finder, nodes);
    const Vec3 dir = d.route.empty() ? Vec3(0) : glm::normalize(d.route[0] - o.position());
    if (d.tank) {
        if (auto* springs = o.getComponent<track_suspension>()) springs->fixedUpdate();
        const float steer = 1.5f * glm::dot(dir, o.right());
        d.body->addRelativeTorque({0, Zolt::tank_rotSpeed * steer, 0});
        d.body->addRelativeForce({0, 0, d.force * glm::dot(dir, o.forward())});
        holdToGround(*d.body);
        if (auto* flip = o.getComponent<avoid_flip>()) flip->fixedUpdate();
        return;
    }
    const float x = glm::dot(dir, o.right()), z = glm::dot(dir, o.forward());
    d.body->addRelativeTorque({0, Zolt::tank_rotSpeed * x, 0});
    d.body->addRelativeForce({d.force * x, 0, d.force * z});
    if (auto h = heightAboveGround(*d.body, kHoverReach)) d.body->addRelativeForce({0, hoverLift(*h, false, rng.range(0, 5)), 0});
    const float pitch = z > 0 ? 5.0f : z < 0 ? -5.0f : 0.0f, roll = x > 0.1f ? 3.0f : x < -0.1f ? -3.0f : 0.0f;
    o.setLocalRotation(hoverLean(o.localRotation(), pitch, o.localEulerAngles().y, roll));
}

void BM_PhysicsStepEightVehicles(benchmark::State& state)
{
    // A 4v4 battle in motion: the game's own vehicle models on the spawn points, each driving its
    // routes from marker to marker as the bots do. Measured: the driving (forces and the driving's
    // own rays) plus the physics step; the route searches are the frame's work, not the step's.
    Battle b(kScenes[state.range(0)]);
    std::vector<Driver> drivers;
    drivers.reserve(8); // the route callbacks hold on to their driver
    const char* codes[] = {"tn3", "ts3", "hs3", "hn3"};
    // The mix may be narrowed to find where the time goes: ZOLT_BENCH_KINDS=tanks or hovers.
    const char* kinds = std::getenv("ZOLT_BENCH_KINDS");
    if (kinds && std::string(kinds) == "tanks") codes[2] = "tn3", codes[3] = "ts3";
    if (kinds && std::string(kinds) == "hovers") codes[0] = "hs3", codes[1] = "hn3";
    const auto nodes = b.eng->scene().findAllWithTag("AI_node");
    int i = 0;
    for (engine::GameObject* spawn : b.eng->scene().findAllWithTag("spawner")) {
        const std::string code = codes[i % 4];
        engine::GameObject* v = b.eng->resources().instantiate("prefabs/vehicle/" + code + "/AI", spawn->position(),
                                                               spawn->rotation());
        if (!v) continue;
        const bool tank = code[0] == 't';
        const float spd = v->getComponent<vehicle_stats>()->SPDMul;
        drivers.push_back({v, v->getComponent<engine::Rigidbody>(), tank,
                           tank ? tankDriveForce(Zolt::tank_movSpeed, spd) : hoverDriveForce(Zolt::tank_movSpeed, spd),
                           size_t(i * 2), {}, false});
        ++i;
    }
    b.eng->frame(0.001f); // the vehicles' first frame: the track springs find their track ends
    engine::PhysicsBridge& physics = b.eng->physics();
    engine::RandomStream& rng = b.eng->random(engine::stream::bot(0));
    engine::PathFinder& finder = b.eng->pathFinder();
    using Clock = std::chrono::steady_clock;
    Clock::duration driving{}, stepping{};
    const auto step = [&] {
        const auto t0 = Clock::now();
        for (Driver& d : drivers) drive(d, finder, nodes, rng);
        const auto t1 = Clock::now();
        physics.step(0.02f);
        driving += t1 - t0;
        stepping += Clock::now() - t1;
        finder.update(); // the routes come in the frame's own work, outside the step
    };
    for (int k = 0; k < 50; ++k) step(); // settle on the ground and get going
    driving = stepping = {};
    for (auto _ : state) step();
    const double n = double(state.iterations());
    state.counters["drive_us"] = std::chrono::duration<double, std::micro>(driving).count() / n;
    state.counters["step_us"] = std::chrono::duration<double, std::micro>(stepping).count() / n;
    float lowest = 1e9f;
    for (const Driver& d : drivers) lowest = std::min(lowest, d.root->position().y);
    state.counters["bodies"] = double(drivers.size());
    state.counters["lowestY"] = lowest; // the pits' floors lie near -6; through the ground is far below
    state.SetLabel(kScenes[state.range(0)]);
}
BENCHMARK(BM_PhysicsStepEightVehicles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GroundQuery(benchmark::State& state)
{
    // One vehicle's ground question on the map: 0 a tank's whole body swept 0.2 down (what the
    // tanks asked before they rode on track springs, whose own rays now answer it), 1 a hover's
    // lift ray 2 down.
    Battle b(kScenes[0]);
    engine::GameObject* spawn = b.eng->scene().findAllWithTag("spawner")[0];
    engine::GameObject* v = b.eng->resources().instantiate("prefabs/vehicle/tn3/AI", spawn->position(), spawn->rotation());
    auto* body = v->getComponent<engine::Rigidbody>();
    b.eng->frame(0.001f);
    auto* springs = v->getComponent<track_suspension>();
    for (int k = 0; k < 50; ++k) {
        springs->fixedUpdate();
        b.eng->physics().step(0.02f);
    }
    int hits = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) hits += body->sweepTest({0, -1, 0}, kGroundProbe).has_value();
        else hits += heightAboveGround(*body, 2.0f).has_value();
    }
    state.counters["hit"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_GroundQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// What the two arenas cost: the navigation mesh built from each map's static colliders, one
// bot's route across it, loading a battle scene to its first frame (first launch, later launch,
// later visit), and a physics step with eight vehicle-sized bodies driving over the relief.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "app/game_setup.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/nav_mesh.hpp"
#include "platform/path_finder.hpp"
#include "platform/physics_bridge.hpp"
#include "platform/physics_components.hpp"
#include "platform/resources.hpp"
#include "platform/prefs_store.hpp"
#include "state/zolt.hpp"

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

void BM_LoadBattleCold(benchmark::State& state) { loadBattle(state, Entry::Cold); }
void BM_LoadBattleLaterLaunch(benchmark::State& state) { loadBattle(state, Entry::Launch); }
void BM_LoadBattleLaterVisit(benchmark::State& state) { loadBattle(state, Entry::Visit); }
BENCHMARK(BM_LoadBattleCold)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBattleLaterLaunch)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBattleLaterVisit)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_PhysicsStepEightVehicles(benchmark::State& state)
{
    // A 4v4 battle: the game's own vehicle models (body, hull, tracks or guns) on the spawn points.
    Battle b(kScenes[state.range(0)]);
    std::vector<engine::Rigidbody*> bodies;
    const char* codes[] = {"tn3", "ts3", "hs3", "hn3"};
    int i = 0;
    for (engine::GameObject* spawn : b.eng->scene().findAllWithTag("spawner")) {
        engine::GameObject* v = b.eng->resources().instantiate(
            std::string("prefabs/vehicle/") + codes[i++ % 4] + "/AI", spawn->position(), spawn->rotation());
        if (v) bodies.push_back(v->getComponent<engine::Rigidbody>());
    }
    engine::PhysicsBridge& physics = b.eng->physics();
    for (int k = 0; k < 50; ++k) physics.step(0.02f); // settle on the ground
    for (auto _ : state) {
        for (auto* body : bodies) {
            body->addRelativeForce({0, 0, 20});
            body->addTorque({0, 2, 0});
        }
        physics.step(0.02f);
    }
    state.counters["bodies"] = double(bodies.size());
    state.SetLabel(kScenes[state.range(0)]);
}
BENCHMARK(BM_PhysicsStepEightVehicles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

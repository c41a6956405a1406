// How fast a whole battle plays headless, next to the floor Bullet alone sets for it.
//
//  BM_HeadlessBattle:  zolt's own loop with `--autopilot`, from the scene's start to the reward scene
//                      (DOM and PUSH, which have no scoring yet, run a fixed two minutes instead).
//                      x_real_time is game seconds per CPU second of this thread; wall_x the same per
//                      wall second (the two differ only when the machine is busy).
//  BM_BareWorld:       the same map's colliders and the same eight vehicle bodies in the same
//                      physics world, stepped 50 times per game second with nothing but a push and a
//                      turn on each body (hovers get their weight held up): no components, no frames,
//                      no track springs (the tanks rest on their contact spheres). Every 20 game
//                      seconds the bodies start again from the spawn points.
//                      x_real_time is the speed a battle could reach if the game's logic cost nothing.
//
// Run pinned to one core, e.g. `taskset -c 3 build/battle_speed_bench`.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/game_setup.hpp"
#include "battle/match_rules.hpp"
#include "flow/splash.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/physics_bridge.hpp"
#include "platform/physics_components.hpp"
#include "platform/prefs_store.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"
#include "vehicles/drive_rules.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace {

const char* const kScenes[] = {"TDM_mars", "TDM_ceres", "DOM_mars", "PUSH_mars"};
constexpr double kOpenEndedBattle = 120.0; // game seconds for the modes that never end yet
constexpr double kBattleLimit = 1200.0;    // a team battle that has not ended by then is a fault

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// A private cache folder, warmed by the first battle, so the user's own is never read or filled.
void privateCache()
{
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zolt-speed-bench-" + std::to_string(::getpid()));
    setenv("XDG_CACHE_HOME", dir.c_str(), 1);
}

struct Game {
    explicit Game(uint64_t seed, bool autopilot)
    {
        privateCache();
        store = engine::PrefsStore::openInMemory();
        engine::bindPrefs(store.get());
        eng = std::make_unique<engine::Engine>(engine::Engine::Options{ZOLT_DATA_DIR, 1280, 720, seed});
        setupGame(*eng, GameSettings{autopilot});
        eng->gui().setDrawing(false); // as `zolt --headless` with no screenshot
        Zolt::resetToDefaults();
    }
    ~Game()
    {
        eng->scene().clearAll();
        eng.reset();
        engine::bindPrefs(nullptr);
    }
    std::unique_ptr<engine::PrefsStore> store;
    std::unique_ptr<engine::Engine> eng;
};

void BM_HeadlessBattle(benchmark::State& state)
{
    const std::string scene = kScenes[state.range(0)];
    const bool openEnded = !scene.starts_with("TDM");
    double game = 0, cpu = 0, wall = 0;
    int battles = 0, ended = 0;
    uint64_t seed = uint64_t(state.range(1));
    for (auto _ : state) {
        Game g(seed++, true);
        engine::Engine& e = *g.eng;
        Zolt::gameScoreTarget = *firstTargetOf(scene);
        launchGame(e, scene); // as `zolt --scene`: the start-up scene, then straight to the battle
        const double start = e.time().unscaledTime;
        const double limit = openEnded ? kOpenEndedBattle : kBattleLimit;
        const double cpu0 = threadSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        while (e.sceneName() != "postRun" && e.time().unscaledTime - start < limit) {
            e.input().beginFrame();
            e.frame(1.0f / 60.0f);
        }
        cpu += threadSeconds() - cpu0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        game += e.time().unscaledTime - start;
        ended += e.sceneName() == "postRun";
        ++battles;
    }
    state.counters["game_s"] = game / battles;
    state.counters["cpu_s"] = cpu / battles;
    state.counters["x_real_time"] = game / cpu;
    state.counters["wall_x"] = game / wall;
    state.counters["ms_per_game_s"] = 1000.0 * cpu / game;
    state.counters["ended"] = double(ended) / battles; // 1: every team battle reached the reward scene
    state.SetLabel(scene);
}
BENCHMARK(BM_HeadlessBattle)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({3, 1})
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->MeasureProcessCPUTime();

// The bare world: bodies in the physics world of the loaded scene, stepped with nothing else.
void BM_BareWorld(benchmark::State& state)
{
    Game g(1, false);
    engine::Engine& e = *g.eng;
    e.loadSceneNow(kScenes[state.range(0)]);
    struct Body {
        engine::BodyId id;
        bool tank;
        float force, weight;
        engine::Pose spawn;
    };
    std::vector<Body> bodies;
    const char* codes[] = {"tn3", "ts3", "hs3", "hn3"};
    int i = 0;
    for (engine::GameObject* spawn : e.scene().findAllWithTag("spawner")) {
        if (i == 8) break;
        const std::string code = codes[i++ % 4];
        engine::GameObject* v =
            e.resources().instantiate("prefabs/vehicle/" + code + "/AI", spawn->position(), spawn->rotation());
        auto* rb = v ? v->getComponent<engine::Rigidbody>() : nullptr;
        if (!rb || !rb->id()) continue;
        const bool tank = code[0] == 't';
        const float spd = v->getComponent<vehicle_stats>()->SPDMul;
        bodies.push_back({rb->id(), tank,
                          tank ? tankDriveForce(Zolt::tank_movSpeed, spd) : hoverDriveForce(Zolt::tank_movSpeed, spd),
                          rb->mass * 9.81f, e.physics().world().bodyPose(rb->id())});
    }
    engine::PhysicsWorld& world = e.physics().world();
    int k = 0;
    const auto step = [&] {
        // Every 20 game seconds the bodies start again from their spawn points, so that a long run
        // and a short one measure the same drive (not bodies piled up against a wall).
        if (k % 1000 == 0)
            for (const Body& body : bodies) {
                world.setBodyPose(body.id, body.spawn);
                world.setVelocity(body.id, engine::Vec3(0));
                world.setAngularVelocity(body.id, engine::Vec3(0));
            }
        for (size_t b = 0; b < bodies.size(); ++b) {
            const Body& body = bodies[b];
            world.addForce(body.id, {0, body.tank ? 0.0f : body.weight, body.force}, engine::Space::Local);
            // Each turns one way for a while, then the other, so the bodies keep meeting new ground.
            const float turn = ((k / 150 + int(b)) % 2 ? 1.0f : -1.0f) * Zolt::tank_rotSpeed;
            world.addTorque(body.id, {0, turn, 0}, engine::Space::Local);
        }
        world.step(0.02f);
        ++k;
    };
    for (auto _ : state) step();
    state.counters["bodies"] = double(bodies.size());
    state.counters["x_real_time"] =
        benchmark::Counter(double(state.iterations()) / 50.0, benchmark::Counter::kIsRate);
    state.SetLabel(kScenes[state.range(0)]);
}
BENCHMARK(BM_BareWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();

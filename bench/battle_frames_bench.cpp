// A minute of a 4v4 battle at 1280×720 in the offscreen window, frame by frame: the player's
// vehicle on the autopilot, the bots driving and shooting, effects, HUD and controls. The battle
// is entered as a player enters it, from the garage through the loading cover, and the frames
// drawn while the cover still hides the arena are counted apart from the battle's own frames.
//
// Run it on two cores, as the figures are meant:
//   LP_NUM_THREADS=2 taskset -c 0,1 build/battle_frames_bench
// Counters (milliseconds): the median, 95th percentile and longest battle frame, the frames over
// 33 ms, the longest frame behind the cover, the median share of the 3D world and of the GUI, and
// the median CPU time a frame takes over all the process's threads, and the game thread's longest
// frame in CPU time (what a stall of our own costs, whatever else the machine runs), its median
// frame, and its median CPU time in the world's and the GUI's draw calls. ZOLT_BENCH_LOG=1
// names each frame over 33 ms or with more than 12 ms on the game thread, with the objects it made.
//
// BM_BattleSplit* play the same minute and, every 30th frame, draw the world again with each kind
// of object left out in turn (ground, cliffs and cover, far hills, far floor, vehicles, effects,
// the rest), each to its last pixel: what leaving a kind out saves is what that kind costs in the
// frame, hidden pixels and the depth test against the others included. Its draws and triangles
// are what the renderer sent to GL after culling, its submit time the game thread's share.
//
// BM_BattleDeaths* play the same minute but destroy the player's vehicle 3 s after each respawn,
// and count apart the frames while it is dead: the camera rests at the wreck and looks into its
// fire and smoke for the 5 s until the respawn, the battle's longest frames.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <ctime>
#include <string>
#include <vector>

#include "app/game_setup.hpp"
#include "bench/frame_timing.hpp"
#include "flow/scene_loader.hpp"
#include "flow/splash.hpp"
#include "platform/engine.hpp"
#include "platform/gl_view.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/prefs_store.hpp"
#include "platform/render_components.hpp"
#include "platform/scene.hpp"
#include "platform/window.hpp"
#include "state/zolt.hpp"
#include "vehicles/vehicle_stats.hpp"

namespace {

using bench::Clock;
using bench::msSince;
using bench::percentile;
using bench::processCpuMs;
using bench::threadCpuMs;

// ZOLT_BENCH_SECONDS shortens the battle, e.g. for a profiler.
double battleSeconds()
{
    const char* s = std::getenv("ZOLT_BENCH_SECONDS");
    return s && std::atof(s) > 0 ? std::atof(s) : 60.0;
}

// The kinds of object the split tells apart, by the map's own object names and the vehicles' tags.
enum Kind { Ground, Cliffs, FarHills, FarFloor, Vehicles, Effects, Rest, kKinds };
constexpr const char* kKindNames[kKinds] = {"ground", "cliffs", "far_hills", "far_floor", "vehicles", "effects", "rest"};

Kind kindOf(const engine::Component& c)
{
    if (dynamic_cast<const engine::LineRenderer*>(&c) || dynamic_cast<const engine::ParticleSystem*>(&c))
        return Effects;
    for (const engine::GameObject* o = &c.gameObject(); o; o = o->parent()) {
        const std::string& n = o->name();
        if (n == "ground" || n == "redBase" || n == "blueBase") return Ground;
        if (n == "cliffs" || n.starts_with("piece")) return Cliffs;
        if (n.starts_with("farHill")) return FarHills;
        if (n.starts_with("farFloor")) return FarFloor;
        if (o->compareTag("player") || o->compareTag("BOT")) return Vehicles;
        if (n.find("(Clone)") != std::string::npos) return Effects; // shots, blasts, shields
    }
    return Rest;
}

struct Split {
    std::vector<double> ms[kKinds], submit[kKinds], draws[kKinds], triangles[kKinds], all, sky;
};

// The world drawn whole, then with each kind left out, then with nothing but the sky.
void splitFrame(engine::Engine& e, engine::GlView& gl, Split& out)
{
    std::vector<engine::Renderer*> byKind[kKinds];
    for (engine::Component* c : e.scene().components())
        if (auto* r = dynamic_cast<engine::Renderer*>(c); r && r->isActiveAndEnabled()) byKind[kindOf(*r)].push_back(r);
    double submitted = 0; // the game thread's CPU time in the last draw's calls, before the glFinish
    auto draw = [&] {
        const auto t = Clock::now();
        const double own = threadCpuMs();
        gl.renderWorld(e.scene(), 1280, 720);
        submitted = threadCpuMs() - own;
        glFinish();
        return msSince(t);
    };
    auto show = [&](int kind, bool on) {
        for (engine::Renderer* r : byKind[kind]) r->setEnabled(on);
    };
    draw(); // the frame's own drawing left the caches in another state
    const double all = draw(), allSubmitted = submitted;
    const engine::Renderer3D::FrameStats whole = gl.lastDrawn();
    out.all.push_back(all);
    for (int k = 0; k < kKinds; ++k) {
        show(k, false);
        const double without = draw();
        const engine::Renderer3D::FrameStats rest = gl.lastDrawn();
        show(k, true);
        out.ms[k].push_back(all - without);
        out.submit[k].push_back(allSubmitted - submitted);
        out.draws[k].push_back(double(whole.draws - rest.draws));
        out.triangles[k].push_back(double(whole.triangles - rest.triangles));
    }
    for (int k = 0; k < kKinds; ++k) show(k, false);
    out.sky.push_back(draw());
    for (int k = 0; k < kKinds; ++k) show(k, true);
}

enum class Run { Minute, Split, Deaths };

void battleMinute(benchmark::State& state, const char* scene, Run run = Run::Minute)
{
    const bool split = run == Run::Split;
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    auto store = engine::PrefsStore::openInMemory();
    engine::bindPrefs(store.get());
    store->setInt("firstRun", 1); // a played game: the garage opens on its main screen
    Zolt::resetToDefaults();
    {
        engine::Engine e({ZOLT_SOURCE_DIR "/assets", 1280, 720, 7});
        setupGame(e, GameSettings{true});
        auto window = engine::Window::create(1280, 720, true, std::cerr);
        if (!window) {
            state.SkipWithError("no offscreen GL here");
            engine::bindPrefs(nullptr);
            return;
        }
        engine::GlView gl;
        gl.prepareShadersSoon(); // as the game window does, during the garage's first frames
        auto view = std::make_unique<bench::TimedView>();
        view->view = &gl;
        e.setView(view.get());
        const float dt = 1 / 60.f;
        auto frame = [&] {
            const auto t = Clock::now();
            e.input().beginFrame();
            e.frame(dt);
            window->swap();
            glFinish();
            return msSince(t);
        };
        for (auto _ : state) {
            launchGame(e, "menu");
            for (int i = 0; i < 30; ++i) frame();
            Zolt::gameScoreTarget = 15;
            auto* loader = e.scene().findObjectOfType<SceneLoader>();
            if (!loader) return state.SkipWithError("no scene loader in the menu");
            loader->LoadLevel(scene);
            // Through the cover into the battle.
            for (int i = 0; i < 600 && e.sceneName() != scene; ++i) frame();
            if (e.sceneName() != scene) return state.SkipWithError("the battle never loaded");
            std::vector<double> battle, world, gui, cpu, game, dead, worldSubmit, guiSubmit;
            Split parts;
            int deaths = 0;
            bool killed = false;
            double aliveSince = e.time().unscaledTime;
            const bool log = std::getenv("ZOLT_BENCH_LOG") != nullptr;
            double coveredMax = 0;
            int covered = 0;
            const double start = e.time().unscaledTime;
            const double seconds = battleSeconds();
            while (e.time().unscaledTime - start < seconds && e.sceneName() == scene) {
                std::vector<engine::GameObject*> before;
                if (log) before = e.scene().roots();
                const double cpu0 = processCpuMs(), game0 = threadCpuMs();
                const double ms = frame();
                const double gameMs = threadCpuMs() - game0;
                if (log && (ms > 33 || gameMs > 12)) {
                    std::cerr << "frame " << battle.size() << " at " << e.time().unscaledTime - start << " s: " << ms
                              << " ms (world " << view->worldMs << ", gui " << view->guiMs << ", game thread "
                              << gameMs << ")";
                    // What the frame made: the objects new at the root of the scene.
                    for (const engine::GameObject* o : e.scene().roots())
                        if (std::find(before.begin(), before.end(), o) == before.end()) std::cerr << " +" << o->name();
                    std::cerr << "\n";
                }
                if (e.gui().showsText("LOADING")) {
                    coveredMax = std::max(coveredMax, ms);
                    ++covered;
                    continue;
                }
                battle.push_back(ms);
                world.push_back(view->worldMs);
                gui.push_back(view->guiMs);
                cpu.push_back(processCpuMs() - cpu0);
                game.push_back(gameMs);
                worldSubmit.push_back(view->worldSubmitMs);
                guiSubmit.push_back(view->guiSubmitMs);
                if (split && battle.size() % 30 == 0) splitFrame(e, gl, parts);
                if (run != Run::Deaths) continue;
                // The battle's first seconds have no player's vehicle yet: only the deaths the
                // benchmark caused are counted.
                if (!Zolt::isPlayerAlive) {
                    if (killed) dead.push_back(ms);
                    aliveSince = e.time().unscaledTime;
                    continue;
                }
                killed = false;
                if (e.time().unscaledTime - aliveSince > 3) {
                    engine::GameObject* player = e.scene().findWithTag("player");
                    if (auto* stats = player ? player->getComponent<vehicle_stats>() : nullptr) {
                        stats->Die();
                        killed = true;
                        ++deaths;
                    }
                }
            }
            state.counters["median_ms"] = percentile(battle, 0.5);
            state.counters["p95_ms"] = percentile(battle, 0.95);
            state.counters["max_ms"] = battle.empty() ? 0 : *std::max_element(battle.begin(), battle.end());
            const auto over33 = std::count_if(battle.begin(), battle.end(), [](double m) { return m > 33; });
            state.counters["over33"] = double(over33);
            state.counters["frames"] = double(battle.size());
            state.counters["covered_max_ms"] = coveredMax;
            state.counters["covered"] = covered;
            state.counters["world_median_ms"] = percentile(world, 0.5);
            state.counters["gui_median_ms"] = percentile(gui, 0.5);
            state.counters["cpu_median_ms"] = percentile(cpu, 0.5);
            state.counters["game_thread_max_ms"] = game.empty() ? 0 : *std::max_element(game.begin(), game.end());
            state.counters["game_thread_median_ms"] = percentile(game, 0.5);
            state.counters["world_submit_ms"] = percentile(worldSubmit, 0.5);
            state.counters["gui_submit_ms"] = percentile(guiSubmit, 0.5);
            state.counters["meshes"] = double(gl.lastItems());
            if (run == Run::Deaths) {
                state.counters["deaths"] = deaths;
                state.counters["dead_frames"] = double(dead.size());
                state.counters["dead_median_ms"] = percentile(dead, 0.5);
                state.counters["dead_p95_ms"] = percentile(dead, 0.95);
                state.counters["dead_max_ms"] = dead.empty() ? 0 : *std::max_element(dead.begin(), dead.end());
                state.counters["dead_over33"] =
                    double(std::count_if(dead.begin(), dead.end(), [](double m) { return m > 33; }));
            }
            if (split) {
                state.counters["split_all_ms"] = percentile(parts.all, 0.5);
                state.counters["split_sky_ms"] = percentile(parts.sky, 0.5);
                for (int k = 0; k < kKinds; ++k) {
                    const std::string name = kKindNames[k];
                    state.counters[name + "_ms"] = percentile(parts.ms[k], 0.5);
                    state.counters[name + "_submit_ms"] = percentile(parts.submit[k], 0.5);
                    state.counters[name + "_draws"] = percentile(parts.draws[k], 0.5);
                    state.counters[name + "_tris"] = percentile(parts.triangles[k], 0.5);
                }
            }
        }
        e.setView(nullptr);
        e.scene().clearAll();
    }
    engine::bindPrefs(nullptr);
}

void BM_BattleMinuteMars(benchmark::State& s) { battleMinute(s, "TDM_mars"); }
void BM_BattleMinuteCeres(benchmark::State& s) { battleMinute(s, "TDM_ceres"); }
void BM_BattleSplitMars(benchmark::State& s) { battleMinute(s, "TDM_mars", Run::Split); }
void BM_BattleSplitCeres(benchmark::State& s) { battleMinute(s, "TDM_ceres", Run::Split); }
void BM_BattleDeathsMars(benchmark::State& s) { battleMinute(s, "TDM_mars", Run::Deaths); }
void BM_BattleDeathsCeres(benchmark::State& s) { battleMinute(s, "TDM_ceres", Run::Deaths); }
BENCHMARK(BM_BattleMinuteMars)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BattleMinuteCeres)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BattleSplitMars)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BattleSplitCeres)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BattleDeathsMars)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BattleDeathsCeres)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();

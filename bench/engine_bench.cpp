// The engine's own cost: frames over many objects, saving progress, and starting the program.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <iostream>

#include "platform/engine.hpp"
#include "platform/prefs_store.hpp"
#include "state/zolt.hpp"

extern char** environ;

namespace {

class Counter : public engine::Component {
public:
    void update() override { ++frames; }
    void fixedUpdate() override { ++steps; }
    long frames = 0, steps = 0;
};

// 1,000 objects, each with a component that has a frame hook and a physics-step hook. Frames of
// 0.02 s run exactly one step each, so a frame makes 2,000 hook calls; the time per call is the
// engine's overhead (the hooks themselves only count).
void BM_EngineLoop1000Objects(benchmark::State& state)
{
    auto store = engine::PrefsStore::openInMemory();
    engine::bindPrefs(store.get());
    engine::Engine e({std::filesystem::temp_directory_path(), 1280, 720, 1});
    for (int i = 0; i < 1000; ++i) {
        std::string name = "o";
        name += std::to_string(i);
        auto* o = e.scene().createObject(name);
        o->addComponent<Counter>();
        e.scene().wake(o);
    }
    e.frame(0.02f);
    for (auto _ : state) e.frame(0.02f);
    state.counters["ns_per_hook_call"] =
        benchmark::Counter(2000.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    engine::bindPrefs(nullptr);
}
BENCHMARK(BM_EngineLoop1000Objects)->Unit(benchmark::kMicrosecond);

// One full save of the progress with its durable flush, to a real file.
void BM_SaveAllTheThings(benchmark::State& state)
{
    const auto file = std::filesystem::temp_directory_path() / "zolt-bench-save.db";
    std::filesystem::remove(file);
    auto store = engine::PrefsStore::open(file, std::cerr);
    engine::bindPrefs(store.get());
    Zolt::resetToDefaults();
    for (auto _ : state) {
        ++Zolt::tris_current;
        Zolt::saveALLtheThings();
    }
    engine::bindPrefs(nullptr);
    store.reset();
    std::filesystem::remove(file);
}
BENCHMARK(BM_SaveAllTheThings)->Unit(benchmark::kMillisecond);

// Process start to the first frame and out again: `zolt --seconds 0` runs one frame and quits.
void runZolt(benchmark::State& state, bool headless, bool shaderCache = false)
{
    const auto prefs = std::filesystem::temp_directory_path() / "zolt-bench-start.db";
    std::vector<std::string> args{ZOLT_BINARY, "--seconds", "0", "--prefs", prefs.string()};
    if (headless) args.push_back("--headless");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    const auto cache = std::filesystem::temp_directory_path() / "zolt-bench-cache";
    if (shaderCache) {
        // A player's machine keeps compiled shaders: the first run fills the cache, the timed ones use it.
        unsetenv("MESA_SHADER_CACHE_DISABLE");
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    } else {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    }
    for (int warm = shaderCache ? 1 : 0; warm > 0; --warm) {
        pid_t pid;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) waitpid(pid, nullptr, 0);
    }
    for (auto _ : state) {
        pid_t pid;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start zolt");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&fa);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("zolt failed");
            break;
        }
    }
    std::filesystem::remove(prefs);
    std::filesystem::remove_all(cache);
}
void BM_StartToFirstFrameHeadless(benchmark::State& s) { runZolt(s, true); }
void BM_StartToFirstFrameOffscreenGL(benchmark::State& s) { runZolt(s, false); }
void BM_StartToFirstFrameOffscreenGLShaderCache(benchmark::State& s) { runZolt(s, false, true); }
BENCHMARK(BM_StartToFirstFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartToFirstFrameOffscreenGL)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartToFirstFrameOffscreenGLShaderCache)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();

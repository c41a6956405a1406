// Process start to the garage a player can use, in a window: the program is started as a player
// starts it and a script reports each frame from the garage's first on (a `dump` line, timed as
// it arrives). The window is SDL's offscreen one unless SDL_VIDEODRIVER says otherwise (for an X
// server: SDL_VIDEODRIVER=x11 xvfb-run -a build/launch_bench). Mesa's shader cache is off, as on
// a first launch.
//
// BM_LaunchToMenu, an ordinary launch (the splash's second, then the loader's cover over the
// garage's load):
//   first_frame_ms  the first frame on screen (the splash);
//   menu_frame_ms   the garage's first frame, still under the cover;
//   usable_ms       the first frame with the cover gone, when the garage takes taps (the time of
//                   the run's manual clock);
//   beyond_waits_ms usable_ms less the waits the launch is made of (the splash's second, the
//                   cover's 0.3 s in and 0.3 s out): the time the work itself adds.
// BM_LaunchStraightToMenu, `--scene menu` (no splash, no cover): usable_ms is the first frame.
// BM_LaunchToMenuShaderCache, the ordinary launch with Mesa's shader cache on and filled by an
// earlier launch, as a player meets it every day after the first.
// ZOLT_BENCH_BINARY=PATH launches another build's program (to compare two builds in turn).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kLaunchWaitsMs = 1000 + 300 + 300;

std::string zoltBinary()
{
    const char* other = std::getenv("ZOLT_BENCH_BINARY");
    return other && *other ? other : ZOLT_BINARY;
}

struct Launch {
    double firstFrame = -1, menuFrame = -1, usable = -1;
    bool ok = false;
};

int run(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&fa);
    return status;
}

Launch launch(bool straight, const std::filesystem::path& dir)
{
    const auto script = dir / "launch.zs";
    {
        std::ofstream s(script);
        s << "frames 1\ndump\nwait-for scene menu 60\n";
        for (int i = 0; i < 60; ++i) s << "dump\nframes 1\n";
    }
    const auto prefs = dir / "progress.db";
    std::vector<std::string> args{zoltBinary(), "--prefs", prefs.string(), "--script", script.string()};
    if (straight) args.insert(args.end(), {"--scene", "menu"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = Clock::now();
    pid_t pid;
    const bool started = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    Launch l;
    std::string pending;
    char buf[65536];
    for (;;) {
        const ssize_t n = started ? read(out[0], buf, sizeof buf) : 0;
        if (n <= 0) break;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        pending.append(buf, size_t(n));
        for (size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1)) {
            const std::string line = pending.substr(0, eol);
            if (!line.starts_with("{\"scene\":")) continue;
            if (l.firstFrame < 0) l.firstFrame = ms;
            if (!line.starts_with("{\"scene\":\"menu\"")) continue;
            if (l.menuFrame < 0) l.menuFrame = ms;
            // The cover draws its caption over everything while it is up.
            if (l.usable < 0 && line.find("\"LOADING\"") == std::string::npos) l.usable = ms;
        }
    }
    close(out[0]);
    int status = 0;
    if (started) waitpid(pid, &status, 0);
    l.ok = started && WIFEXITED(status) && WEXITSTATUS(status) == 0 && l.usable >= 0;
    return l;
}

void launchToMenu(benchmark::State& state, bool straight, bool shaderCache = false)
{
    const auto dir = std::filesystem::temp_directory_path() / ("zolt-launch-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    // Mesa keeps its compiled shaders under XDG_CACHE_HOME too, so the untimed launch below fills it.
    if (shaderCache) unsetenv("MESA_SHADER_CACHE_DISABLE");
    else setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // A played game (past the first run, a vehicle chosen), and the cache folder as an earlier
    // launch leaves it.
    const std::string prefs = (dir / "progress.db").string();
    run({zoltBinary(), "prefs", "set", "--prefs", prefs, "firstRun", "int", "1"});
    run({zoltBinary(), "prefs", "set", "--prefs", prefs, "playerVehicle", "string", "tn2"});
    if (!launch(true, dir).ok) return state.SkipWithError("zolt did not reach the garage");
    double first = 0, menu = 0, usable = 0;
    bool failed = false;
    for (auto _ : state) {
        const Launch l = launch(straight, dir);
        if (!l.ok) {
            state.SkipWithError("zolt did not reach the garage");
            failed = true;
            break;
        }
        state.SetIterationTime(l.usable / 1000.0);
        first += l.firstFrame;
        menu += l.menuFrame;
        usable += l.usable;
    }
    std::filesystem::remove_all(dir);
    if (failed) return;
    const double n = double(state.iterations());
    state.counters["first_frame_ms"] = first / n;
    state.counters["usable_ms"] = usable / n;
    if (!straight) {
        state.counters["menu_frame_ms"] = menu / n;
        state.counters["beyond_waits_ms"] = usable / n - kLaunchWaitsMs;
    }
}

void BM_LaunchToMenu(benchmark::State& s) { launchToMenu(s, false); }
void BM_LaunchStraightToMenu(benchmark::State& s) { launchToMenu(s, true); }
void BM_LaunchToMenuShaderCache(benchmark::State& s) { launchToMenu(s, false, true); }
BENCHMARK(BM_LaunchToMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LaunchStraightToMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LaunchToMenuShaderCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();

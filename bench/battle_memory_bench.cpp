// Peak memory (max RSS) of a battle, as the player's process sees it: `zolt --scene TDM_mars
// --autopilot` started as its own process, headless to the reward scene, and in a window drawn by
// the offscreen GL renderer (Mesa's software GL on two threads) for 40 seconds of play. The figure
// is the process's own high-water mark, read from the kernel when it exits.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    bool ok = false;
    double maxRssMb = 0;
};

Run runBattle(bool headless, const char* scene)
{
    const auto dir = std::filesystem::temp_directory_path() / ("zolt-memory-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "battle.zs";
    std::ofstream(script) << "wait-for scene postRun 1200\n";
    std::vector<std::string> args{ZOLT_BINARY,  "--scene", scene, "--autopilot", "--seed", "1",
                                  "--prefs",    (dir / "prefs.db").string()};
    if (headless) {
        args.insert(args.end(), {"--headless", "--script", script.string()});
    } else {
        args.insert(args.end(), {"--seconds", "40"});
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("LP_NUM_THREADS", "2", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);

    Run r;
    pid_t pid;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage use{};
        if (wait4(pid, &status, 0, &use) == pid) {
            r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            r.maxRssMb = double(use.ru_maxrss) / 1024.0; // kilobytes on Linux
        }
    }
    posix_spawn_file_actions_destroy(&fa);
    std::filesystem::remove_all(dir);
    return r;
}

void peak(benchmark::State& state, bool headless)
{
    const char* scene = state.range(0) == 0 ? "TDM_mars" : "TDM_ceres";
    double worst = 0;
    for (auto _ : state) {
        const Run r = runBattle(headless, scene);
        if (!r.ok) {
            state.SkipWithError(headless ? "the headless battle failed" : "no offscreen GL here, or the battle failed");
            return;
        }
        worst = std::max(worst, r.maxRssMb);
    }
    state.counters["max_rss_MB"] = worst;
    state.SetLabel(scene);
}

void BM_BattlePeakMemoryHeadless(benchmark::State& s) { peak(s, true); }
void BM_BattlePeakMemoryWindow(benchmark::State& s) { peak(s, false); }
BENCHMARK(BM_BattlePeakMemoryHeadless)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_BattlePeakMemoryWindow)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

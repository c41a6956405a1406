// The balance simulator: battles in child processes, their lines, the summary and the picture.
//  1. one child per battle
//  2. the run
#include "app/simulate_command.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "app/balance_chart.hpp"
#include "app/simulate_options.hpp"
#include "app/simulate_stats.hpp"
#include "battle/match_rules.hpp"
#include "platform/asset_root.hpp"

// POSIX leaves this declaration to the program; startChild hands it to posix_spawn so that battles
// inherit the simulator's environment.
extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A battle runs in a few seconds to a few minutes; one still going after this has hung.
constexpr std::chrono::minutes kWallLimit{20};

// --- 1. one child per battle -----------------------------------------------------------------

struct Child {
    // Filled in by posix_spawn; waitpid and kill work on it afterwards.
    pid_t pid = -1;
    // Counts from 1. It picks the battle's seed, folder and player, and its place in the printed
    // order.
    int index = 0;
    uint64_t seed = 0;
    fs::path dir;
    // Steady time, so setting the system clock neither trips nor stretches kWallLimit.
    Clock::time_point started;
};

// The last line the battle wrote before it died, to say why.
std::string lastLine(const fs::path& log)
{
    // A log that cannot be opened gives no lines, so the result is empty and collect reports its
    // own reason alone.
    std::ifstream in(log);
    std::string line, last;
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
    // The cut counts bytes and may split a UTF-8 character; battleLine writes its JSON with the
    // replace handler, so a broken character there does not throw.
    if (last.size() > 300) last = last.substr(0, 300) + "…";
    return last;
}

// Starts the battle's process with an argument vector (no shell), its output going to a log
// file in its own folder; the child writes its line to result.json there.
bool startChild(Child& c, const fs::path& self, const SimulateOptions& o, int target, std::string& error)
{
    std::error_code ec;
    fs::create_directories(c.dir, ec);
    if (ec) {
        error = "cannot make the folder " + c.dir.string() + ": " + ec.message();
        return false;
    }
    // The strings must outlive the spawn call, since argv points into them. The first one is only
    // the name the child sees; the file that runs is /proc/self/exe.
    std::vector<std::string> args = {self.string(), "simulate-battle", "--scene", o.scene, "--target",
                                     std::to_string(target), "--seed", std::to_string(c.seed), "--result",
                                     (c.dir / "result.json").string()};
    const BattlePlayer player = battlePlayer(o, c.index);
    // Without a code the option is left out, and the child falls back to the game's first vehicle.
    if (!player.vehicle.empty()) args.insert(args.end(), {"--vehicle", player.vehicle});
    args.insert(args.end(), {"--team", std::to_string(player.team)});
    // Filled only once args is complete: a later insert could move the strings and leave these
    // pointers dangling. The null at the end marks where the vector stops.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string log = (c.dir / "log.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the opening of descriptor 1. Sharing that one open file gives both streams a
    // single write position, so errors and normal output land in order in the log instead of
    // overwriting each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The running program's own file, even when a new build has replaced it on disk meanwhile: every
    // battle of a run plays the same code.
    const int rc = posix_spawn(&c.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so rc goes to strerror and not errno.
    if (rc != 0) {
        error = "cannot start " + self.string() + ": " + std::strerror(rc);
        return false;
    }
    c.started = Clock::now();
    return true;
}

// What a finished child leaves: its line, or a crash with the reason.
SimBattle collect(const Child& c, int status, const SimulateOptions& o, int target)
{
    std::optional<SimBattle> b;
    std::string why;
    // The result file counts only after exit code 0; a child that wrote a line and then failed is
    // still recorded as a crash.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::ifstream in(c.dir / "result.json");
        std::string line;
        // A missing file leaves the line empty, which is not JSON, so parseBattleLine returns
        // nothing and the battle becomes a crash.
        std::getline(in, line);
        b = parseBattleLine(line);
        if (!b) why = "its result could not be read";
    } else if (WIFEXITED(status)) {
        why = "exited with code " + std::to_string(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        why = "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    } else {
        // The status -1 that play sets after a failed waitpid ends here: its low bits match
        // neither a normal exit nor a death by signal.
        why = "ended in an unknown way";
    }
    // A crash is still a full entry, so it takes its place in the order and the summary. With exit
    // code 1 and a last log line "no map", the problem reads "exited with code 1: no map".
    if (!b) {
        b = SimBattle{};
        b->end = BattleEnd::Crashed;
        const std::string said = lastLine(c.dir / "log.txt");
        b->problem = said.empty() ? why : why + ": " + said;
    }
    // The parent's own values replace whatever the child wrote. The index matters most, because a
    // battle is played with index 0 and Run::finished orders by this number.
    b->index = c.index;
    b->seed = c.seed;
    b->scene = o.scene;
    b->target = target;
    return *b;
}

// Errors are dropped on purpose: a scratch folder that stays behind must not fail a run whose
// results are already collected.
void removeQuietly(const fs::path& dir)
{
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A file of --out: made or emptied there, never followed through a link to somewhere else, and
// not handed on to the battles' processes.
struct OutFile {
    FILE* f = nullptr;
    ~OutFile()
    {
        if (f) std::fclose(f);
    }
    bool open(const fs::path& path)
    {
        // O_NOFOLLOW concerns only the last part of the path: a link in place of the file makes
        // the open fail, while folders above it may be links.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) f = fdopen(fd, "w");
        // After a successful fdopen the stream owns the descriptor; only when it fails must the
        // descriptor be closed by hand.
        if (fd >= 0 && !f) ::close(fd);
        return f != nullptr;
    }
    bool write(const std::string& text)
    {
        // Flushing after each text lets a reader follow the file during the run, and brings a full
        // disk to light here as a false result.
        return f && std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
    }
    bool close()
    {
        const bool ok = f && std::fclose(f) == 0;
        // Cleared even when fclose fails, because the stream is gone either way and the destructor
        // would close it a second time.
        f = nullptr;
        return ok;
    }
};

// Two 32-bit draws fill the upper and lower half; the cast before the shift keeps the upper one
// from being lost.
uint64_t freshSeed()
{
    std::random_device rd;
    return uint64_t(rd()) << 32 | uint64_t(rd());
}

// --- 2. the run ------------------------------------------------------------------------------

struct Run {
    // A reference, so the parsed options must outlive the run.
    const SimulateOptions& options;
    int target = 0, jobs = 1;
    uint64_t seed = 0;
    fs::path self, scratch;
    std::ostream& out;
    OutFile lines; // battles.jsonl with --out
    // In battle order, whatever order the children ended in. The summary later points into this
    // vector.
    std::vector<SimBattle> done;
    std::map<int, SimBattle> waiting; // finished out of order, printed once those before them are
    int printed = 0;

    // Takes battles in the order they end and releases them in the order of their numbers. If 2
    // and 3 end first, both wait; when 1 arrives, all three are printed at once. A number that
    // never came would hold back those after it, so crashes and timeouts must pass through here
    // too.
    void finished(SimBattle b)
    {
        waiting.emplace(b.index, std::move(b));
        while (!waiting.empty() && waiting.begin()->first == printed + 1) {
            SimBattle& next = waiting.begin()->second;
            // The line has to be made before the battle is moved into done.
            const std::string line = battleLine(next);
            out << line << "\n" << std::flush;
            if (lines.f) lines.write(line + "\n");
            done.push_back(std::move(next));
            waiting.erase(waiting.begin());
            ++printed;
        }
    }

    // Keeps up to jobs children running and polls them until none is left to start or to wait for.
    // Returns false only when a child could not be started; a crashed battle does not stop the
    // run.
    bool play(std::ostream& err)
    {
        std::vector<Child> running;
        int next = 1;
        while (next <= options.battles || !running.empty()) {
            while (int(running.size()) < jobs && next <= options.battles) {
                Child c;
                c.index = next++;
                c.seed = battleSeed(seed, c.index);
                c.dir = scratch / ("battle-" + std::to_string(c.index));
                std::string error;
                if (!startChild(c, self, options, target, error)) {
                    err << "zolt simulate: " << error << "\n";
                    // The others are killed and also waited for, so that no zombies remain and
                    // nothing writes into the scratch folder when the caller removes it.
                    for (Child& r : running) kill(r.pid, SIGKILL), waitpid(r.pid, nullptr, 0);
                    return false;
                }
                running.push_back(c);
            }
            bool any = false;
            for (auto it = running.begin(); it != running.end();) {
                int status = 0;
                // WNOHANG makes this return 0 at once while the child runs, so one long battle
                // does not block the collection of others.
                pid_t got = waitpid(it->pid, &status, WNOHANG);
                // The limit is tested only for a child that waitpid still finds running, so one
                // that has just ended keeps its result even past 20 minutes.
                if (got == 0 && Clock::now() - it->started > kWallLimit) {
                    kill(it->pid, SIGKILL);
                    // This wait may block, as SIGKILL cannot be caught; it reaps the child and
                    // fills in the status collect needs.
                    waitpid(it->pid, &status, 0);
                    SimBattle b = collect(*it, status, options, target);
                    b.problem = "still running after " + std::to_string(kWallLimit.count()) +
                                " minutes of wall time; stopped";
                    // Only after collect, which reads the log and the result from this folder.
                    removeQuietly(it->dir);
                    finished(std::move(b));
                    it = running.erase(it);
                    any = true;
                    continue;
                }
                if (got == 0) {
                    ++it;
                    continue;
                }
                if (got < 0) status = -1; // cannot be ours to lose; say so as a crash
                finished(collect(*it, status, options, target));
                removeQuietly(it->dir);
                it = running.erase(it);
                any = true;
            }
            // Sleeps only after a pass in which nothing ended; otherwise the loop goes straight
            // back to fill the free places.
            if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
};

} // namespace

// Checks the options and the scene before it creates anything, so a refused command leaves no
// files. Progress and errors go to err; out carries the battles' lines and the summary, or the
// usage text for --help.
int runSimulateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto o = parseSimulateOptions(args, error);
    if (!o) {
        err << "zolt simulate: " << error << "\n" << kSimulateUsage;
        return 2;
    }
    if (o->help) {
        out << kSimulateUsage;
        return 0;
    }
    const fs::path sceneFile = engine::assetRoot() / "scenes" / (o->scene + ".json");
    if (!fs::exists(sceneFile)) {
        err << "zolt simulate: the scene \"" << o->scene << "\" is not in the game's assets (" << sceneFile.string()
            << ")\n";
        return 2;
    }

    std::error_code ec;
    // The target is the one given, else the scene's first, else 1. The seed is tested for
    // presence, not value, so --seed 0 is honoured. The jobs value 1 is replaced below.
    Run run{*o, o->target.value_or(firstTargetOf(o->scene).value_or(1)), 1, o->seed ? *o->seed : freshSeed(),
            fs::read_symlink("/proc/self/exe", ec), {}, out};
    if (ec) {
        err << "zolt simulate: cannot find the program itself to start battles: " << ec.message() << "\n";
        return 1;
    }
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    // More places than battles would stay empty: 3 battles on 8 cores give 3 jobs.
    run.jobs = std::min(o->jobs > 0 ? o->jobs : cores, o->battles);
    if (o->out) {
        fs::create_directories(*o->out, ec);
        if (ec || !run.lines.open(*o->out / "battles.jsonl")) {
            err << "zolt simulate: cannot write into --out " << o->out->string() << "\n";
            return 2;
        }
    }
    // mkdtemp writes the chosen name over the X's in this string, so pattern holds the real folder
    // afterwards.
    std::string pattern = (fs::temp_directory_path(ec) / "zolt-simulate-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
        err << "zolt simulate: cannot make a scratch folder in " << fs::temp_directory_path(ec).string() << "\n";
        return 1;
    }
    run.scratch = pattern;

    const std::string vehicle = playerDescription(*o);
    err << "zolt simulate: " << o->battles << " battles of " << o->scene << ", target " << run.target
        << ", the player on autopilot in " << vehicle << ", seed " << run.seed << ", " << run.jobs << " at once\n";
    const auto started = Clock::now();
    const bool ran = run.play(err);
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    // Before the early return, so the scratch folder goes whether or not the run succeeded.
    removeQuietly(run.scratch);
    if (!ran) return 1;
    // Closed explicitly because some write errors show only at closing, and the destructor could
    // not report them.
    if (o->out && !run.lines.close()) {
        err << "zolt simulate: cannot write " << (*o->out / "battles.jsonl").string() << "\n";
        return 1;
    }

    // The summary keeps pointers to crashed and drawn battles inside run.done, so that vector must
    // stay unchanged while s is in use.
    const Summary s = summarize(run.done);
    out << "simulated " << o->scene << ", target " << run.target << ", the player on autopilot in " << vehicle
        << ", seed " << run.seed << "\n"
        << summaryText(s);
    char rate[160];
    // For example, 100 battles in 360 s of wall time make 1000 per hour.
    std::snprintf(rate, sizeof rate, "  wall time %.1f s with %d %s at once: %.0f battles per hour\n", wall, run.jobs,
                  run.jobs == 1 ? "process" : "processes", wall > 0 ? double(run.done.size()) * 3600.0 / wall : 0.0);
    out << rate;
    if (o->out) {
        const std::string title = o->scene + ", target " + std::to_string(run.target) + ", player in " + vehicle +
                                  ", " + std::to_string(s.battles) + " battles, seed " + std::to_string(run.seed);
        OutFile svg;
        if (!svg.open(*o->out / "balance.svg") || !svg.write(balanceSvg(s, title)) || !svg.close()) {
            err << "zolt simulate: cannot write " << (*o->out / "balance.svg").string() << "\n";
            return 1;
        }
    }
    // One crashed battle is enough for exit code 1, although the summary and the files have been
    // written by then.
    return s.crashes.empty() ? 0 : 1;
}

#pragma once
// A player's session with the real program: its dumps, the fields that the store keeps, the step
// of the script a failure stood in, and a launch that can be killed at a chosen moment.
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/temp_dir.hpp"

extern char** environ;

namespace session {

inline std::string e2e(const char* name) { return std::string(ZOLT_SOURCE_DIR) + "/tests/e2e/" + name; }

// The fields of the saved progress, by their names in a dump.
inline const std::vector<std::string>& savedFields()
{
    static const std::vector<std::string> names = {
        "playerTeam",        "playerVehicle",     "playerSpecialInventory", "playerSpecialEquipped",
        "tris_current",      "hexes_current",     "player_tier2Owned",      "player_tier3Owned",
        "player_tier4Owned", "player_tier5Owned", "playerSkin",             "winsWithRed",
        "winsWithBlu",       "game_dif_counter",  "game_diff",              "volMus",
        "camShake",          "controllerAlpha",   "controllerSize",         "nextFreeReward"};
    return names;
}

using Snapshot = std::map<std::string, std::string>;

inline Snapshot saved(const nlohmann::json& dump)
{
    Snapshot s;
    for (const std::string& name : savedFields()) s[name] = dump["fields"].value(name, std::string("<absent>"));
    return s;
}

// The fields that differ between two snapshots, as "name: a -> b" lines.
inline std::string difference(const Snapshot& a, const Snapshot& b)
{
    std::string out;
    for (const auto& [name, value] : a)
        if (b.at(name) != value) out += "  " + name + ": " + value + " -> " + b.at(name) + "\n";
    return out;
}

// Every whole JSON line of a run's output (a line cut short by a kill is left out).
inline std::vector<nlohmann::json> dumps(const std::string& out)
{
    std::vector<nlohmann::json> all;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = out.substr(start, end - start);
        if (!line.starts_with("{")) continue;
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) all.push_back(std::move(j));
    }
    return all;
}

// A dump taken where everything the player has done is paid and saved: in the garage or at
// the reward box (a battle and the reward screen hold earnings that are not paid yet).
inline bool settled(const nlohmann::json& dump) { return dump["scene"] == "menu" || dump["scene"] == "RRG"; }

inline std::vector<nlohmann::json> settledDumps(const std::string& out)
{
    std::vector<nlohmann::json> all;
    for (auto& d : dumps(out))
        if (settled(d)) all.push_back(std::move(d));
    return all;
}

inline int number(const nlohmann::json& dump, const char* field) { return std::stoi(dump["fields"][field].get<std::string>()); }

inline bool shows(const nlohmann::json& dump, const std::string& text)
{
    for (const auto& t : dump["texts"])
        if (t == text) return true;
    return false;
}

// The text drawn right after a caption (a row's value after its name).
inline std::string after(const nlohmann::json& dump, const std::string& caption)
{
    const auto& t = dump["texts"];
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == caption) return t[i + 1];
    return "";
}

// The "# step:" heading above a script's line, for a failure's message.
inline std::string stepAt(const std::string& script, int line)
{
    std::ifstream in(script);
    std::string text, step = "(before the first step)";
    for (int n = 1; std::getline(in, text) && n <= line; ++n)
        if (text.starts_with("# step: ")) step = text.substr(8);
    return step;
}

// The step a failed script stopped in, read from its "FILE:LINE: failed" message.
inline std::string failedStep(const std::string& script, const std::string& err)
{
    const std::string name = script.substr(script.rfind('/') + 1) + ":";
    const size_t at = err.find(name);
    if (at == std::string::npos) return "(no failed line: " + err.substr(0, 400) + ")";
    return "step \"" + stepAt(script, std::atoi(err.c_str() + at + name.size())) + "\": " + err.substr(at, 600);
}

// How many settled dumps a run has printed so far, counted without parsing them (the kill's
// watch reads the output many times a second).
inline size_t settledCount(const std::string& out)
{
    size_t n = 0, start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line(out.data() + start, end - start);
        if (line.starts_with("{") && (line.find("\"scene\":\"menu\"") != line.npos || line.find("\"scene\":\"RRG\"") != line.npos))
            ++n;
    }
    return n;
}

// A stored value as `zolt prefs dump` lists it ("key\ttype\tvalue").
inline std::string stored(const std::string& dump, const std::string& key)
{
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line))
        if (line.starts_with(key + "\t")) return line.substr(line.rfind('\t') + 1);
    return "<absent>";
}

struct Launched {
    int code = -1;       // exit code, or -1 when it was killed or ended by a signal
    bool killed = false; // killed by us, before it ended
    bool hung = false;   // killed because it ran past its limit
    std::string out, err;
    std::vector<double> settledAt; // seconds after the start when each settled dump was seen
    double seconds = 0;            // how long it ran
};

// When to kill a launch: once `afterSettled` settled dumps are out, wait `delay` more, then kill.
// No kill when `afterSettled` is negative.
struct KillAt {
    int afterSettled = -1;
    std::chrono::milliseconds delay{0};
};

// Runs zolt with these arguments and extra environment entries ("TZ=UTC0"), its output in files
// of `dir`, killed with SIGKILL as `kill` says; a run that hangs is killed after `limit`.
inline Launched launch(const std::vector<std::string>& args, const std::filesystem::path& dir, KillAt kill = {},
                  const std::vector<std::string>& env = {}, std::chrono::seconds limit = std::chrono::seconds(1800))
{
    const auto outFile = dir / "run.out", errFile = dir / "run.err";
    std::vector<std::string> argStore = {ZOLT_BINARY};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore(env);
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    Launched r;
    const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (failed) {
        r.err = "cannot start " + argStore[0];
        return r;
    }
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    std::optional<clock::time_point> killAt;
    int status = 0;
    size_t seen = 0;
    std::uintmax_t lastSize = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        const auto now = clock::now();
        std::error_code ec;
        const auto size = std::filesystem::file_size(outFile, ec);
        if (!ec && size != lastSize) {
            lastSize = size;
            seen = settledCount(test_support::readBytes(outFile));
        }
        while (r.settledAt.size() < seen) r.settledAt.push_back(std::chrono::duration<double>(now - start).count());
        if (!killAt && kill.afterSettled >= 0 && int(seen) >= kill.afterSettled) killAt = now + kill.delay;
        if ((killAt && now >= *killAt) || now - start > limit) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.hung = !(killAt && now >= *killAt);
            r.killed = !r.hung;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(killAt ? 1 : 20));
    }
    r.seconds = std::chrono::duration<double>(clock::now() - start).count();
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = test_support::readBytes(outFile);
    r.err = test_support::readBytes(errFile);
    return r;
}

// The playthrough's first launch on a store: the seed and clock make every run the same. With
// seed 8 the quick battle is a victory that pays enough for the next tank (a change to the
// battles that turns it into a defeat shows as a failed "buy the next tank" step: pick another).
inline std::vector<std::string> playthroughArgs(const std::filesystem::path& prefs)
{
    return {"--headless", "--autopilot", "--prefs", prefs.string(), "--seed", "8", "--clock", "2026-12-24T10:00:00+00:00",
            "--script", e2e("playthrough.zs")};
}

} // namespace session

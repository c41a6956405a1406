// Kill anywhere, lose nothing: the playthrough killed with SIGKILL at a random moment, then
// relaunched from the store it left. The store always opens, the game always starts, and the
// progress it brings in is what the session had last shown as done (or the one save after it,
// when the kill came between a save and the dump that shows it).
//
// The default run kills a handful of sessions in their first minutes; scripts/kill_soak.sh runs
// hundreds over the whole session (ZOLT_KILLS kills, ZOLT_KILL_JOBS at once).
#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <random>

#include "tests/play/session.hpp"
#include "tests/support/run_zolt.hpp"

using namespace session;

namespace {

int fromEnvironment(const char* name, int otherwise)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : otherwise;
}

struct Outcome {
    bool killed = false;
    int settled = 0; // settled dumps printed before the kill
    std::string problem;
};

// One session killed as `at` says, then looked at: the store, a relaunch, and what it brings in
// against the reference session's settled snapshots.
Outcome killOnce(const std::vector<Snapshot>& reference, KillAt at)
{
    test_support::TempDir tmp;
    const auto prefs = tmp / "prefs.db";
    Outcome o;
    const Launched run = launch(playthroughArgs(prefs), tmp.path(), at, {"TZ=UTC0"});
    o.killed = run.killed;
    o.settled = int(settledDumps(run.out).size());
    if (run.hung) {
        o.problem = "the session hung:\n" + run.err.substr(0, 600);
        return o;
    }
    if (!run.killed && run.code != 0) {
        o.problem = "the session failed on its own: " + failedStep(e2e("playthrough.zs"), run.err);
        return o;
    }
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
        if (entry.path().filename().string().find("damaged") != std::string::npos)
            o.problem += "the store was found damaged: " + entry.path().filename().string() + "\n";

    // Before anything was shown the store may not exist yet; after it, it must open.
    const auto listed = test_support::zolt("prefs dump --prefs " + test_support::quoted(prefs), tmp);
    if (listed.code != 0 && o.settled > 0) o.problem += "zolt prefs dump exits " + std::to_string(listed.code) + ": " + listed.err;

    const Launched again = launch({"--headless", "--prefs", prefs.string(), "--seed", "9", "--clock",
                              "2026-12-24T10:40:00+00:00", "--script", e2e("relaunch_look.zs")},
                             tmp.path(), {}, {"TZ=UTC0"}, std::chrono::seconds(300));
    const auto looked = dumps(again.out);
    if (again.code != 0 || looked.size() != 1) {
        o.problem += "the relaunch exits " + std::to_string(again.code) + ": " + again.err.substr(0, 600);
        return o;
    }
    if (o.settled == 0) return o;
    const Snapshot found = saved(looked[0]);
    const size_t k = size_t(o.settled) - 1;
    if (k >= reference.size()) {
        o.problem += "more settled dumps than the reference session printed";
        return o;
    }
    const bool asShown = found == reference[k];
    const bool nextSave = k + 1 < reference.size() && found == reference[k + 1];
    if (!asShown && !nextSave)
        o.problem += "the relaunch lost what settled dump " + std::to_string(o.settled) + " showed:\n" +
                     difference(reference[k], found);
    return o;
}

} // namespace

TEST(KillAnywhere, AKilledSessionComesBackWithEverythingItHadShownAsDone)
{
    const int kills = fromEnvironment("ZOLT_KILLS", 4);
    const int jobs = std::max(1, fromEnvironment("ZOLT_KILL_JOBS", 1));
    const bool soak = std::getenv("ZOLT_KILLS") != nullptr;
    const int seed = fromEnvironment("ZOLT_KILL_SEED", 11);
    std::mt19937 pick{unsigned(seed)};
    if (soak) std::cout << "kill moments from ZOLT_KILL_SEED=" << seed << std::endl;

    // The reference session, whole for a soak; for the default run's early kills it is enough
    // up to the purchase and its selection.
    test_support::TempDir ref;
    constexpr int kEarly = 7;
    const Launched whole = launch(playthroughArgs(ref / "prefs.db"), ref.path(), {soak ? -1 : kEarly, {}}, {"TZ=UTC0"});
    ASSERT_TRUE(whole.killed || whole.code == 0) << failedStep(e2e("playthrough.zs"), whole.err);
    std::vector<Snapshot> reference;
    for (const auto& d : settledDumps(whole.out)) reference.push_back(saved(d));
    ASSERT_GE(reference.size(), size_t(kEarly));

    // A kill comes in a random segment between two settled dumps, at a random moment of it
    // (as long as the reference took there); the default run keeps to the first segments.
    std::vector<KillAt> plan;
    const int segments = soak ? int(reference.size()) + 1 : kEarly - 2; // up to the reward box after the first battle
    for (int i = 0; i < kills; ++i) {
        const int seg = std::uniform_int_distribution<int>(0, segments - 1)(pick);
        const double from = seg == 0 ? 0.0 : whole.settledAt[size_t(seg - 1)];
        const double to = size_t(seg) < whole.settledAt.size() ? whole.settledAt[size_t(seg)] : whole.seconds;
        const double at = std::uniform_real_distribution<double>(0.0, std::max(0.05, to - from))(pick);
        plan.push_back({seg, std::chrono::milliseconds(int(at * 1000))});
    }

    std::vector<Outcome> outcomes(plan.size());
    std::atomic<size_t> next{0};
    std::mutex print;
    auto work = [&] {
        for (size_t i; (i = next++) < plan.size();) {
            outcomes[i] = killOnce(reference, plan[i]);
            if (soak) {
                std::lock_guard lock(print);
                std::cout << "kill " << i + 1 << "/" << plan.size() << ": after settled dump " << plan[i].afterSettled
                          << " + " << plan[i].delay.count() << " ms, " << (outcomes[i].killed ? "killed" : "ended")
                          << " at settled dump " << outcomes[i].settled
                          << (outcomes[i].problem.empty() ? ", nothing lost" : ", PROBLEM") << std::endl;
            }
        }
    };
    std::vector<std::thread> pool;
    for (int j = 0; j < jobs; ++j) pool.emplace_back(work);
    for (auto& t : pool) t.join();

    int killed = 0, problems = 0;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        killed += outcomes[i].killed;
        if (!outcomes[i].problem.empty()) {
            ++problems;
            ADD_FAILURE() << "kill " << i + 1 << " (after settled dump " << plan[i].afterSettled << " + "
                          << plan[i].delay.count() << " ms, killed at settled dump " << outcomes[i].settled << "):\n"
                          << outcomes[i].problem;
        }
    }
    std::cout << "kills: " << killed << " of " << plan.size() << " sessions (the others ended first), relaunches: "
              << plan.size() << ", losses or failures: " << problems << std::endl;
}

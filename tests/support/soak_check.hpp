#pragma once
// Checks one headless battle from the outside, from the dumps its script wrote at a fixed pace of
// unscaled time: both teams keep their size (a dead vehicle comes back once, 5 s of game time
// later, and nothing comes back that did not die), exactly one vehicle is the player's, every
// vehicle stays inside the arena, and the sanitizers said nothing. Shared by the soak runner
// (scripts/soak.sh, through tools/soak_check.cpp) and the short battles of the default test run.
#include <cmath>
#include <deque>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace soak {

// A respawn is booked for 5 s of game time after the death; one frame of slack either way.
inline constexpr double kRespawnDelay = 5.0;
inline constexpr double kSlack = 1.0 / 30.0;
// The arena spans -50..50 in x and z behind its walls; the kill volume under the map starts at
// y = -25, and nothing is thrown higher than this.
inline constexpr float kArenaHalf = 50.0f, kFloor = -25.0f, kCeiling = 40.0f;

struct Verdict {
    std::vector<std::string> faults;
    int dumps = 0;            // dumps read that showed a battle
    int teamSize[2] = {0, 0}; // vehicles a side, from the first dump with vehicles
    int deaths[2] = {0, 0};
    int respawns[2] = {0, 0};
    int pendingAtEnd = 0;     // deaths whose respawn was still due when the battle left or the run ended
    int ended = 0;            // gameHasEnded as last seen: 1 red won, 2 blue won
    bool victory = false, defeat = false; // the text the player was shown at the end
    bool postRun = false;                 // the reward scene was reached
    double battleSeconds = 0;             // game time from the first battle dump to the last
    nlohmann::json firstFields, lastFields; // the game state in the first and the last dump

    bool ok() const { return faults.empty(); }
    std::string summary() const
    {
        std::ostringstream s;
        s << "dumps " << dumps << ", teams " << teamSize[0] << "v" << teamSize[1] << ", deaths " << deaths[0] << "+"
          << deaths[1] << ", respawns " << respawns[0] << "+" << respawns[1] << ", pending at the end " << pendingAtEnd
          << ", " << battleSeconds << " s of battle"
          << (victory ? ", VICTORY" : defeat ? ", DEFEAT" : ", not ended") << (postRun ? ", postRun" : "");
        for (const auto& f : faults) s << "\n  fault: " << f;
        return s.str();
    }
};

namespace detail {
inline bool shows(const nlohmann::json& dump, const std::string& text)
{
    if (!dump.contains("texts")) return false;
    for (const auto& t : dump["texts"])
        if (t.is_string() && t.get<std::string>() == text) return true;
    return false;
}
} // namespace detail

// Reads a run's standard output (the dump lines among anything else) and its standard error.
// `every` is the unscaled time between two dumps.
inline Verdict check(const std::string& out, const std::string& err, double every)
{
    Verdict v;
    auto fault = [&](std::string f) {
        if (v.faults.size() < 20) v.faults.push_back(std::move(f));
    };
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer"})
        if (err.find(report) != std::string::npos) fault(std::string("the sanitizers reported: ") + report);

    // A death seen between two dumps happened in (from, to] of game time.
    struct Death {
        double from, to;
    };
    std::deque<Death> due[2];
    int lastDeaths[2] = {0, 0}, lastLiving[2] = {0, 0};
    bool counting = false, over = false;
    double gameTime = 0, lastScale = 1;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '{') continue;
        const auto d = nlohmann::json::parse(line, nullptr, false);
        if (d.is_discarded()) {
            fault("a dump line that is not JSON");
            continue;
        }
        if (d.value("scene", "") == "postRun") v.postRun = true;
        if (!d.contains("battle")) {
            if (counting) over = true;
            continue;
        }
        if (over) {
            fault("a second battle in one run");
            break;
        }
        const auto& b = d["battle"];
        if (v.dumps++ == 0) v.firstFields = d["fields"];
        v.lastFields = d["fields"];
        gameTime += every * lastScale;
        lastScale = b.value("timeScale", 1.0);
        const double t = gameTime;
        if (counting) v.battleSeconds = t;

        int living[2] = {0, 0}, players = 0;
        for (const auto& veh : b["vehicles"]) {
            const int team = veh.value("team", 0);
            const auto& p = veh["pos"];
            const float x = p[0], y = p[1], z = p[2];
            if (team == 1 || team == 2) ++living[team - 1];
            else fault("a vehicle with no team: " + veh.dump());
            players += veh.value("player", false) ? 1 : 0;
            if (!(std::fabs(x) <= kArenaHalf && std::fabs(z) <= kArenaHalf && y > kFloor && y < kCeiling))
                fault("outside the arena at " + std::to_string(t) + " s: " + veh.dump());
        }
        if (players > 1) fault("two vehicles of the player at " + std::to_string(t) + " s");
        const int ended = b.value("gameHasEnded", 0);
        if (ended) {
            v.ended = ended;
            v.victory = v.victory || detail::shows(d, "VICTORY");
            v.defeat = v.defeat || detail::shows(d, "DEFEAT");
        }
        const int deathsNow[2] = {b["deaths"][0].get<int>(), b["deaths"][1].get<int>()};
        if (!counting) {
            if (living[0] + living[1] == 0) continue;
            // The first vehicles on the field: both teams arrive at once.
            counting = true;
            v.teamSize[0] = living[0];
            v.teamSize[1] = living[1];
            if (living[0] != living[1]) fault("the teams start unequal");
            for (int k : {0, 1}) {
                lastDeaths[k] = deathsNow[k];
                lastLiving[k] = living[k];
            }
            continue;
        }
        for (int k : {0, 1}) {
            const int died = deathsNow[k] - lastDeaths[k];
            if (died < 0) fault("the deaths count of team " + std::to_string(k + 1) + " went down");
            for (int i = 0; i < died; ++i) due[k].push_back({t - every * lastScale, t});
            v.deaths[k] += std::max(died, 0);
            // Vehicles that came into play since the last dump.
            int born = living[k] - lastLiving[k] + std::max(died, 0);
            if (born < 0) fault("a vehicle of team " + std::to_string(k + 1) + " left play without dying at " +
                                std::to_string(t) + " s");
            for (; born > 0; --born) {
                if (due[k].empty()) {
                    fault("team " + std::to_string(k + 1) + " got a vehicle that nobody's death asked for at " +
                          std::to_string(t) + " s");
                    continue;
                }
                const Death first = due[k].front();
                if (t + kSlack < first.from + kRespawnDelay)
                    fault("team " + std::to_string(k + 1) + " got a vehicle back early at " + std::to_string(t) + " s");
                due[k].pop_front();
                ++v.respawns[k];
            }
            // In the slow motion of the end the battle leaves before any respawn is due.
            if (!ended)
                while (!due[k].empty() && t > due[k].front().to + kRespawnDelay + kSlack) {
                    fault("a vehicle of team " + std::to_string(k + 1) + " that died at about " +
                          std::to_string(due[k].front().to) + " s never came back");
                    due[k].pop_front();
                }
            if (living[k] > v.teamSize[k])
                fault("team " + std::to_string(k + 1) + " fields " + std::to_string(living[k]) + " vehicles at " +
                      std::to_string(t) + " s");
            lastDeaths[k] = deathsNow[k];
            lastLiving[k] = living[k];
        }
    }
    v.pendingAtEnd = int(due[0].size() + due[1].size());
    if (v.dumps == 0) fault("no dump showed a battle");
    else if (!counting) fault("no vehicle ever came into play");
    return v;
}

} // namespace soak

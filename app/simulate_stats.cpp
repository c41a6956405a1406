// The balance simulator's numbers.
//  1. a battle's line
//  2. limits and seeds
//  3. intervals
//  4. the summary
#include "app/simulate_stats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

// --- 1. a battle's line ----------------------------------------------------------------------

std::string battleLine(const SimBattle& b)
{
    // The ordered kind keeps the keys in the order they are set here; the plain one would sort
    // them by name.
    nlohmann::ordered_json j;
    j["battle"] = b.index;
    j["seed"] = b.seed;
    j["scene"] = b.scene;
    if (!b.mode.empty()) j["mode"] = b.mode;
    j["target"] = b.target;
    // A crash has no outcome, so the line stops at the reason. parseBattleLine likewise looks for
    // "crashed" before it asks for a winner.
    if (b.end == BattleEnd::Crashed) {
        j["crashed"] = b.problem;
        // Indent -1 keeps the JSON on one line, which the one-line-per-battle format needs. The
        // replace handler stands in for bytes that are not UTF-8, which a crash reason taken from
        // a log may hold and which would otherwise throw.
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    if (b.end == BattleEnd::Won) j["winner"] = b.winner;
    else j["winner"] = "draw";
    if (b.end == BattleEnd::Draw) j["draw"] = b.problem;
    // Game time in hundredths: enough to tell battles apart, short enough to read.
    j["seconds"] = std::round(b.seconds * 100.0) / 100.0;
    // Becomes an array with red first, then blue; the parser reads it back by position.
    j["score"] = {b.score[0], b.score[1]};
    j["deaths"] = {b.deaths[0], b.deaths[1]};
    j["playerTeam"] = b.playerTeam;
    j["reward"] = b.reward;
    nlohmann::ordered_json vehicles = nlohmann::ordered_json::array();
    for (const TallyEntry& v : b.vehicles) {
        nlohmann::ordered_json one;
        one["code"] = v.code;
        one["team"] = v.team;
        // Written only when true; the parser takes a missing flag as false.
        if (v.player) one["player"] = true;
        one["vehicles"] = v.vehicles;
        one["kills"] = v.kills;
        one["deaths"] = v.deaths;
        vehicles.push_back(std::move(one));
    }
    j["vehicles"] = std::move(vehicles);
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<SimBattle> parseBattleLine(std::string_view line)
{
    // With exceptions turned off, broken text comes back as a discarded value, which the next line
    // refuses.
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    // Missing required fields and wrong types throw inside this block, and the catch turns them
    // into an empty result. Fields read with value() may be missing, but not have the wrong type.
    try {
        SimBattle b;
        b.index = j.value("battle", 0);
        b.seed = j.value("seed", uint64_t(0));
        b.scene = j.value("scene", "");
        b.mode = j.value("mode", "");
        b.target = j.value("target", 0);
        if (j.contains("crashed")) {
            b.end = BattleEnd::Crashed;
            b.problem = j.at("crashed").get<std::string>();
            return b;
        }
        const auto& w = j.at("winner");
        // The type is tested first, because get on a string would throw and the "draw" branch
        // would never be reached. Another number, such as 3, is refused.
        if (w.is_number_integer() && (w.get<int>() == 1 || w.get<int>() == 2)) {
            b.end = BattleEnd::Won;
            b.winner = w.get<int>();
        } else if (w.is_string() && w.get<std::string>() == "draw") {
            b.end = BattleEnd::Draw;
            b.problem = j.value("draw", "");
        } else {
            return std::nullopt;
        }
        b.seconds = j.at("seconds").get<double>();
        // at() throws when an array holds fewer than two numbers, so a shortened line is rejected
        // whole.
        for (int t = 0; t < 2; ++t) {
            b.score[t] = j.at("score").at(t).get<int>();
            b.deaths[t] = j.at("deaths").at(t).get<int>();
        }
        b.playerTeam = j.value("playerTeam", 1);
        b.reward = j.value("reward", 0);
        // Team and code are required, the counts default to 0. The values follow the order of
        // TallyEntry's fields, with the team before the code, unlike in the written line.
        for (const auto& v : j.at("vehicles"))
            b.vehicles.push_back({v.at("team").get<int>(), v.at("code").get<std::string>(), v.value("player", false),
                                  v.value("vehicles", 0), v.value("kills", 0), v.value("deaths", 0)});
        return b;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// --- 2. limits and seeds ---------------------------------------------------------------------

double battleTimeLimit(std::string_view mode, int target)
{
    // The start countdown (8 s) comes before the reactor's clock starts.
    if (mode == "PUSH") return 8.0 + 300.0 * std::max(target, 1) + 60.0;
    // Other modes get 1800 s whatever their target. PUSH grows with it: target 2 allows 8 + 600 +
    // 60 = 668 s, and a target below 1 counts as 1.
    return 30.0 * 60.0;
}

// Depends only on the run's seed and the battle's number, so a battle gets the same seed however
// many run at once or in what order they start.
uint64_t battleSeed(uint64_t runSeed, int index)
{
    // splitmix64 of the run's seed stepped by the battle's number.
    uint64_t z = runSeed + uint64_t(index) * 0x9E3779B97F4A7C15ull;
    // Multiplying by an odd number and xoring with a right shift can both be undone in 64 bits, so
    // different inputs stay different and two battles of one run do not share a seed. Overflow
    // wraps, as unsigned arithmetic defines.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// --- 3. intervals ----------------------------------------------------------------------------

Interval wilson(int successes, int trials, double z)
{
    // No trials say nothing about the share, so the interval is the whole range.
    if (trials <= 0) return {0, 1};
    const double n = trials, p = double(std::clamp(successes, 0, trials)) / n, z2 = z * z;
    // The centre is drawn from the measured share towards one half, more strongly the fewer the
    // trials. With z 1.96, 5 of 10 gives centre 0.5 and half width 0.263, so about 0.237 to 0.763.
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    // None or all: the bound on that side is exact, not a rounding away from it.
    const int k = std::clamp(successes, 0, trials);
    return {k == 0 ? 0.0 : std::max(0.0, centre - half), k == trials ? 1.0 : std::min(1.0, centre + half)};
}

KillsPerDeath killsPerDeath(int kills, int deaths)
{
    const double inf = std::numeric_limits<double>::infinity();
    KillsPerDeath k;
    // Without deaths the ratio has no finite value, so the kills themselves stand in for it.
    k.value = deaths > 0 ? double(kills) / deaths : double(kills);
    // Neither kills nor deaths: the ratio could be anything from 0 upwards.
    if (kills + deaths == 0) {
        k.range = {0, inf};
        return k;
    }
    // Kills are treated as successes among kills and deaths together, and the bounds p of that
    // share become ratios through p / (1 - p). With 5 kills and 5 deaths the share lies between
    // 0.237 and 0.763, so the ratio lies between about 0.31 and 3.23.
    const Interval share = wilson(kills, kills + deaths);
    auto odds = [&](double p) { return p >= 1.0 ? inf : p / (1.0 - p); };
    k.range = {odds(share.low), deaths == 0 ? inf : odds(share.high)};
    return k;
}

// --- 4. the summary --------------------------------------------------------------------------

Summary summarize(const std::vector<SimBattle>& battles)
{
    // Crashes and draws are kept as pointers into battles, so the caller's vector must outlive the
    // summary and not be changed meanwhile.
    Summary s;
    s.battles = int(battles.size());
    std::map<std::string, std::vector<double>> lengths;
    std::vector<VehicleTally> rows;
    // Finds or adds the row for a code, with the player's vehicle apart from others of the same
    // code, since the autopilot drives it. The reference holds only until the next call, which may
    // add a row and move them all.
    auto row = [&](const std::string& code, bool player) -> VehicleTally& {
        for (auto& r : rows)
            if (r.code == code && r.player == player) return r;
        rows.push_back({code, player});
        return rows.back();
    };
    for (const SimBattle& b : battles) {
        // A crashed battle is listed but enters no count, length or tally.
        if (b.end == BattleEnd::Crashed) {
            s.crashes.push_back(&b);
            continue;
        }
        // Draws count here too, so they lower both teams' shares: 4 red wins, 4 blue wins and 2
        // draws are 40 % each.
        ++s.counted;
        if (b.end == BattleEnd::Draw) s.draws.push_back(&b);
        if (b.end == BattleEnd::Won) {
            if (b.winner == 1 || b.winner == 2) ++s.wins[b.winner - 1];
            if (b.winner == b.playerTeam) ++s.playerSideWins;
            // Only won battles give a length; a draw's duration is left out.
            lengths[b.mode].push_back(b.seconds);
        }
        for (const TallyEntry& v : b.vehicles) {
            VehicleTally& r = row(v.code, v.player);
            r.vehicles += v.vehicles;
            if (b.end == BattleEnd::Won && v.team == b.winner) r.onWinningSide += v.vehicles;
            r.kills += v.kills;
            r.deaths += v.deaths;
            s.deaths += v.deaths;
            // A death by an enemy's shot has a matching kill, often in another row, so the
            // difference tells something only as the sum over both teams.
            s.unattributed += v.deaths - v.kills;
        }
    }
    for (const auto& [mode, times] : lengths) {
        // A mode enters the map only together with a first time, so front() and the division for
        // the mean have something to work on.
        ModeLength m{mode, int(times.size())};
        double sum = 0;
        m.shortest = times.front();
        m.longest = times.front();
        for (double t : times) {
            sum += t;
            m.shortest = std::min(m.shortest, t);
            m.longest = std::max(m.longest, t);
        }
        m.mean = sum / double(times.size());
        s.lengths.push_back(m);
    }
    // Other vehicles come first and the player's last, each group by code. A pair of code and
    // player flag occurs once, so the order is fully determined.
    std::sort(rows.begin(), rows.end(), [](const VehicleTally& a, const VehicleTally& b) {
        return a.player != b.player ? !a.player : a.code < b.code;
    });
    s.vehicles = std::move(rows);
    return s;
}

namespace {

// Text beyond 255 characters is cut. The values go to a C variadic function, so strings must be
// passed as c_str().
std::string format(const char* pattern, auto... values)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

std::string percent(double share) { return format("%.1f", share * 100.0); }

// Infinity is written by hand because the C library may spell it in more than one way.
std::string number(double v) { return std::isinf(v) ? "inf" : format("%.2f", v); }

// Gives the seed next to the number, so that a drawn or crashed battle can be played again by
// itself.
std::string named(const SimBattle& b)
{
    return "battle " + std::to_string(b.index) + " (seed " + std::to_string(b.seed) + ")";
}

} // namespace

std::string summaryText(const Summary& s)
{
    std::ostringstream out;
    out << "summary: " << s.battles << " battles, " << s.counted << " counted (won or drawn), " << s.crashes.size()
        << " crashed\n";
    const char* names[2] = {"red  (team 1)", "blue (team 2)"};
    for (int t = 0; t < 2; ++t) {
        // With no counted battle this is 0 to 1 and the share prints as "-", which avoids a
        // division by zero.
        const Interval w = wilson(s.wins[t], s.counted);
        out << "  " << names[t] << " won " << s.wins[t] << " of " << s.counted << ": "
            << (s.counted ? percent(double(s.wins[t]) / s.counted) : std::string("-")) << " % (95 %: "
            << percent(w.low) << " to " << percent(w.high) << " %)\n";
    }
    // The autopilot is no bot: how often its side wins tells how much it weighs on the battle.
    const Interval p = wilson(s.playerSideWins, s.counted);
    out << "  the player's side won " << s.playerSideWins << " of " << s.counted << ": "
        << (s.counted ? percent(double(s.playerSideWins) / s.counted) : std::string("-")) << " % (95 %: "
        << percent(p.low) << " to " << percent(p.high) << " %)\n";
    out << "  draws: " << s.draws.size();
    for (size_t i = 0; i < s.draws.size(); ++i)
        out << (i ? "; " : ", ") << named(*s.draws[i]) << ": " << s.draws[i]->problem;
    out << "\n";
    for (const SimBattle* b : s.crashes) out << "  crashed: " << named(*b) << ": " << b->problem << "\n";
    for (const ModeLength& m : s.lengths)
        out << "  length " << m.mode << ": " << m.battles << " battles won, mean " << format("%.0f", m.mean)
            << " s, shortest " << format("%.0f", m.shortest) << " s, longest " << format("%.0f", m.longest)
            << " s (game time)\n";
    // Left out when nobody died, as the share would divide by zero.
    if (s.deaths > 0)
        out << "  deaths: " << s.deaths << ", of them " << s.unattributed << " ("
            << percent(double(s.unattributed) / s.deaths) << " %) by no enemy's shot (kill volumes, falls)\n";
    // When all battles crashed there are no rows, and the table's heading would stand alone.
    if (s.vehicles.empty()) return out.str();
    out << "  vehicle       vehicles  on the winning side (95 %)      kills  deaths  K/D (95 %)\n";
    for (const VehicleTally& r : s.vehicles) {
        // The trials are vehicles, not battles: a code with 6 vehicles in one won battle adds 6 to
        // both numbers.
        const Interval w = wilson(r.onWinningSide, r.vehicles);
        const KillsPerDeath k = killsPerDeath(r.kills, r.deaths);
        const std::string name = r.code + (r.player ? " (player)" : "");
        // The widths here must fit the heading above. The temporary strings behind c_str() live
        // until the whole statement ends, which is after format has copied them.
        out << format("  %-13s %8d  %5s %% (%5s to %5s %%)      %5d  %6d  %s (%s to %s)\n", name.c_str(), r.vehicles,
                      (r.vehicles ? percent(double(r.onWinningSide) / r.vehicles) : std::string("-")).c_str(),
                      percent(w.low).c_str(), percent(w.high).c_str(), r.kills, r.deaths, number(k.value).c_str(),
                      number(k.range.low).c_str(), number(k.range.high).c_str());
    }
    return out.str();
}

/*
 * Turns the words after "simulate" into checked options and derives from them who the player is in
 * a given battle. The parser goes through the words once, from left to right, and gives up at the
 * first bad one with a message that names the option and what it wanted. The other functions only
 * read the finished options and keep no state, so a battle's vehicle and team follow from its
 * number alone, in whatever order battles start. The text describing the player must tell the same
 * rotation that the per-battle choice carries out.
 */
#include "app/simulate_options.hpp"

#include <algorithm>

#include "app/options.hpp"
#include "platform/text_format.hpp"
#include "state/battle_values.hpp"

// Ranges, scenes and defaults are written out by hand here and must change together with
// parseSimulateOptions, simulatedScenes and SimulateOptions.
const char* const kSimulateUsage =
    "usage: zolt simulate --scene NAME [--battles N] [--seed S] [--jobs J] [--target T]\n"
    "                     [--vehicle CODE[,CODE...]] [--side red|blue|both] [--out DIR]\n"
    "\n"
    "Plays N headless battles with the player's vehicle on autopilot, J at a time, each in a\n"
    "process and a store of its own (the saved progress is never touched); prints one JSON line\n"
    "per battle, then wins per team with 95 % intervals, battle lengths and kills per death by\n"
    "vehicle code.\n"
    "\n"
    "  --scene NAME    TDM_mars, DOM_mars, PUSH_mars, TDM_ceres, DOM_ceres or PUSH_ceres\n"
    "  --battles N     how many battles, 1 to 100000 (default 10)\n"
    "  --seed S        the run's seed, 0 to 18446744073709551615; battle i plays with a seed made\n"
    "                  from it (default: a fresh one, shown in the summary)\n"
    "  --jobs J        battles at once, 1 to 256 (default: the number of cores)\n"
    "  --target T      the battles' target score (default: the mode's first, TDM 15, DOM 200, PUSH 1)\n"
    "  --vehicle CODE  the player's vehicle, a catalog code such as t1, h1 or tn3 (default t1);\n"
    "                  several, joined by commas (t1,h1), take turns battle by battle\n"
    "  --side SIDE     the player's team: red (default), blue, or both in turn, so that how well\n"
    "                  the autopilot plays weighs on both teams alike\n"
    "  --out DIR       also write DIR/battles.jsonl and the picture DIR/balance.svg\n"
    "  --help          this text\n";

const std::vector<std::string>& simulatedScenes()
{
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    // The parser's error message repeats these names by hand.
    static const std::vector<std::string> scenes = {"TDM_mars",  "DOM_mars",  "PUSH_mars",
                                                    "TDM_ceres", "DOM_ceres", "PUSH_ceres"};
    return scenes;
}

namespace {

// Both bounds are allowed values; text that is no whole number and a number out of range give the
// same empty result.
std::optional<int> wholeNumberIn(const std::string& text, int low, int high)
{
    const auto v = engine::parseInt(text);
    if (!v || *v < low || *v > high) return std::nullopt;
    return v;
}

} // namespace

std::optional<SimulateOptions> parseSimulateOptions(const std::vector<std::string>& args, std::string& error)
{
    SimulateOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad option after --help is still an error; help only lifts the
            // need for --scene.
            o.help = true;
            continue;
        }
        // The name is checked before the value, so a mistyped last option is called unknown and
        // not said to lack a value.
        static const std::vector<std::string> valued = {"--scene",  "--battles", "--seed",   "--jobs",
                                                        "--target", "--vehicle", "--side",   "--out"};
        if (std::find(valued.begin(), valued.end(), a) == valued.end()) {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
        // An empty value is refused like a missing one. A following option is not recognised as
        // such: in "--scene --jobs" the second word is taken as the scene and refused there.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = a + " needs a value";
            return std::nullopt;
        }
        const std::string& v = args[++i];
        // Sets the message and returns the empty value, so a branch can report and leave in one
        // statement.
        auto bad = [&](const std::string& wanted) {
            error = a + " needs " + wanted + ", not \"" + v + "\"";
            return std::nullopt;
        };
        if (a == "--scene") {
            const auto& scenes = simulatedScenes();
            if (std::find(scenes.begin(), scenes.end(), v) == scenes.end())
                return bad("a battle scene: TDM_mars, DOM_mars, PUSH_mars, TDM_ceres, DOM_ceres or PUSH_ceres");
            o.scene = v;
        } else if (a == "--battles") {
            const auto n = wholeNumberIn(v, 1, 100000);
            if (!n) return bad("a whole number of battles from 1 to 100000");
            o.battles = *n;
        } else if (a == "--seed") {
            o.seed = parseSeed(v);
            if (!o.seed) return bad("a whole number from 0 to 18446744073709551615");
        } else if (a == "--jobs") {
            const auto n = wholeNumberIn(v, 1, 256);
            if (!n) return bad("a whole number of processes from 1 to 256");
            o.jobs = *n;
        } else if (a == "--target") {
            o.target = parseTarget(v);
            if (!o.target) return bad("a whole number above 0");
        } else if (a == "--vehicle") {
            // A repeated --vehicle replaces the earlier list instead of adding to it.
            o.vehicles.clear();
            for (size_t from = 0;;) {
                // With no comma left, find returns npos and min turns it into the end of the text,
                // so the last code needs no special case. "t1,h1" gives comma 2 and t1, then from
                // 3, comma 5 and h1, where the loop ends. A trailing comma yields one more, empty
                // code to check.
                const size_t comma = std::min(v.find(',', from), v.size());
                const std::string code = v.substr(from, comma - from);
                if (!isCatalogCode(code)) return bad("a vehicle code of the catalog, such as t1, h1, tn3 or hs5");
                o.vehicles.push_back(code);
                if (comma == v.size()) break;
                from = comma + 1;
            }
        } else if (a == "--side") {
            if (v == "red") o.side = PlayerSide::Red;
            else if (v == "blue") o.side = PlayerSide::Blue;
            else if (v == "both") o.side = PlayerSide::Both;
            else return bad("red, blue or both");
        } else {
            // Reached only for --out, the one name in valued without a branch above. A new option
            // added to valued but not given a branch would end up here as the folder.
            o.out = v;
        }
    }
    if (!o.help && o.scene.empty()) {
        error = "name the battle with --scene, such as --scene TDM_mars";
        return std::nullopt;
    }
    return o;
}

BattlePlayer battlePlayer(const SimulateOptions& o, int index)
{
    // At least 1, so that the remainder and the division below hold with no vehicles given.
    const int n = std::max<int>(1, int(o.vehicles.size()));
    // Counts from 0 for the arithmetic; an index below 1 is treated as battle 1.
    const int i = std::max(index, 1) - 1;
    BattlePlayer p;
    if (!o.vehicles.empty()) p.vehicle = o.vehicles[size_t(i % n)];
    // The vehicle changes each battle, the side once per round of vehicles. With t1,h1 and both
    // sides, battles 1 to 4 are t1 red, h1 red, t1 blue, h1 blue: for battle 3, i is 2, i / n is 1
    // and the team is 2.
    p.team = o.side == PlayerSide::Blue ? 2 : o.side == PlayerSide::Both ? 1 + (i / n) % 2 : 1;
    return p;
}

std::string playerDescription(const SimulateOptions& o)
{
    // Joins the codes as "t1", "t1 and h1" or "t1, h1 and tn3".
    std::string d;
    for (size_t i = 0; i < o.vehicles.size(); ++i)
        d += (i == 0 ? "" : i + 1 == o.vehicles.size() ? " and " : ", ") + o.vehicles[i];
    // Stands for the empty list, where battlePlayer passes no code; it has to name the same
    // vehicle the game takes first.
    if (d.empty()) d = "t1";
    if (o.vehicles.size() > 1) d += " in turn";
    if (o.side == PlayerSide::Blue) d += ", on blue";
    if (o.side == PlayerSide::Both) d += ", on red and blue in turn";
    return d;
}

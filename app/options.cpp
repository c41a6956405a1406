/*
 * Turns the words after the program name into an Options value in one pass from left to right, and
 * stops at the first bad word with a message in error. Options that take a value fetch it through
 * one shared lambda, which also moves the loop past it. The number parsers stand apart so that
 * other commands can apply the same rules. Values are checked one by one here; whether the scene
 * exists and suits a target is left to runGame.
 */
#include "app/options.hpp"

#include <charconv>
#include <cmath>

#include "platform/local_clock.hpp"
#include "platform/text_format.hpp"

// Printed by main, to standard output for --help and to standard error after a bad option. The
// defaults quoted here are plain text, so a change to Options, such as another window size, has to
// be repeated in it.
const char* const kUsage =
    "usage: zolt [--headless] [--prefs PATH] [--seed N] [--size WxH] [--scene NAME]\n"
    "            [--seconds S] [--script FILE] [--screenshot-dir DIR] [--clock TIME]\n"
    "            [--target N] [--autopilot]\n"
    "       zolt prefs dump --prefs PATH\n"
    "       zolt prefs set --prefs PATH KEY int|float|string VALUE\n"
    "       zolt inspect SCENE [--target N]\n"
    "       zolt simulate --scene NAME [--battles N] [--seed S] [--jobs J] [--target T]\n"
    "                     [--vehicle CODE] [--out DIR]   (zolt simulate --help)\n"
    "\n"
    "  --headless         no window, GL or sound; every frame is exactly 1/60 s of game time\n"
    "  --prefs PATH       the progress file (default: $XDG_DATA_HOME/zolt/prefs.db)\n"
    "  --seed N           seed of the game's random numbers, 0 to 18446744073709551615\n"
    "                     (default: a fresh one each launch; a script's dump shows it)\n"
    "  --size WxH         window or screen size in pixels (default 1280x720)\n"
    "  --scene NAME       start as usual, then go straight to that scene (no splash wait, no cover)\n"
    "  --seconds S        quit after S unscaled seconds\n"
    "  --script FILE      drive the game with a script of waits, clicks, keys and expectations\n"
    "  --screenshot-dir D where a script's screenshots go (default: the current folder)\n"
    "  --clock TIME       start the game's local clock at TIME, e.g. 2026-12-24T18:30:00+01:00;\n"
    "                     it then runs on the game's unscaled time\n"
    "  --target N         the target score of the battle scene named by --scene, a whole number\n"
    "                     above 0 (default: the mode's first target, TDM 15, DOM 200, PUSH 1)\n"
    "  --autopilot        the player's vehicle drives and shoots itself in every battle, by the\n"
    "                     bots' logic and through the player's controls (a demo to watch, or a\n"
    "                     whole battle headless)\n"
    "  --help             this text\n";

std::optional<uint64_t> parseSeed(const std::string& text)
{
    uint64_t value = 0;
    if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(text.data(), last, value, 10);
    // Both tests are needed: a number too large, such as 18446744073709551616, sets ec, while
    // "12x" parses as 12 and leaves end at the x.
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

// Text that is no number and a number below 1 both come back as nothing, so callers have one
// failure to report: "0" is refused, "1" is the lowest target.
std::optional<int> parseTarget(const std::string& text)
{
    const auto v = engine::parseInt(text);
    if (!v || *v < 1) return std::nullopt;
    return v;
}

std::optional<double> parseFinite(const std::string& text)
{
    const auto v = engine::parseFloat(text);
    // A nan has to be stopped here, because it would pass the `*s < 0` test in parseOptions:
    // comparisons with nan are false.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return double(*v);
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error)
{
    // Starts from the defaults, so an option that is not given keeps its own. A repeated option
    // overwrites the earlier one: `--seed 1 --seed 2` leaves 2.
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        // Stays bound to the option's own word when value() moves i on, so the messages still name
        // the option.
        const std::string& a = args[i];
        // The option's value; an empty one is refused, as no option means "nothing" by it.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return nullptr;
            }
            if (args[i + 1].empty()) {
                error = a + " needs a value, not an empty text";
                return nullptr;
            }
            // Moving i keeps the loop from reading the value as the next option. The word is taken
            // whatever it looks like: `--prefs --headless` names a file called --headless.
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line still gives an error
            // instead of the help.
            o.help = true;
        } else if (a == "--prefs") {
            auto v = value();
            if (!v) return std::nullopt;
            o.prefsPath = *v;
        } else if (a == "--seed") {
            auto v = value();
            if (!v) return std::nullopt;
            o.seed = parseSeed(*v);
            if (!o.seed) {
                error = "--seed needs a whole number from 0 to 18446744073709551615, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (a == "--size") {
            auto v = value();
            if (!v) return std::nullopt;
            const auto x = v->find('x');
            // Without an x neither half is parsed, and the one message below covers that case too.
            auto w = x == std::string::npos ? std::nullopt : engine::parseInt(v->substr(0, x));
            auto h = x == std::string::npos ? std::nullopt : engine::parseInt(v->substr(x + 1));
            // Each side may run from 64 to 16384 inclusive. The empty results are tested first,
            // since the comparisons dereference them.
            if (!w || !h || *w < 64 || *h < 64 || *w > 16384 || *h > 16384) {
                error = "--size needs WIDTHxHEIGHT such as 1280x720, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.width = *w;
            o.height = *h;
        } else if (a == "--scene") {
            auto v = value();
            if (!v) return std::nullopt;
            o.scene = *v;
        } else if (a == "--seconds") {
            auto v = value();
            if (!v) return std::nullopt;
            auto s = parseFinite(*v);
            // Zero is allowed: the frame loop tests the time after a frame, so `--seconds 0` still
            // runs one.
            if (!s || *s < 0) {
                error = "--seconds needs a finite number of seconds >= 0, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.seconds = *s;
        } else if (a == "--script") {
            auto v = value();
            if (!v) return std::nullopt;
            o.script = *v;
        } else if (a == "--screenshot-dir") {
            auto v = value();
            if (!v) return std::nullopt;
            o.screenshotDir = *v;
        } else if (a == "--clock") {
            auto v = value();
            if (!v) return std::nullopt;
            // Parsed only as a check, and the text itself is kept. runGame parses it again and
            // dereferences the result untested, so nothing unparsable may get past this line.
            if (!engine::LocalClock::parse(*v)) {
                error = "--clock needs a date and time with its UTC offset, such as 2026-12-24T18:30:00+01:00 "
                        "or 2026-12-24T17:30:00Z, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.clock = *v;
        } else if (a == "--target") {
            auto v = value();
            if (!v) return std::nullopt;
            // Whether the scene is a battle cannot be judged yet, as --scene may still follow;
            // runGame checks it.
            o.target = parseTarget(*v);
            if (!o.target) {
                error = "--target needs a whole number above 0, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else {
            // Words are matched whole and there are no positional ones, so `--seed=5` and a bare
            // scene name both end here.
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}

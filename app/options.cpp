#include "app/options.hpp"

#include "platform/text_format.hpp"

const char* const kUsage =
    "usage: zolt [--headless] [--prefs PATH] [--seed N] [--size WxH] [--scene NAME]\n"
    "            [--seconds S] [--script FILE] [--screenshot-dir DIR]\n"
    "       zolt prefs dump --prefs PATH\n"
    "       zolt prefs set --prefs PATH KEY int|float|string VALUE\n"
    "       zolt inspect SCENE [--target N]\n"
    "\n"
    "  --headless         no window, GL or sound; every frame is exactly 1/60 s of game time\n"
    "  --prefs PATH       the progress file (default: $XDG_DATA_HOME/zolt/prefs.db)\n"
    "  --seed N           seed of the game's random numbers (default 1)\n"
    "  --size WxH         window or screen size in pixels (default 1280x720)\n"
    "  --scene NAME       start in that scene instead of the start-up scene\n"
    "  --seconds S        quit after S unscaled seconds\n"
    "  --script FILE      drive the game with a script of waits, clicks, keys and expectations\n"
    "  --screenshot-dir D where a script's screenshots go (default: the current folder)\n"
    "  --help             this text\n";

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error)
{
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--prefs") {
            auto v = value();
            if (!v) return std::nullopt;
            o.prefsPath = *v;
        } else if (a == "--seed") {
            auto v = value();
            if (!v) return std::nullopt;
            auto n = engine::parseInt(*v);
            if (!n || *n < 0) {
                error = "--seed needs a whole number >= 0, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.seed = unsigned(*n);
        } else if (a == "--size") {
            auto v = value();
            if (!v) return std::nullopt;
            const auto x = v->find('x');
            auto w = x == std::string::npos ? std::nullopt : engine::parseInt(v->substr(0, x));
            auto h = x == std::string::npos ? std::nullopt : engine::parseInt(v->substr(x + 1));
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
            auto s = engine::parseFloat(*v);
            if (!s || *s < 0) {
                error = "--seconds needs a number of seconds >= 0, not \"" + *v + "\"";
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
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}

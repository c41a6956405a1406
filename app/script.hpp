#pragma once
// Automation scripts: one command per line, driving the real game loop as a person
// would (waits, clicks, presses of captioned controls, touches, taps, swipes, keys, axes, gamepad
// buttons, screenshots, the local clock)
// and checking what the game shows (scene, texts on screen, game state).
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class VirtualPad;
}

class Script {
public:
    struct Command {
        int line = 0;
        std::string text;               // the line as written, for messages
        std::vector<std::string> words; // split at blanks; the last word of a text keeps its blanks
    };

    // Reads and checks a script; on a bad line returns nullopt and says which in error.
    static std::optional<Script> load(const std::filesystem::path& file, std::string& error);
    static std::optional<Script> parse(const std::string& text, const std::string& name, std::string& error);

    // Hooks the runner needs from the program.
    struct Host {
        std::function<bool(const std::string& name, std::string& error)> screenshot;
        std::ostream* out = nullptr;
        std::ostream* err = nullptr;
        // The clock is in the dump only when the run set it (--clock): the system's time would
        // make every dump differ from the last.
        bool dumpClock = false;
        // The software gamepad that `pad` lines plug in and press; only a windowed run has one.
        engine::VirtualPad* pad = nullptr;
        // Gives the screen a new size, as a dragged window or F11 does; only a headless run has it.
        std::function<void(int width, int height)> resize;
    };

    enum class Status { Running, Finished, Failed };

    // Whether any line takes a screenshot: only then does a headless run draw its GUI.
    bool takesScreenshots() const;

    // Called once per frame before the engine runs it: feeds input, checks expectations.
    Status tick(engine::Engine& engine, const Host& host);
    // Called once per frame after the engine has run it (screenshots see that frame).
    Status afterFrame(engine::Engine& engine, const Host& host);

private:
    bool fail(const Command& c, const std::string& seen, const Host& host);

    std::string m_name;
    std::vector<Command> m_commands;
    size_t m_next = 0;
    // The command being carried out over several frames.
    double m_waitUntil = -1;
    long long m_framesLeft = -1;
    int m_clickPhase = 0;
    double m_gestureStart = 0; // when a swipe's finger went down (unscaled seconds)
    bool m_pendingScreenshot = false;
    Status m_status = Status::Running;
};

// One JSON line: the scene, the run's seed, the local clock (when asked), every game-state field,
// the texts on screen and, in a scene with a match manager, the battle ("battle").
std::string dumpState(engine::Engine& engine, bool withClock = false);

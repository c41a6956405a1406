// The game in a real X window, played with a real pointer, real keys and a gamepad plugged in
// through SDL, on a private Xvfb display: what a desktop player does, checked from the game's own
// dumps, with pictures of the window taken from the X server.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

bool onPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A child process with its standard output on a pipe we read line by line.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& errFile)
    {
        int out[2];
        if (pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], 1);
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) dup2(err, 2);
            close(out[0]);
            for (const auto& kv : env) putenv(const_cast<char*>(kv.c_str()));
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(out[1]);
        m_out = fdopen(out[0], "r");
    }
    ~Child()
    {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out) fclose(m_out);
    }
    // The next line the child prints that starts with '{', as JSON; null at its end.
    json nextJson()
    {
        char buf[1 << 16];
        std::string line;
        while (m_out && fgets(buf, sizeof buf, m_out)) {
            line += buf;
            if (line.empty() || line.back() != '\n') continue;
            if (line[0] == '{') return json::parse(line, nullptr, false);
            line.clear();
        }
        return nullptr;
    }
    int wait()
    {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
    bool m_reaped = false;
};

// A private X server for one test, gone with it.
class Display {
public:
    // Two servers started at once may pick the same free display, and the later one gives up:
    // a few tries find one that is really free.
    Display()
    {
        for (int attempt = 0; attempt < 5 && m_name.empty(); ++attempt) start();
    }
    ~Display() { stop(); }
    const std::string& name() const { return m_name; }

private:
    void stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }
    void start()
    {
        stop();
        int fd[2];
        if (pipe(fd) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fd[0]);
            const std::string displayFd = std::to_string(fd[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fd[1]);
        // Xvfb writes the display number it took, then a newline, once it accepts clients.
        std::string said;
        char c = 0;
        while (read(fd[0], &c, 1) == 1 && c != '\n') said += c;
        close(fd[0]);
        if (!said.empty()) m_name = ":" + said;
    }

    pid_t m_pid = -1;
    std::string m_name;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* p : {"Xvfb", "xdotool"})
            if (!onPath(p)) GTEST_SKIP() << p << " is not installed (scripts/install-deps.sh installs it)";
        m_display = std::make_unique<Display>();
        ASSERT_FALSE(m_display->name().empty()) << "Xvfb did not start";
        m_shots = fs::path(ZOLT_TEST_OUT_DIR) / "window";
        fs::create_directories(m_shots);
    }

    // Starts the game in a window on the private display, driven by the script text.
    void start(const std::string& scriptText, const std::vector<std::string>& args)
    {
        const fs::path scriptFile = m_tmp / "window.zs";
        std::ofstream(scriptFile) << scriptText;
        std::vector<std::string> argv = {ZOLT_BINARY, "--prefs", (m_tmp / "progress.db").string(), "--seed", "7",
                                         "--script", scriptFile.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        m_game = std::make_unique<Child>(argv,
                                         std::vector<std::string>{"DISPLAY=" + m_display->name(), "SDL_VIDEODRIVER=x11",
                                                                  "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null"},
                                         m_tmp / "stderr.txt");
    }

    // The game's next JSON line: a `where` answer or a dump.
    json next()
    {
        json j = m_game->nextJson();
        EXPECT_FALSE(j.is_null()) << "the game ended early: " << test_support::readBytes(m_tmp / "stderr.txt");
        return j;
    }

    std::string xdotool(const std::string& args)
    {
        const fs::path out = m_tmp / "xdotool.txt";
        const std::string cmd = "DISPLAY=" + m_display->name() + " timeout 30 xdotool " + args + " >'" + out.string() + "' 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << "xdotool " << args << ": " << test_support::readBytes(out);
        std::string said = test_support::readBytes(out);
        while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
        return said;
    }

    std::string window() { return xdotool("search --sync --onlyvisible --name '^zolt$'"); }

    // A real click: the pointer moves over the window and the left button goes down and up.
    void clickAt(const json& where)
    {
        ASSERT_TRUE(where.contains("where")) << where.dump();
        xdotool("mousemove --window " + window() + " " + std::to_string(where["x"].get<int>()) + " " +
                std::to_string(where["y"].get<int>()) + " click 1");
    }

    // The window as the X server shows it, written to test_out/window/NAME.png.
    void shoot(const std::string& name)
    {
        ::Display* x = XOpenDisplay(m_display->name().c_str());
        ASSERT_NE(x, nullptr);
        const Window w = std::stoul(window());
        XWindowAttributes a{};
        XGetWindowAttributes(x, w, &a);
        XImage* img = XGetImage(x, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        ASSERT_NE(img, nullptr);
        std::vector<unsigned char> rgb(size_t(a.width) * size_t(a.height) * 3);
        for (int yy = 0; yy < a.height; ++yy)
            for (int xx = 0; xx < a.width; ++xx) {
                const unsigned long p = XGetPixel(img, xx, yy);
                unsigned char* o = &rgb[(size_t(yy) * size_t(a.width) + size_t(xx)) * 3];
                o[0] = (unsigned char)((p & img->red_mask) >> 16);
                o[1] = (unsigned char)((p & img->green_mask) >> 8);
                o[2] = (unsigned char)(p & img->blue_mask);
            }
        XDestroyImage(img);
        XCloseDisplay(x);
        EXPECT_NE(stbi_write_png((m_shots / (name + ".png")).c_str(), a.width, a.height, 3, rgb.data(), a.width * 3), 0);
    }

    test_support::TempDir m_tmp;
    std::unique_ptr<Display> m_display;
    std::unique_ptr<Child> m_game;
    fs::path m_shots;
};

json playerOf(const json& dump)
{
    for (const auto& v : dump["battle"]["vehicles"])
        if (v["player"].get<bool>()) return v;
    return nullptr;
}

double distance(const json& a, const json& b)
{
    double d = 0;
    for (int i = 0; i < 3; ++i) d += (a[i].get<double>() - b[i].get<double>()) * (a[i].get<double>() - b[i].get<double>());
    return std::sqrt(d);
}

} // namespace

// A first launch clicked through with the mouse: the tank's page, "select", then a quick battle.
TEST_F(WindowTest, TheTutorialAndTheQuickBattleAnswerARealMouse)
{
    start(R"(wait-for text welcome! 60
where more info
wait-for text accelerate and turn 30
where select
wait-for text free random reward 30
dump
where quick
wait-for text ] [ 60
dump
wait 4
)",
          {});
    // Two columns show "more info"; the tank's is the right one, mirrored about the middle.
    json tank = next();
    tank["x"] = std::max(tank["x"].get<int>(), 1280 - tank["x"].get<int>());
    shoot("tutorial");
    clickAt(tank);
    clickAt(next());
    const json menu = next();
    EXPECT_EQ(menu["fields"]["playerVehicle"], "t1");
    shoot("main_screen");
    clickAt(next());
    const json battle = next();
    EXPECT_TRUE(battle.contains("battle")) << battle["scene"];
    shoot("battle");
    EXPECT_EQ(m_game->wait(), 0) << test_support::readBytes(m_tmp / "stderr.txt");
    const std::string stored = m_tmp / "stored.txt";
    std::system(("'" + std::string(ZOLT_BINARY) + "' prefs dump --prefs '" + (m_tmp / "progress.db").string() + "' >'" +
                 stored + "'").c_str());
    EXPECT_NE(test_support::readBytes(stored).find("firstRun\tint\t1"), std::string::npos) << "the tutorial was not stored";
}

// Keys in a battle: drive, fire, Escape to pause and "continue", F11 there and back, and a resize.
TEST_F(WindowTest, ABattleAnswersRealKeysAndTheWindowResizes)
{
    start(R"(wait 9
dump
wait 3
dump
wait 2
dump
wait-for text paused 30
where continue
wait-for no-text paused 30
wait 0.5
dump
wait 3
dump
wait 3
dump
wait 4
)",
          {"--scene", "TDM_mars", "--size", "1280x720"});
    const std::string w = window();
    xdotool("mousemove --window " + w + " 640 200"); // the keyboard follows the pointer on a bare X server
    const json before = next();
    xdotool("keydown w sleep 1.5 keyup w");
    const json driven = next();
    EXPECT_GT(distance(playerOf(before)["pos"], playerOf(driven)["pos"]), 1.0) << "W did not drive the tank";
    xdotool("key Shift_R");
    const json fired = next();
    shoot("battle_keys");
    EXPECT_GT(std::stof(fired["fields"]["inFireNum"].get<std::string>()), 0.f) << "right Shift did not fire";
    xdotool("key Escape");
    shoot("paused");
    clickAt(next());
    const json resumed = next();
    EXPECT_EQ(resumed["battle"]["timeScale"], 1);
    xdotool("key F11");
    const json full = next();
    EXPECT_EQ(full["screen"], json::array({1600, 1000})) << "F11 did not fill the screen";
    xdotool("key F11 sleep 0.5 windowsize " + w + " 960 540");
    const json resized = next();
    EXPECT_EQ(resized["screen"], json::array({960, 540}));
    shoot("resized");
    EXPECT_EQ(m_game->wait(), 0) << test_support::readBytes(m_tmp / "stderr.txt");
}

// A gamepad plugged in after the battle has begun drives, fires and pauses.
TEST_F(WindowTest, AGamepadPluggedInMidBattleDrivesFiresAndPauses)
{
    start(R"(wait 9
dump
pad plug
wait 0.5
pad axis lefty 1
wait 1.5
pad axis lefty 0
pad down 0
frames 3
pad up 0
dump
pad down 10
frames 3
pad up 10
wait-for text paused 10
dump
wait 4
)",
          {"--scene", "TDM_mars"});
    const json before = next();
    const json after = next();
    EXPECT_GT(distance(playerOf(before)["pos"], playerOf(after)["pos"]), 1.0) << "the stick did not drive the tank";
    EXPECT_GT(std::stof(after["fields"]["inFireNum"].get<std::string>()), 0.f) << "button A did not fire";
    const json paused = next();
    EXPECT_EQ(paused["battle"]["timeScale"], 0);
    shoot("gamepad_paused");
    EXPECT_EQ(m_game->wait(), 0) << test_support::readBytes(m_tmp / "stderr.txt");
}

// The real program, run headless as a player or a tool would run it.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/run_zolt.hpp"
#include "tests/support/temp_dir.hpp"

using test_support::script;

using test_support::Outcome;
using test_support::quoted;
using test_support::zolt;

// Launches the whole program and checks what its user would meet: exit codes, messages, stored
// progress and screenshots. Each test has its own temp folder with a prefs file in it, so state
// passes from one launch to the next only where a test reuses that file. Code 2 stands for a
// command line or script that is refused, code 1 for a run that fails over a scene file or an
// expectation. Some checks sit in the .zs scripts, and a failed expect there reaches the test as a
// nonzero code.
TEST(EndToEnd, FirstLaunchWritesTheDefaultsAndASecondLaunchReadsChangesBack)
{
    test_support::TempDir tmp;
    const auto prefs = tmp / "progress.db";
    Outcome first = zolt("--headless --prefs " + quoted(prefs) + " --script " + script("first_launch.zs"), tmp);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.out.find("\"scene\":\"menu\""), std::string::npos) << first.out;

    Outcome dump = zolt("prefs dump --prefs " + quoted(prefs), tmp);
    ASSERT_EQ(dump.code, 0) << dump.err;
    std::ifstream expectedFile(std::string(ZOLT_SOURCE_DIR) + "/tests/e2e/first_launch_prefs.txt");
    std::stringstream expected;
    expected << expectedFile.rdbuf();
    // The dump is compared whole, so a default that is added or changed needs
    // first_launch_prefs.txt changed with it. The launch tests compare with the same file.
    EXPECT_EQ(dump.out, expected.str());

    // The first-run marker and a few changed values, as a finished tutorial and a played game leave them.
    for (const char* kv : {"firstRun int 1", "tris_current int 1234", "hexes_current int 7", "playerTeam int 2",
                           "volMus int 2", "controllerSize float 0.45", "playerVehicle string tn3",
                           "player_tier5Owned5 int 0"}) {
        // kv goes in unquoted on purpose: the shell splits it into the key, the type and the
        // value.
        Outcome set = zolt("prefs set --prefs " + quoted(prefs) + " " + kv, tmp);
        ASSERT_EQ(set.code, 0) << kv << ": " << set.err;
    }
    // What the second launch must read back is stated in second_launch.zs, so the exit code
    // carries the whole result.
    Outcome second = zolt("--headless --prefs " + quoted(prefs) + " --script " + script("second_launch.zs"), tmp);
    EXPECT_EQ(second.code, 0) << second.err;
}

TEST(EndToEnd, ADamagedProgressFileIsMovedAsideAndTheGameStartsAfresh)
{
    test_support::TempDir tmp;
    const auto prefs = tmp / "progress.db";
    std::string junk(3000, '\0');
    // The same bytes on every run: each step adds 138 modulo 251, giving 13, 151, 38 and so on. A
    // fixed pattern lets the moved file be compared with junk exactly.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = char((i * 7919 + 13) % 251);
    test_support::writeBytes(prefs, junk);

    Outcome r = zolt("--headless --prefs " + quoted(prefs) + " --script " + script("first_launch.zs"), tmp);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("progress.db"), std::string::npos) << r.err;
    EXPECT_EQ(test_support::readBytes(tmp / "progress.db.damaged-1"), junk);
    Outcome dump = zolt("prefs dump --prefs " + quoted(prefs), tmp);
    // 4000 is the starting amount of a fresh file, so finding it shows that new progress was
    // written in place of the damaged one.
    EXPECT_NE(dump.out.find("tris_current\tint\t4000"), std::string::npos) << dump.out;
}

TEST(EndToEnd, TheLoadingCoverIsDrawnByTheOffscreenRenderer)
{
    test_support::TempDir tmp;
    Outcome r = zolt("--headless --prefs " + quoted(tmp / "p.db") + " --script " + script("loading_cover.zs") +
                     " --screenshot-dir " + quoted(tmp / "shots"),
                 tmp);
    // Only this message skips the test. Another failure goes on to the ASSERT below, so a broken
    // launch is not taken for a machine without GL.
    if (r.code != 0 && r.err.find("no offscreen GL renderer") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL here: " << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* name : {"splash", "cover"}) {
        int w = 0, h = 0, n = 0;
        const std::string file = (tmp / "shots" / (std::string(name) + ".png")).string();
        unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr) << file;
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 720);
        // Mostly black, with light text in a band across the middle (the 72 px "LOADING").
        long dark = 0, lightMiddle = 0, lightElsewhere = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = px + 3 * (y * w + x);
                const int v = (p[0] + p[1] + p[2]) / 3;
                if (v < 20) ++dark;
                // The conditional picks which counter goes up. At 1280 by 720 the middle is rows
                // 321 to 399 and columns 391 to 889. Values from 20 to 200, such as soft letter
                // edges, count as neither dark nor light.
                if (v > 200) (std::abs(y - h / 2) < 40 && std::abs(x - w / 2) < 250 ? lightMiddle : lightElsewhere)++;
            }
        stbi_image_free(px);
        SCOPED_TRACE(name);
        // At 1280 by 720 this asks for more than 829440 of the 921600 pixels.
        EXPECT_GT(dark, long(w) * h * 9 / 10);
        EXPECT_GT(lightMiddle, 3000);
        if (std::string(name) == "splash") EXPECT_EQ(lightElsewhere, 0);
        else EXPECT_GT(lightElsewhere, 500); // the cover's two lines and "ready!" at the top left
    }
}

TEST(EndToEnd, BadInputGetsAClearMessageAndExitCodeTwo)
{
    test_support::TempDir tmp;
    const std::string prefs = " --prefs " + quoted(tmp / "p.db");
    // The fault is on the second line, so the expected bad.zs:2 proves that lines are counted from
    // 1 and not merely reported as the first.
    test_support::writeBytes(tmp / "bad.zs", "wait 0.1\nclick here\n");
    struct Case {
        std::string args, says;
    } cases[] = {
        {"--headless --scene nowhere" + prefs, "unknown scene \"nowhere\""},
        {"--headless --fly" + prefs, "unknown option \"--fly\""},
        {"--headless --size 12" + prefs, "--size"},
        {"--headless --script " + quoted(tmp / "bad.zs") + prefs, "bad.zs:2: usage: click X Y"},
        {"--headless --script " + quoted(tmp / "missing.zs") + prefs, "cannot read the script"},
        {"prefs set" + prefs + " tris_current int lots", "lots"},
    };
    for (const auto& c : cases) {
        Outcome r = zolt(c.args, tmp);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
    }
}

TEST(EndToEnd, AMalformedSceneFileStopsTheGameWithItsNameAndPlace)
{
    test_support::TempDir tmp;
    // The assets are copied so that menu.json can be spoiled again and again without touching the
    // source tree. ZOLT_ASSETS points each launch at the copy.
    std::filesystem::copy(std::string(ZOLT_SOURCE_DIR) + "/assets", tmp / "assets",
                          std::filesystem::copy_options::recursive);
    test_support::writeBytes(tmp / "assets/scenes/menu.json",
                             "{\"objects\": [{\"name\": \"x\", \"components\": [{\"type\": \"Nope\"}]}]}");
    Outcome r = zolt("--headless --seconds 3 --prefs " + quoted(tmp / "p.db"), tmp, "ZOLT_ASSETS=" + quoted(tmp / "assets"));
    EXPECT_EQ(r.code, 1);
    // The place is a path counted from 0: the first component of the first object.
    EXPECT_NE(r.err.find("menu.json: /objects/0/components/0: unknown component type \"Nope\""), std::string::npos)
        << r.err;

    test_support::writeBytes(tmp / "assets/scenes/menu.json", "{\"objects\": [\n  {\"name\": \"x\",\n}]}");
    r = zolt("--headless --seconds 3 --prefs " + quoted(tmp / "p.db"), tmp, "ZOLT_ASSETS=" + quoted(tmp / "assets"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("menu.json:3:"), std::string::npos) << r.err;

    // Once an uncaught exception and an abort; a map far too large once took a minute to load.
    struct Bad {
        // In the first row 1e400 is well-formed JSON but beyond a double, whose limit is near
        // 1.8e308. It starts at column 28, counted from 1.
        const char* json;
        const char* says;
    } bad[] = {
        {"{\"objects\": [{\"position\": [1e400, 0, 0]}]}", "menu.json:1:28: the number 1e400 is out of range"},
        {"{\"objects\": [{\"name\": \"floor\", \"components\": [{\"type\": \"BoxCollider\", \"size\": [3000, 1, 3000]}]}]}",
         "menu.json: the solid ground spans 3000 m along x"},
    };
    for (const auto& b : bad) {
        test_support::writeBytes(tmp / "assets/scenes/menu.json", b.json);
        r = zolt("--headless --seconds 3 --prefs " + quoted(tmp / "p.db"), tmp, "ZOLT_ASSETS=" + quoted(tmp / "assets"));
        EXPECT_EQ(r.code, 1) << b.json;
        EXPECT_NE(r.err.find(b.says), std::string::npos) << r.err;
    }
}

TEST(EndToEnd, AFailedExpectationNamesTheLineAndWhatWasSeen)
{
    test_support::TempDir tmp;
    // The script itself is well formed, so this is code 1 and not 2. A new prefs file holds 4000,
    // which makes the expectation of 5 fail for certain.
    test_support::writeBytes(tmp / "fail.zs", "wait 0.2\nexpect field tris_current 5\n");
    Outcome r = zolt("--headless --prefs " + quoted(tmp / "p.db") + " --script " + quoted(tmp / "fail.zs"), tmp);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("fail.zs:2: failed: expect field tris_current 5"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("tris_current = 4000"), std::string::npos) << r.err;
}

// The controls through the real program and its script feeds, in a battle scene with no vehicle yet.
#include <gtest/gtest.h>

#include "tests/support/run_zolt.hpp"

using test_support::quoted;

TEST(BattleControlsEndToEnd, KeysGamepadAndFingerReachTheInputState)
{
    test_support::TempDir tmp;
    const auto script = std::filesystem::path(ZOLT_SOURCE_DIR) / "tests/e2e/battle_controls.zs";
    const auto r = test_support::zolt("--headless --prefs " + quoted(tmp / "p.db") + " --scene TDM_mars --script " +
                                          quoted(script),
                                      tmp);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
}

// A headless battle resized halfway: the dump shows the new screen, the controls answer where they
// are drawn for it, and the screenshot is taken at its size; a resize line with no sense is refused.
TEST(BattleControlsEndToEnd, AScreenResizedMidBattleKeepsItsControlsWithinReach)
{
    test_support::TempDir tmp;
    const auto script = std::filesystem::path(ZOLT_SOURCE_DIR) / "tests/e2e/battle_resized.zs";
    const auto r = test_support::zolt("--headless --prefs " + quoted(tmp / "p.db") + " --scene TDM_mars --size 1280x720 --script " +
                                          quoted(script) + " --screenshot-dir " + quoted(tmp / "shots"),
                                      tmp, "SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DISABLE=true");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\"screen\":[960,540]"), std::string::npos) << r.out.substr(0, 300);
    // A PNG's width and height stand big-endian at bytes 16 and 20.
    const std::string png = test_support::readBytes(tmp / "shots" / "resized.png");
    ASSERT_GE(png.size(), 24u);
    const auto word = [&](size_t at) {
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
               (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(word(16), 960u);
    EXPECT_EQ(word(20), 540u);

    for (const char* bad : {"resize 960\n", "resize 10 540\n", "resize 960.5 540\n", "resize 960 99999\n"}) {
        test_support::writeBytes(tmp / "bad.zs", bad);
        const auto refused = test_support::zolt("--headless --prefs " + quoted(tmp / "p.db") + " --script " + quoted(tmp / "bad.zs"), tmp);
        EXPECT_EQ(refused.code, 2) << bad;
        EXPECT_NE(refused.err.find("usage: resize WIDTH HEIGHT"), std::string::npos) << bad << refused.err;
    }
}

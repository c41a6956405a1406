// A new player's whole first session through the real program, headless with the autopilot in
// the battles, and the launch after it: every payout adds what its screen showed, every purchase
// takes its price, and the store and the next launch hold all of it.
#include <gtest/gtest.h>

#include "tests/play/session.hpp"
#include "tests/support/run_zolt.hpp"

using namespace session;

namespace {

// Seconds since midnight of a clock text "YYYY-MM-DDTHH:MM:SS…".
int secondsOfDay(const std::string& t)
{
    return std::stoi(t.substr(11, 2)) * 3600 + std::stoi(t.substr(14, 2)) * 60 + std::stoi(t.substr(17, 2));
}

std::string waitText(int s)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return text;
}

} // namespace

TEST(Playthrough, ANewPlayersFirstSessionIsAllThereAtTheNextLaunch)
{
    test_support::TempDir tmp;
    const auto prefs = tmp / "prefs.db";
    const Launched first = launch(playthroughArgs(prefs), tmp.path(), {}, {"TZ=UTC0"});
    ASSERT_FALSE(first.hung) << first.err;
    ASSERT_EQ(first.code, 0) << failedStep(e2e("playthrough.zs"), first.err);

    const auto all = dumps(first.out);
    const auto done = settledDumps(first.out);
    ASSERT_EQ(done.size(), 16u) << first.out;

    // Each battle's reward screen: the total shown is what is paid, and the box after it adds
    // to it (triangles, hexes or a vehicle) without taking anything away.
    int battles = 0;
    for (size_t i = 0; i + 3 < all.size(); ++i) {
        if (all[i]["scene"] != "postRun" || all[i + 1]["scene"] != "RRG") continue;
        SCOPED_TRACE("battle " + std::to_string(++battles));
        // Counted on the reward screen; paid by its "...to continue"; the box before and after its taps.
        const auto &counted = all[i], &paid = all[i + 1], &box = all[i + 2], &menu = all[i + 3];
        ASSERT_TRUE(shows(counted, "...to continue"));
        const int total = std::stoi(after(counted, "   total"));
        EXPECT_GT(total, 0);
        EXPECT_EQ(number(paid, "tris_current"), number(counted, "tris_current") + total);
        EXPECT_EQ(number(box, "tris_current"), number(paid, "tris_current")) << "paid once, as it leaves";
        ASSERT_EQ(menu["scene"], "menu");
        EXPECT_GE(number(menu, "tris_current"), number(box, "tris_current"));
        EXPECT_GE(number(menu, "hexes_current"), number(box, "hexes_current"));
        EXPECT_TRUE(shows(menu, menu["fields"]["tris_current"])) << "the garage shows the new balance";
    }
    EXPECT_EQ(battles, 3);

    // The purchase takes the tier's price, and the wins of the battles are counted.
    int purchases = 0;
    for (size_t i = 1; i < done.size(); ++i) {
        if (done[i]["fields"]["player_tier2Owned"] == done[i - 1]["fields"]["player_tier2Owned"]) continue;
        ++purchases;
        EXPECT_EQ(number(done[i], "tris_current"), number(done[i - 1], "tris_current") - 6000);
    }
    EXPECT_EQ(purchases, 1);
    // The wins are counted by the team played: every battle's end screen says how it went.
    int redWins = 0, blueWins = 0, ends = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i]["scene"] != "postRun" || (i > 0 && all[i - 1]["scene"] == "postRun")) continue;
        const bool won = shows(all[i], "VICTORY");
        ASSERT_TRUE(won || shows(all[i], "DEFEAT")) << all[i]["texts"].dump();
        ++ends;
        if (won) ++(all[i]["fields"]["playerTeam"] == "1" ? redWins : blueWins);
    }
    EXPECT_EQ(ends, 3);
    const auto& last = done.back();
    EXPECT_EQ(number(last, "winsWithRed"), redWins);
    EXPECT_EQ(number(last, "winsWithBlu"), blueWins);

    // The free reward was taken at the game's clock and comes back an hour and a half later.
    const auto& taken = done[done.size() - 2];
    ASSERT_TRUE(taken.contains("clock"));
    const std::string due = last["fields"]["nextFreeReward"];
    EXPECT_NEAR(secondsOfDay(due), secondsOfDay(taken["clock"]) + 5400, 1) << due;

    // The store holds the last state the session showed, key by key.
    const auto store = test_support::zolt("prefs dump --prefs " + test_support::quoted(prefs), tmp);
    ASSERT_EQ(store.code, 0) << store.err;
    for (const char* key : {"tris_current", "hexes_current", "winsWithRed", "winsWithBlu", "playerVehicle",
                            "nextFreeReward", "playerTeam", "game_diff", "game_dif_counter"})
        EXPECT_EQ(stored(store.out, key), last["fields"][key]) << key;
    EXPECT_EQ(stored(store.out, "player_tier2Owned0"), "2");
    EXPECT_EQ(stored(store.out, "volMus"), "0");
    EXPECT_EQ(stored(store.out, "camShake"), "0");
    EXPECT_EQ(stored(store.out, "firstRun"), "1");

    // The next launch, half an hour later, finds all of it and shows the time left.
    const Launched second = launch({"--headless", "--prefs", prefs.string(), "--seed", "4", "--clock",
                               "2026-12-24T10:30:00+00:00", "--script", e2e("playthrough_again.zs")},
                              tmp.path(), {}, {"TZ=UTC0"});
    ASSERT_EQ(second.code, 0) << failedStep(e2e("playthrough_again.zs"), second.err);
    const auto again = dumps(second.out);
    ASSERT_EQ(again.size(), 2u) << second.out;
    EXPECT_EQ(difference(saved(last), saved(again[0])), "");
    EXPECT_EQ(difference(saved(last), saved(again[1])), "");
    const int left = secondsOfDay(due) - secondsOfDay(again[0]["clock"]);
    EXPECT_TRUE(shows(again[0], "in: " + waitText(left))) << "the free reward's countdown " << waitText(left) << " in "
                                                 << again[0]["texts"].dump();
}

// The rules of the title bar's clock, the store page's hidden slide, the options' steps and the
// first-run tutorial, as tables.
#include <gtest/gtest.h>

#include <vector>

#include "menus/first_run_rules.hpp"
#include "menus/free_reward.hpp"
#include "menus/menu_shop.hpp"
#include "menus/options_rules.hpp"

namespace {

// Checks the menu's rules as plain functions: each test passes in the state and the moment and
// looks only at what comes back, so no engine, store or running clock takes part. The free reward
// tests measure everything from this one fixed instant, turning offsets in seconds into stored
// texts that the rules then parse. The other tests walk tables of inputs, or feed a result back in
// as the next input where a run of steps matters.
const engine::TimePoint kNow = *engine::LocalClock::parse("2026-12-24T08:30:55+00:00");

// Goes through the clock's own format, so the tables hold the kind of text that check has to
// parse. A negative offset gives a time already past.
std::string in(long long seconds) { return engine::LocalClock::format(kNow + std::chrono::seconds(seconds)); }

} // namespace

TEST(FreeReward, WhatTheStoredTimeMeans)
{
    struct Case {
        const char* name;
        std::string stored;
        bool available, countDown;
        std::string timeLeft;
        // True when check must hand back a new text to store in place of the old one.
        bool rewritten;
    };
    // Text that can't be parsed counts as due, so a damaged save can't block the reward. A time
    // more than 5400 seconds ahead is cut to the full wait: 89400 seconds ahead shows 01:30:00,
    // not a day and more.
    const std::vector<Case> cases = {
        {"never taken", "", true, false, "", false},
        {"1:29:05 to go", in(5345), false, true, "01:29:05", false},
        {"the whole wait", in(5400), false, true, "01:30:00", false},
        {"one second to go", in(1), false, true, "00:00:01", false},
        {"due this second", in(0), true, false, "", false},
        {"long past", in(-86400), true, false, "", false},
        // Another zone's offset names the same instant.
        {"due in an hour, written in another zone", "2026-12-24T10:30:55+01:00", false, true, "01:00:00", false},
        // The player set the clock back a day: the wait is 1.5 hours from now, and stays so.
        {"clock set back", in(86400 + 3000), false, true, "01:30:00", true},
        {"one second past", in(-1), true, false, "", false},
        {"damaged text", "tomorrow-ish", true, false, "", false},
        {"words", "yesterday at noon", true, false, "", false},
        {"a date without a time", "2026-12-24", true, false, "", false},
        {"the number of a foreign save", "1766565055", true, false, "", false},
    };
    for (const Case& c : cases) {
        const free_reward::Check r = free_reward::check(c.stored, kNow);
        EXPECT_EQ(r.available, c.available) << c.name;
        EXPECT_EQ(r.countDown, c.countDown) << c.name;
        EXPECT_EQ(r.timeLeft, c.timeLeft) << c.name;
        EXPECT_EQ(r.rewrite.has_value(), c.rewritten) << c.name;
        // The two flags must differ, so exactly one of them is set for whatever text was stored.
        EXPECT_NE(r.available, r.countDown) << c.name << ": offered and counting down at once";
    }
}

TEST(FreeReward, APulledInWaitEndsOnTime)
{
    const free_reward::Check back = free_reward::check(in(86400), kNow);
    // Has to stop the test here, since the next lines dereference the optional.
    ASSERT_TRUE(back.rewrite);
    EXPECT_EQ(*back.rewrite, free_reward::takenAt(kNow));
    // The rewritten text is a fixed end time, so the wait runs out: at 5399 seconds one is still
    // left, at 5400 the reward is due.
    EXPECT_TRUE(free_reward::check(*back.rewrite, kNow + std::chrono::seconds(5400)).available);
    EXPECT_FALSE(free_reward::check(*back.rewrite, kNow + std::chrono::seconds(5399)).available);
}

TEST(FreeReward, TakingItStoresTheTimeAnHourAndAHalfOn)
{
    const std::string stored = free_reward::takenAt(kNow);
    ASSERT_TRUE(engine::LocalClock::parse(stored));
    EXPECT_EQ((*engine::LocalClock::parse(stored) - kNow).count(), 5400);
    EXPECT_EQ(free_reward::check(stored, kNow).timeLeft, "01:30:00");
}

TEST(FreeReward, WaitText)
{
    // 5345 is 1 hour (3600), 29 minutes (1740) and 5 seconds. A negative wait shows as zero.
    const std::pair<long long, const char*> cases[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {60, "00:01:00"}, {3599, "00:59:59"}, {5345, "01:29:05"},
        {36000, "10:00:00"}, {-5, "00:00:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(free_reward::waitText(seconds), text) << seconds;
}

TEST(StoreRules, FourFingersSlidFromLeftToRight)
{
    constexpr int half = 640;
    struct Case {
        const char* name;
        int stage;
        std::vector<float> xs;
        ShopCheat next;
    };
    // Each row is a single step, with the stage passed in. The middle, 640, counts as left when
    // starting and as right when arriving. Any count other than four drops back to stage 0.
    const std::vector<Case> cases = {
        {"four on the left", 0, {10, 200, 400, 640}, {1, false}},
        {"four, one on the right", 0, {10, 200, 400, 641}, {0, false}},
        {"three on the left", 0, {10, 200, 400}, {0, false}},
        {"four put down on the right", 0, {700, 800, 900, 1000}, {0, false}},
        {"sliding across", 1, {500, 600, 700, 800}, {1, false}},
        {"arrived on the right", 1, {640, 700, 900, 1200}, {0, true}},
        {"a finger lifted on the way", 1, {500, 600, 700}, {0, false}},
        {"a finger added on the way", 1, {500, 600, 700, 800, 900}, {0, false}},
        {"all lifted", 1, {}, {0, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(shopCheatStep(c.stage, c.xs, half), c.next) << c.name;
}

TEST(Options, ControlSizeSteps)
{
    struct Case {
        float size;
        const char* caption;
        float down, up;
    };
    const Case cases[] = {
        {0.3f, "1/5", 0.3f, 0.35f},   {0.35f, "2/5", 0.3f, 0.4f},  {0.4f, "3/5", 0.35f, 0.45f},
        {0.45f, "4/5", 0.4f, 0.5f},   {0.5f, "5/5", 0.45f, 0.5f},
        // A size no button writes shows as the largest and stays.
        {0.42f, "5/5", 0.42f, 0.42f}, {0.0f, "5/5", 0.0f, 0.0f},   {0.30001f, "5/5", 0.30001f, 0.30001f},
    };
    // The floats are compared exactly, so a step must return the very value the table lists; even
    // 0.30001f is no known size and stays put.
    for (const Case& c : cases) {
        EXPECT_EQ(options_rules::sizeCaption(c.size), c.caption) << c.size;
        EXPECT_EQ(options_rules::sizeDown(c.size), c.down) << c.size;
        EXPECT_EQ(options_rules::sizeUp(c.size), c.up) << c.size;
    }
    float size = 0.3f;
    // Four steps reach 0.5 and the fifth must stay there.
    for (int i = 0; i < 5; ++i) size = options_rules::sizeUp(size);
    EXPECT_EQ(size, 0.5f);
}

TEST(Options, OpacitySteps)
{
    float alpha = 1.0f;
    EXPECT_EQ(options_rules::opacityUp(alpha), 1.0f);
    EXPECT_EQ(options_rules::opacityCaption(alpha), "100%");
    const char* shown[] = {"80%", "60%", "40%", "20%", "0%"};
    for (const char* text : shown) {
        // Each result feeds the next step, so rounding error could build up; the last one must
        // still not fall below zero.
        alpha = options_rules::opacityDown(alpha);
        EXPECT_EQ(options_rules::opacityCaption(alpha), text);
        EXPECT_GE(alpha, 0.0f);
    }
    EXPECT_EQ(options_rules::opacityDown(alpha), 0.0f);
    // A step up from between the usual values stops at full, and 55.5 percent is rounded up, not
    // cut to 55.
    EXPECT_EQ(options_rules::opacityUp(0.9f), 1.0f);
    EXPECT_EQ(options_rules::opacityCaption(0.555f), "56%");
}

TEST(FirstRunRules, WhenTheTutorialRuns)
{
    struct Case {
        double marker;
        const char* vehicle;
        bool runs;
    };
    // Either a zero marker or an empty vehicle is enough to run it. Any other marker, such as 7,
    // counts like 1.
    const Case cases[] = {{0, "", true}, {0, "t1", true}, {1, "", true}, {1, "t1", false}, {7, "tn3", false}};
    for (const Case& c : cases) EXPECT_EQ(first_run::mustRun(c.marker, c.vehicle), c.runs) << c.marker << c.vehicle;
}

TEST(FirstRunRules, EachPageShowsItsPictureAndCallouts)
{
    EXPECT_EQ(first_run::pictureFor("t1"), "gui/first/tank");
    EXPECT_EQ(first_run::pictureFor("h1"), "gui/first/hover");
    EXPECT_EQ(first_run::pictureFor("tn3"), "");
    // Keeps the order of callouts(), which the vector comparisons below also check: a page's own
    // captions first, then the shared ones.
    auto texts = [](const std::string& vehicle) {
        std::vector<std::string> t;
        for (const auto& c : first_run::callouts())
            if (first_run::showsOn(c, vehicle)) t.push_back(c.text);
        return t;
    };
    const std::vector<std::string> both = {"use mod", "fire", "player armor", "targetted enemy's armor",
                                           "targetted enemy", "score"};
    std::vector<std::string> tank = {"accelerate and turn", "turret control"}, hover = {"movement", "turn"};
    tank.insert(tank.end(), both.begin(), both.end());
    hover.insert(hover.end(), both.begin(), both.end());
    EXPECT_EQ(texts("t1"), tank);
    EXPECT_EQ(texts("h1"), hover);
    EXPECT_TRUE(texts("").empty());
    EXPECT_TRUE(texts("tn3").empty());
}

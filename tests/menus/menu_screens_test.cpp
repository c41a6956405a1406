// The options screen, the title bar's countdown, the currency bar and the store page in the real
// menu scene, driven by taps, keys, fingers and the game's clock.
#include "tests/menus/menu_fixture.hpp"

#include "menus/garage_link.hpp"
#include "menus/menu_main.hpp"
#include "menus/menu_options.hpp"
#include "menus/menu_shop.hpp"
#include "menus/topzone.hpp"

using garage_link::kMainScreen;
using garage_link::kOptions;

// Works on a game that has been saved once before the scene opens, so the store holds known values
// (control size 0.3 among them) that the tests can compare with what the screen changes.
// saveALLtheThings() must therefore come before open().
class OptionsScreen : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        played();
        Zolt::saveALLtheThings();
        open();
        enter();
    }
    // What the main screen's "options" button does.
    void enter()
    {
        // Sets the situation and the title directly instead of pressing the button. The frame that
        // follows makes the screen draw, since the tests look only at what the last frame drew.
        garage_link::setSituation(rig(), kOptions);
        rig().getComponent<topzone>()->title = "options";
        frames(1);
    }
    menu_options& options() { return *rig().getComponent<menu_options>(); }
    std::optional<engine::GuiRecord> sample() const { return control("sample", engine::GuiRecord::Box); }
};

TEST_F(OptionsScreen, SizeAndOpacityStepWithALivePreview)
{
    for (const char* t : {"music", "camera shake", "player team", "control size", "control opacity", "1/5", "100%"})
        EXPECT_TRUE(shows(t)) << t;
    ASSERT_TRUE(sample());
    // The sample's box is recorded even while it is invisible, so a hidden sample is told by its
    // alpha and not by a missing record.
    EXPECT_EQ(sample()->alpha, 0.f) << "the sample is hidden until a change";

    // The fifth press shows that the size stops at the top. Each step adds 0.05: from 0.3 at
    // "1/5", four steps give 0.5 at "5/5", and the last press changes nothing.
    const char* sizes[] = {"2/5", "3/5", "4/5", "5/5", "5/5"};
    for (const char* caption : sizes) {
        // Both rows have a "+" and a "-", so the second argument picks the row: 0 is the size, 1
        // the opacity.
        press("+", 0);
        EXPECT_TRUE(shows(caption)) << caption;
    }
    EXPECT_EQ(Zolt::controllerSize, 0.5f);
    // The sample: the stick at the chosen size where battle draws it, at the chosen opacity.
    ASSERT_TRUE(sample());
    EXPECT_FLOAT_EQ(sample()->alpha, 1.f);
    // The size is a share of the screen's height: 0.5 * 720 = 360. The sample sits 24 from the
    // left edge and 48 above the bottom, so its top is at 720 - 360 - 48 = 312.
    EXPECT_EQ(sample()->rect.width, 360.f);
    EXPECT_EQ(sample()->rect.x, 24.f);
    EXPECT_EQ(sample()->rect.y, 720.f - 360.f - 48.f);

    press("-", 1);
    EXPECT_TRUE(shows("80%"));
    EXPECT_FLOAT_EQ(rig().getComponent<menu_main>()->controlerAlphaTest, 0.8f);
    // A second after the last press the sample fades out over the following frames.
    run(0.9);
    // 0.9 s after the press the sample is still at the full chosen opacity; 0.5 s later, 1.4 s in
    // all, it must be gone.
    EXPECT_FLOAT_EQ(sample()->alpha, 0.8f);
    run(0.5);
    EXPECT_LE(sample()->alpha, 0.f);
    // One press more than needed: 80% falls by 20 to 60, 40, 20 and 0, and the fifth press stays
    // at 0%. The "+" after it must give 20% at once, which shows that no step below zero was
    // counted.
    for (int i = 0; i < 5; ++i) press("-", 1);
    EXPECT_TRUE(shows("0%"));
    press("+", 1);
    EXPECT_TRUE(shows("20%"));
    EXPECT_EQ(store->getFloat("controllerSize"), 0.3f) << "nothing reaches the store before OK";
}

TEST_F(OptionsScreen, TogglesFlipTheirValues)
{
    // The switches are tapped by place, because their captions change with the value. The layout's
    // unit is a tenth of the height, 72, and rows are counted from the middle of the screen: dy -2
    // is y 256 (music), -1 is 328 (camera shake) and 0 is 400 (team).
    const auto at = [&](float dy) { return engine::Vec2(640 + 7.2f + 72, 360 + dy * 72 + 40); };
    tap(at(-2));
    EXPECT_FALSE(Zolt::volMus);
    tap(at(-2));
    EXPECT_TRUE(Zolt::volMus);
    tap(at(-1));
    EXPECT_FALSE(Zolt::camShake);
    tap(at(0));
    EXPECT_EQ(Zolt::playerTeam, 2);
    tap(at(0));
    EXPECT_EQ(Zolt::playerTeam, 1);
}

TEST_F(OptionsScreen, OkAndEscapeBothSaveAndGoBack)
{
    // The second pass starts from what the first one saved, so both values change again: the size
    // goes from 0.35 to 0.4 and the shake flips back. A store left as the first pass wrote it
    // would fail the second.
    for (bool escape : {false, true}) {
        press("+", 0);
        tap({640 + 7.2f + 72, 360 - 1 * 72 + 40}); // camera shake
        const float size = Zolt::controllerSize;
        if (escape) {
            // Down in one frame and up in the next, so that the key is not still held when the
            // screen is entered again.
            frames(1, [](engine::Input& in) { in.keyEvent("Escape", true); });
            frames(1, [](engine::Input& in) { in.keyEvent("Escape", false); });
        } else {
            press("OK");
        }
        EXPECT_EQ(garage_link::situation(rig()), kMainScreen) << escape;
        EXPECT_EQ(rig().getComponent<topzone>()->title, "free random reward") << escape;
        EXPECT_FALSE(store->hasPendingWrites()) << escape;
        EXPECT_EQ(store->getFloat("controllerSize"), size) << escape;
        EXPECT_EQ(store->getInt("camShake"), Zolt::camShake ? 1 : 0) << escape;
        EXPECT_FALSE(shows("control size")) << escape;
        // Escape rests for a while after it has been taken. Without this wait the next pass could
        // press it too early and stay on the options.
        run(1);
        enter();
    }
}

TEST_F(OptionsScreen, AHeldEscapeLeavesOnceAndRestsBeforeTheNextBack)
{
    // The key is never released in this test, so each later step back comes from the same press.
    frames(1, [](engine::Input& in) { in.keyEvent("Escape", true); });
    EXPECT_EQ(garage_link::situation(rig()), kMainScreen);
    enter();
    // The rest ends somewhere between 0.5 s and 0.9 s after the first step back: at 0.5 s the
    // options are still open, and 0.4 s later the held key has left them.
    run(0.5); // still held
    EXPECT_EQ(garage_link::situation(rig()), kOptions);
    run(0.4);
    EXPECT_EQ(garage_link::situation(rig()), kMainScreen);
}

class Bars : public MenuFixture {
protected:
    // Takes the stored time as text, so that a test can also pass one that is no time at all. It
    // is set before open(), so the scene starts with it, and the short run lets the bar show its
    // first countdown.
    void at(const std::string& stored)
    {
        played();
        Zolt::nextFreeReward = stored;
        open();
        run(0.2);
    }
    std::string after(long long seconds) const
    {
        // Counts from kStart, not from the clock's present time, so a test can work out the same
        // moment again later. The result is in the clock's own text form, the one the stored value
        // uses.
        return engine::LocalClock::format(*engine::LocalClock::parse(kStart) + std::chrono::seconds(seconds));
    }
};

TEST_F(Bars, TheTitleBarCountsTheFreeRewardDown)
{
    at(after(5345));
    EXPECT_TRUE(shows("free random reward"));
    // 5345 s is 3600 + 29 * 60 + 5, so 01:29:05; the 0.2 s already run do not change the text yet.
    EXPECT_TRUE(shows("in: 01:29:05"));
    run(1);
    EXPECT_TRUE(shows("in: 01:29:04"));
    // Jumps almost to the end: 0.2 + 1 + 5343 + 1 = 5345.2 s, just past the 5345 s of the wait.
    // The line must then vanish altogether and not stop at zero.
    eng->clock().advance(5343);
    run(1);
    EXPECT_FALSE(shows("in: 00:00:00"));
    for (const auto& t : eng->gui().texts()) EXPECT_FALSE(t.starts_with("in: ")) << t;
}

TEST_F(Bars, AStoredTimeThatCannotBeTrustedNeverLocksTheRewardAway)
{
    at("next tuesday");
    for (const auto& t : eng->gui().texts()) EXPECT_FALSE(t.starts_with("in: ")) << t;
    // A text that cannot be read as a time shows no wait and is left as it was, not overwritten.
    EXPECT_EQ(Zolt::nextFreeReward, "next tuesday");

    make(1280, 720);
    // Ten hours are 36000 s, more than the longest wait of 5400 s. The wait is cut to 01:30:00 and
    // the shorter time is written back, so the reward is due 5400 s after kStart.
    at(after(10 * 3600)); // the clock was set back by ten hours
    EXPECT_TRUE(shows("in: 01:30:00"));
    EXPECT_EQ(Zolt::nextFreeReward, after(5400));
    eng->clock().advance(5400);
    run(1.1);
    for (const auto& t : eng->gui().texts()) EXPECT_FALSE(t.starts_with("in: ")) << t;
}

TEST_F(Bars, OtherTitlesShowNoCountdown)
{
    at(after(600));
    // 600 s are still to wait, so only the changed title can be what hides the countdown.
    rig().getComponent<topzone>()->title = "options";
    run(1.1);
    EXPECT_TRUE(shows("options"));
    for (const auto& t : eng->gui().texts()) EXPECT_FALSE(t.starts_with("in: ")) << t;
}

TEST_F(Bars, TheCurrencyBarShowsBothCurrenciesAtTheTopRight)
{
    Zolt::tris_current = 12345;
    Zolt::hexes_current = 67;
    at("");
    const auto tris = control("12345", engine::GuiRecord::Label), hexes = control("67", engine::GuiRecord::Label);
    ASSERT_TRUE(tris);
    ASSERT_TRUE(hexes);
    // In units of 72 the labels start 2.1 and 4.1 units from the right edge: 1280 - 151.2 = 1128.8
    // and 1280 - 295.2 = 984.8.
    EXPECT_FLOAT_EQ(tris->rect.x, 1280 - 2.1f * 72);
    EXPECT_FLOAT_EQ(hexes->rect.x, 1280 - 4.1f * 72);
    EXPECT_FLOAT_EQ(tris->rect.height, 0.6f * 72);
    EXPECT_EQ(tris->fontSize, 36);
    int pictures = 0;
    // Counts only records with an image in the top row, right of 1280 - 338.4 = 941.6, so the
    // labels beside the icons do not count.
    for (const auto& r : eng->gui().records())
        if (r.image && r.rect.y == 0 && r.rect.x > 1280 - 4.7f * 72) ++pictures;
    EXPECT_EQ(pictures, 2) << "the triangle and the hex";
}

class StorePage : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        played();
        open();
        press("store");
    }
    // Puts all four fingers into the same frame, 20 apart across and 40 apart down. The ids 1 to 4
    // stay the same through every phase, which is what joins the phases into one gesture.
    void fingers(engine::Touch::Phase phase, float x)
    {
        frames(1, [&](engine::Input& in) {
            for (int f = 0; f < 4; ++f) in.touchEvent(f + 1, phase, x + 20 * f, 300 + 40 * f);
        });
    }
    // One whole gesture, a frame for each step: down at the start, moves of 100, a last move that
    // lands exactly on the end, then up. The two extra frames give the page time to act before the
    // count is read.
    void slide(float from, float to)
    {
        fingers(engine::Touch::Phase::Began, from);
        for (float x = from; x <= to; x += 100) fingers(engine::Touch::Phase::Moved, x);
        fingers(engine::Touch::Phase::Moved, to);
        fingers(engine::Touch::Phase::Ended, to);
        frames(2);
    }
};

TEST_F(StorePage, ShowsTheNoteAndGoesBack)
{
    EXPECT_TRUE(shows("Hi there"));
    EXPECT_TRUE(shows("thanks for playing!"));
    EXPECT_FALSE(shows("free random reward")) << "the title bar is off under the page";
    const auto note = control("made by a tiny independent team :)\nthanks for playing!", engine::GuiRecord::Box);
    ASSERT_TRUE(note);
    EXPECT_FLOAT_EQ(note->alpha, 0.9f);
    // 2 * 72 + 1.4 * 72 * 4 = 547.2.
    EXPECT_FLOAT_EQ(note->rect.y, 2 * 72 + 1.4f * 72 * 4);
    // The page stands in for the garage: the title bar, the garage and the showroom are off.
    for (const char* covered : {"topzone", "menu_main", "camera_placement_main"})
        EXPECT_FALSE(rig().getComponent(covered)->enabled()) << covered;
    EXPECT_FALSE(shows("exit")) << "the garage draws nothing under the page";
    // Closing must switch the page off and all three covered components on again; one left off
    // would leave part of the garage dead.
    press("back");
    EXPECT_FALSE(rig().getComponent<menu_shop>()->enabled());
    for (const char* covered : {"topzone", "menu_main", "camera_placement_main"})
        EXPECT_TRUE(rig().getComponent(covered)->enabled()) << covered;
    EXPECT_TRUE(shows("exit"));
    EXPECT_TRUE(shows("free random reward"));
    EXPECT_FALSE(shows("Hi there"));
}

TEST_F(StorePage, FourFingersSlidLeftToRightGrantAHexEachTime)
{
    const int before = Zolt::hexes_current;
    slide(100, 900);
    EXPECT_EQ(Zolt::hexes_current, before + 1);
    // A second slide right after the first shows that lifting the fingers makes the gesture ready
    // again.
    slide(100, 900);
    EXPECT_EQ(Zolt::hexes_current, before + 2);
    // 700 lies beyond the middle, 640, so this slide grants nothing although it also goes left to
    // right.
    slide(700, 1000); // put down on the right half
    EXPECT_EQ(Zolt::hexes_current, before + 2);
}

// InputMain in a running engine: fingers, keys, gamepad and mouse all fill the same input fields
// of Zolt, as level values; the pause gates what a finger and Escape reach; the team picks the
// pictures; the drawing follows the show flags; the near-ready click sounds once per countdown.
#include "controls/input_main.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "assets/control_pictures.hpp"
#include "controls/controls_components.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"
#include "tests/support/engine_fixture.hpp"

using engine::Input;
using Phase = engine::Touch::Phase;

namespace {

// The scene that load() brings up. Both teams' pictures are named here because InputMain chooses
// between them at run time, and TheTeamPicksThePicturesOnTheFirstFrame looks the same "gui/..."
// names up again to compare.
const char* kScene = R"({"objects": [
  {"name": "Camera_unit", "children": [{"name": "Main Camera", "tag": "MainCamera",
    "components": [{"type": "Camera"}, {"type": "AudioSource"}]}]},
  {"name": "InputMain", "components": [{"type": "InputMain", "noBtn": "gui/noBtn",
    "red_DpadTex": "gui/red_DpadTex", "red_RPad": "gui/red_RPad", "red_FireBtn": "gui/red_FireBtn",
    "red_SpecBtn": "gui/red_SpecBtn", "blu_DpadTex": "gui/blu_DpadTex", "blu_RPad": "gui/blu_RPad",
    "blu_FireBtn": "gui/blu_FireBtn", "blu_SpecBtn": "gui/blu_SpecBtn" }]}
]})";

// A snapshot of the input fields whose defaults are the state at rest. Idle is -1 for left,
// because 0 already means forward, while right rests at 0 and goes to 1 or -1. Comparing whole
// snapshots makes a test fail on a field that should not have moved, as well as on one that
// should.
struct Fields {
    int left = -1, right = 0;
    bool fire = false, special = false, pause = false;
    bool operator==(const Fields&) const = default;
};

// GoogleTest prints a failed comparison through this, so the message shows field names instead of
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Fields& f)
{
    return os << "{left " << f.left << ", right " << f.right << ", fire " << f.fire << ", special " << f.special
              << ", pause " << f.pause << "}";
}

// The values fill Fields by position, so they must keep its order of declaration: two swapped
// bools would still compile.
Fields read()
{
    return {Zolt::InputLeft, Zolt::InputRight, Zolt::InputFire, Zolt::InputSpecial, Zolt::InputPause};
}

// Runs InputMain in a real engine and reads the result from Zolt's static fields. Those fields
// outlive the engine, so they are reset before and after each test. The usual order is to change
// Zolt, call load(), then feed events through step() and look at read() or drawnAt().
class InputMainTest : public EngineFixture {
protected:
    void SetUp() override
    {
        // The base goes first, since the lines below use its engine. The component type and the
        // pictures must be known before a test loads the scene that names them.
        EngineFixture::SetUp();
        Zolt::resetToDefaults();
        registerControlsComponents(eng->registry());
        addControlPictures(eng->resources());
        writeScene("battle", kScene);
        // A living player with a loaded gun and two shields in stock.
        Zolt::isPlayerAlive = true;
        // These come after resetToDefaults(), which would undo them.
        Zolt::InputShowFire = true;
        // The equipped number counts from one: 2 refers to the second entry of the stock below,
        // which holds two. The drawing test relies on this when it expects the text "2".
        Zolt::playerSpecialEquipped = 2;
        Zolt::playerSpecialInventory = {0, 2, 0, 0};
    }
    void TearDown() override
    {
        Zolt::resetToDefaults();
        EngineFixture::TearDown();
    }
    // Tests call this after any settings that must hold on the first frame, such as the team. The
    // one step lets InputMain run a frame before its rectangles and pictures are read. A reload
    // builds new objects, so main is looked up each time.
    void load()
    {
        eng->loadSceneNow("battle");
        step();
        main = eng->scene().findObjectOfType<InputMain>();
        ASSERT_NE(main, nullptr);
    }
    // One frame after feeding this frame's events.
    void step(const std::function<void(Input&)>& feed = {})
    {
        // The input frame is opened first, then fed, then consumed by the engine's frame. A call
        // without events leaves fingers, keys and buttons as they were, which is how the tests
        // hold something down.
        eng->input().beginFrame();
        if (feed) feed(eng->input());
        eng->frame(1.f / 60.f);
    }
    // Finds what was drawn at exactly this rectangle, or null if nothing was. Exact float
    // comparison works because callers pass the control's own rectangle. The result points into
    // the GUI's records, so look it up again after each step.
    const engine::GuiRecord* drawnAt(const engine::Rect& r) const
    {
        for (const auto& rec : eng->gui().records())
            if (rec.rect.x == r.x && rec.rect.y == r.y && rec.rect.width == r.width && rec.rect.height == r.height)
                return &rec;
        return nullptr;
    }

    // Belongs to the loaded scene and is null until load() has run.
    InputMain* main = nullptr;
};

// The middle of a rectangle in window coordinates (top left), as a finger lands there.
engine::Vec2 centre(const engine::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

} // namespace

// Runs one table of drivers through the same three checks: pressed, still held a frame later, and
// released. The held check is what tells a level value from a one-frame pulse. All drivers share
// one engine, so each must be fully released before the next starts.
TEST_F(InputMainTest, EveryDriverFillsTheSameFieldsWhileHeld)
{
    load();
    struct Driver {
        const char* name;
        std::function<void(Input&)> press, release;
        Fields expected;
    };
    // Makes a press and release pair for one finger. Both events carry id 3, so the lift belongs
    // to the same touch. The point is captured by value because the functions run long after this
    // call has returned.
    auto touch = [](engine::Vec2 p) {
        return std::pair{std::function<void(Input&)>([p](Input& in) { in.touchEvent(3, Phase::Began, p.x, p.y); }),
                         std::function<void(Input&)>([p](Input& in) { in.touchEvent(3, Phase::Ended, p.x, p.y); })};
    };
    auto key = [](const char* name) {
        return std::pair{std::function<void(Input&)>([name](Input& in) { in.keyEvent(name, true); }),
                         std::function<void(Input&)>([name](Input& in) { in.keyEvent(name, false); })};
    };
    auto joy = [](int n) {
        return std::pair{std::function<void(Input&)>([n](Input& in) { in.joyButton(n, true); }),
                         std::function<void(Input&)>([n](Input& in) { in.joyButton(n, false); })};
    };
    // A stick has no release event, so letting go is sent as the axis returning to 0.
    auto stick = [](engine::ControllerAxis axis, float v) {
        return std::pair{std::function<void(Input&)>([=](Input& in) { in.controllerAxis(axis, v); }),
                         std::function<void(Input&)>([=](Input& in) { in.controllerAxis(axis, 0); })};
    };
    const engine::Vec2 mouseAt = centre(main->FireRect);
    // The pointer moves onto the button before the mouse button goes down, so the press happens
    // inside the rectangle.
    const std::pair mouse{std::function<void(Input&)>([=](Input& in) {
                              in.mouseMove(mouseAt.x, mouseAt.y);
                              in.mouseButton(0, true);
                          }),
                          std::function<void(Input&)>([](Input& in) { in.mouseButton(0, false); })};
    // Points near an edge give a clear direction: 10 below the top of the pad reads as forward,
    // and 5 inside the right edge of the aim pad reads as a right turn. Coordinates start at the
    // top left, so a small y is up.
    const engine::Vec2 forward{main->LeftRect.x + main->LeftRect.width / 2, main->LeftRect.y + 10};
    const engine::Vec2 turnRight{main->RightRect.x + main->RightRect.width - 5, centre(main->RightRect).y};

    // Directions of the left field used in these tests run clockwise: 0 forward, 2 right, 4 back,
    // 6 left.
    const Fields ahead{0, 0, false, false, false}, right{-1, 1, false, false, false},
        fire{-1, 0, true, false, false}, special{-1, 0, false, true, false}, pause{-1, 0, false, false, true};
    // Matched by position with the expected list below: five drivers for ahead, four for a right
    // turn, five for fire, four for special and four for pause, 22 in all. A new driver needs its
    // expected value inserted at the same place.
    const std::vector<std::pair<std::string, std::pair<std::function<void(Input&)>, std::function<void(Input&)>>>>
        drivers = {
            {"pad forward", touch(forward)},
            {"w", key("w")},
            {"up arrow", key("Up")},
            {"left stick up", stick(engine::ControllerAxis::LeftY, 1)},
            {"d-pad up", joy(12)},
            {"aim pad right", touch(turnRight)},
            {"e", key("e")},
            {"right stick right", stick(engine::ControllerAxis::RightX, 0.9f)},
            {"button 1", joy(1)},
            {"fire button", touch(centre(main->FireRect))},
            {"mouse on the fire button", mouse},
            {"right shift", key("Right Shift")},
            {"right trigger", joy(7)},
            {"button 0", joy(0)},
            {"special button", touch(centre(main->SpecialRect))},
            {"left alt", key("Left Alt")},
            {"left shift", key("Left Shift")},
            {"button 3", joy(3)},
            {"pause button", touch(centre(main->pauseRect))},
            {"escape", key("Escape")},
            {"start", joy(10)},
            {"back", joy(11)},
        };
    const Fields expected[] = {ahead, ahead, ahead, ahead, ahead, right, right, right, right, fire, fire,
                               fire,  fire,  fire,  special, special, special, special, pause, pause, pause, pause};
    // Stops the test before the loop could index past the shorter list.
    ASSERT_EQ(std::size(expected), drivers.size());
    for (size_t i = 0; i < drivers.size(); ++i) {
        SCOPED_TRACE(drivers[i].first);
        step(drivers[i].second.first);
        EXPECT_EQ(read(), expected[i]) << "pressed";
        // No events this time: the value must stay from the press alone.
        step();
        EXPECT_EQ(read(), expected[i]) << "held";
        step(drivers[i].second.second);
        // The release gets one more frame before the fields are checked for rest.
        step();
        EXPECT_EQ(read(), Fields{}) << "released";
    }
}

// A finger and a key ask for different directions in the same frame, and the key decides. The
// finger stays down throughout, so its direction must return once the key is up, without a new
// touch event.
TEST_F(InputMainTest, TheKeysWinOverTheFingers)
{
    load();
    // 5 above the bottom edge in the middle, which the pad reads as back, 4.
    const engine::Vec2 back{centre(main->LeftRect).x, main->LeftRect.y + main->LeftRect.height - 5};
    step([&](Input& in) {
        in.touchEvent(1, Phase::Began, back.x, back.y);
        in.keyEvent("d", true);
    });
    EXPECT_EQ(Zolt::InputLeft, 2) << "right from the keys, not back from the pad";
    step([](Input& in) { in.keyEvent("d", false); });
    EXPECT_EQ(Zolt::InputLeft, 4) << "the pad again";
}

TEST_F(InputMainTest, WhilePausedOnlyTheGamepadPausesAndThePadStillSteers)
{
    load();
    // These two flags stand for the pause here. InputShowPause also governs the aim pad, as the
    // drawing test shows.
    Zolt::InputShowPause = false;
    Zolt::InputCanMove = false;
    // The aim point is 2 inside the left edge, a left turn if the pad were listening, so a right
    // field of 0 proves it is off.
    const engine::Vec2 p = centre(main->pauseRect), aim{main->RightRect.x + 2, centre(main->RightRect).y};
    step([&](Input& in) {
        in.touchEvent(1, Phase::Began, p.x, p.y);
        in.touchEvent(2, Phase::Began, aim.x, aim.y);
        in.keyEvent("Escape", true);
    });
    EXPECT_EQ(read(), Fields{}) << "the pause button, the aim pad and Escape are off";
    step([](Input& in) { in.joyButton(10, true); });
    EXPECT_TRUE(Zolt::InputPause);
    const engine::Vec2 left{main->LeftRect.x + 2, centre(main->LeftRect).y};
    // The earlier fingers and the gamepad button are let go in the same frame as the new finger
    // lands, so the result below can come from finger 4 alone.
    step([&](Input& in) {
        in.joyButton(10, false);
        in.touchEvent(1, Phase::Ended, p.x, p.y);
        in.touchEvent(2, Phase::Ended, aim.x, aim.y);
        in.touchEvent(4, Phase::Began, left.x, left.y);
    });
    // 6 is left: the pad is read even though InputCanMove is false, a state in which the drawing
    // test finds no pad on screen.
    EXPECT_EQ(read(), (Fields{6, 0, false, false, false}));
}

TEST_F(InputMainTest, ADeadPlayersFingersReachOnlyTheAimPadAndPause)
{
    load();
    Zolt::isPlayerAlive = false;
    // Four fingers land in one frame, each with its own id. The first is at the top of the
    // direction pad and would give 0, forward, for a living player.
    step([&](Input& in) {
        const auto pad = centre(main->LeftRect), fire = centre(main->FireRect), spec = centre(main->SpecialRect);
        in.touchEvent(1, Phase::Began, pad.x, main->LeftRect.y + 2);
        in.touchEvent(2, Phase::Began, fire.x, fire.y);
        in.touchEvent(3, Phase::Began, spec.x, spec.y);
        in.touchEvent(4, Phase::Began, main->RightRect.x + 1, centre(main->RightRect).y);
    });
    // The two -1 values differ in meaning: the left field is idle, the right one is turning left.
    EXPECT_EQ(read(), (Fields{-1, -1, false, false, false}));
}

// numFingers must survive a lift whose landing was not counted. If it dropped to -1, the next
// landing would bring it to 0 instead of 1, as if no finger were down.
TEST_F(InputMainTest, FingerCountNeverGoesBelowZero)
{
    load();
    const auto fire = centre(main->FireRect);
    // A finger that went down while the controls were off comes up while they are on.
    main->setEnabled(false);
    step([&](Input& in) { in.touchEvent(1, Phase::Began, fire.x, fire.y); });
    main->setEnabled(true);
    step([&](Input& in) { in.touchEvent(1, Phase::Ended, fire.x, fire.y); });
    // One more frame, so that the count is read after the lift has been handled.
    step();
    EXPECT_EQ(main->numFingers, 0);
    step([&](Input& in) { in.touchEvent(2, Phase::Began, fire.x, fire.y); });
    EXPECT_EQ(main->numFingers, 1);
    EXPECT_TRUE(Zolt::InputFire) << "the next finger is read";
}

// The red_ fields hold the pictures in use, whatever the team. For team 2, red_DpadTex ends up as
// gui/blu_DpadTex and the blu_ fields are emptied. Each round reloads the scene, so the second
// team starts from the fields as the scene sets them.
TEST_F(InputMainTest, TheTeamPicksThePicturesOnTheFirstFrame)
{
    for (int team : {1, 2}) {
        SCOPED_TRACE(team);
        Zolt::playerTeam = team;
        load();
        auto& res = eng->resources();
        const char* set = team == 2 ? "blu" : "red";
        EXPECT_EQ(main->red_DpadTex, res.texture(std::string("gui/") + set + "_DpadTex"));
        EXPECT_EQ(main->red_RPad, res.texture(std::string("gui/") + set + "_RPad"));
        EXPECT_EQ(main->red_FireBtn, res.texture(std::string("gui/") + set + "_FireBtn"));
        EXPECT_EQ(main->red_SpecBtn, res.texture(std::string("gui/") + set + "_SpecBtn"));
        EXPECT_FALSE(main->blu_DpadTex || main->blu_RPad || main->blu_FireBtn || main->blu_SpecBtn);
        // The comparisons above would also hold if both sides were null, so this makes sure a
        // picture was really found.
        ASSERT_NE(main->red_DpadTex, nullptr);
    }
}

TEST_F(InputMainTest, TheDrawingFollowsTheShowFlags)
{
    Zolt::controllerAlpha = 0.6f;
    load();
    // 720 * 0.12 * 0.3 is 25.92, cut to 25. The pause text uses twice the factor: 51.84, cut to
    // 51.
    const float fontSize = int(720 * 0.12f * 0.3f);
    const auto* pad = drawnAt(main->LeftRect);
    ASSERT_NE(pad, nullptr);
    EXPECT_FLOAT_EQ(pad->alpha, 0.6f);
    EXPECT_EQ(pad->text, "");
    ASSERT_NE(drawnAt(main->RightRect), nullptr);
    ASSERT_NE(drawnAt(main->FireRect), nullptr);
    const auto* spec = drawnAt(main->SpecialRect);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->text, "2") << "the stock of the equipped mod";
    EXPECT_EQ(spec->fontSize, fontSize);
    const auto* pause = drawnAt(main->pauseRect);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->text, "] [");
    EXPECT_FLOAT_EQ(pause->alpha, 1.0f) << "the pause button is never faded";
    EXPECT_EQ(pause->background, engine::Color::from255(30, 30, 30));
    EXPECT_EQ(pause->fontSize, int(720 * 0.24f * 0.3f));

    // Reloading, a mod recharging, faded controls: the countdowns show at 0.3 above the fade.
    Zolt::controllerAlpha = 0;
    // Only the fire flag is cleared by hand. InputShowSpecial is left for InputMain to clear when
    // it finds the stock empty, which is checked below.
    Zolt::InputShowFire = false;
    // Shown with one decimal, so 2.34 becomes "2.3" and the 11.0 below keeps its zero.
    Zolt::inFireNum = 2.34f;
    Zolt::playerSpecialInventory = {0, 0, 0, 0}; // the last one is running
    Zolt::inSpecialNum = 11.0f;
    step();
    // A fully faded control is still drawn, with alpha 0, so a record exists; a hidden control has
    // none.
    EXPECT_FLOAT_EQ(drawnAt(main->LeftRect)->alpha, 0.0f) << "invisible but there";
    ASSERT_NE(drawnAt(main->FireRect), nullptr);
    EXPECT_EQ(drawnAt(main->FireRect)->text, "2.3");
    EXPECT_FLOAT_EQ(drawnAt(main->FireRect)->alpha, 0.3f);
    EXPECT_FALSE(Zolt::InputShowSpecial) << "nothing left in stock";
    ASSERT_NE(drawnAt(main->SpecialRect), nullptr);
    EXPECT_EQ(drawnAt(main->SpecialRect)->text, "11.0");

    // Dead: only the aim pad and the pause button; paused: not those either.
    Zolt::isPlayerAlive = false;
    step();
    EXPECT_EQ(drawnAt(main->LeftRect), nullptr);
    EXPECT_EQ(drawnAt(main->FireRect), nullptr);
    EXPECT_EQ(drawnAt(main->SpecialRect), nullptr);
    EXPECT_NE(drawnAt(main->RightRect), nullptr);
    Zolt::InputShowPause = false;
    step();
    EXPECT_EQ(drawnAt(main->RightRect), nullptr);
    EXPECT_EQ(drawnAt(main->pauseRect), nullptr);
    // Alive but held still by the pause: no direction pad.
    Zolt::isPlayerAlive = true;
    Zolt::InputCanMove = false;
    step();
    EXPECT_EQ(drawnAt(main->LeftRect), nullptr);
}

// relCanSound is true while the click is armed. Sounding it clears the flag and schedules
// relCanSoundReset, so the flag and the pending call stand in for listening to the sound.
TEST_F(InputMainTest, TheNearReadyClickSoundsOncePerCountdown)
{
    load();
    Zolt::InputShowFire = false;
    // Still above the 0.2 at which the click sounds, so it must stay armed.
    Zolt::inFireNum = 0.3f;
    step();
    EXPECT_TRUE(main->relCanSound);
    Zolt::inFireNum = 0.2f;
    step();
    EXPECT_FALSE(main->relCanSound) << "clicked at 0.2";
    EXPECT_TRUE(main->isInvoking(&InputMain::relCanSoundReset));
    Zolt::inFireNum = 0.1f;
    // Six frames are 0.1 s, well short of the 0.3 s re-arm, so the flag can't have come back by
    // itself.
    for (int i = 0; i < 6; ++i) step();
    EXPECT_FALSE(main->relCanSound) << "0.1 stays silent after 0.2 clicked";
    // Loaded: the button comes back, and the click re-arms 0.3 s after it sounded.
    Zolt::InputShowFire = true;
    Zolt::inFireNum = 0;
    // Another 20 frames, about 0.33 s, take the total since the click past 0.3 s. With the
    // countdown at 0 and the button showing, nothing clicks again meanwhile.
    for (int i = 0; i < 20; ++i) step();
    EXPECT_TRUE(main->relCanSound);
    EXPECT_FALSE(main->isInvoking(&InputMain::relCanSoundReset));

    // A countdown that never shows 0.2 clicks at 0.1.
    Zolt::InputShowFire = false;
    Zolt::inFireNum = 0.3f;
    step();
    EXPECT_TRUE(main->relCanSound);
    Zolt::inFireNum = 0.1f;
    step();
    EXPECT_FALSE(main->relCanSound);
}

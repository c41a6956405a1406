/*
 * Builds SDL events by hand, or lets SDL make them from a virtual pad, and checks what
 * engine::Input reports after they pass through feedSdlEvent. Each Input stands for the state of
 * one game: beginFrame starts a frame, feeding events changes it, and the getters are read before
 * the next beginFrame. The last test puts SdlFrameEvents between the two, and there both
 * beginFrame calls must run before any feed. Screen positions are expected in pixels with y
 * growing upwards, while SDL's own y grows downwards.
 */
#include "platform/input.hpp"
#include "platform/sdl_input.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using engine::Input;
using engine::Vec2;
using Phase = engine::Touch::Phase;

namespace {

// The event is zeroed first, so fields a test doesn't set are never garbage. Writing key.type also
// sets the event's type, because every member of the SDL_Event union begins with that field.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.key.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// x and y are fractions of the window, 0 to 1, as SDL reports touches. The default device 1 is an
// ordinary touch screen; passing SDL_MOUSE_TOUCHID marks a touch SDL made out of the mouse.
SDL_Event fingerEvent(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.tfinger.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Here x and y are whole pixels from the top left. A which of 0 is a plain mouse, and
// SDL_TOUCH_MOUSEID marks a click SDL made out of a finger.
SDL_Event mouseButtonEvent(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.button.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

TEST(SdlInput, KeysUseLowerCaseSdlNamesAndDropRepeats) {
    Input in;
    struct { SDL_Keycode sym; const char* name; } table[] = {
        {SDLK_RSHIFT, "right shift"}, {SDLK_LSHIFT, "left shift"}, {SDLK_LALT, "left alt"},
        {SDLK_ESCAPE, "escape"},      {SDLK_F11, "f11"},           {SDLK_w, "w"},
        {SDLK_LEFT, "left"},
    };
    for (const auto& row : table) {
        // The new frame ends the "just pressed" state of the row before, but no key is ever
        // released, so all the table's keys are held by the end.
        in.beginFrame();
        engine::feedSdlEvent(keyEvent(SDL_KEYDOWN, row.sym), in);
        EXPECT_TRUE(in.getKey(row.name)) << row.name;
        EXPECT_TRUE(in.getKeyDown(row.name)) << row.name;
    }
    // The left arrow from the last row is still held and nothing pulls to the right, hence a full
    // -1.
    EXPECT_EQ(in.getAxis("Horizontal"), -1.f);
    in.beginFrame();
    engine::feedSdlEvent(keyEvent(SDL_KEYUP, SDLK_w), in);
    // The repeat arrives after the release, so if it counted as a press, w would wrongly be down
    // again.
    engine::feedSdlEvent(keyEvent(SDL_KEYDOWN, SDLK_w, 1), in);
    EXPECT_FALSE(in.getKey("w")) << "a key repeat is not a press";
}

TEST(SdlInput, FingersAreScaledToPixelsAndMouseLookalikesDropped) {
    Input in;
    in.setScreenSize(800, 600);
    engine::feedSdlEvent(fingerEvent(SDL_FINGERDOWN, 11, 0.25f, 0.25f), in);
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].fingerId, 11);
    // x is 0.25 * 800 = 200, and y is flipped: (1 - 0.25) * 600 = 450.
    EXPECT_EQ(in.touches()[0].position, Vec2(200, 450));
    engine::feedSdlEvent(fingerEvent(SDL_FINGERMOTION, 11, 0.5f, 1.0f), in);
    EXPECT_EQ(in.touches()[0].position, Vec2(400, 0));
    engine::feedSdlEvent(fingerEvent(SDL_FINGERUP, 11, 0.5f, 1.0f), in);
    EXPECT_EQ(in.touches()[0].phase, Phase::Ended);

    // SDL's own mouse-from-touch and touch-from-mouse copies would double every press.
    in.beginFrame();
    engine::feedSdlEvent(mouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID), in);
    engine::feedSdlEvent(fingerEvent(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), in);
    // Empty also shows that beginFrame dropped finger 11, which had ended in the frame before.
    EXPECT_TRUE(in.touches().empty());
    EXPECT_FALSE(in.getMouseButton(0));
}

TEST(SdlInput, MouseButtonsAreRenumbered) {
    Input in;
    in.setScreenSize(800, 600);
    engine::feedSdlEvent(mouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40), in);
    // SDL numbers the buttons left 1, middle 2, right 3, while Input has left at 0 and right at 1.
    EXPECT_TRUE(in.getMouseButton(1));
    EXPECT_FALSE(in.getMouseButton(2));
    EXPECT_EQ(in.mousePosition(), Vec2(30, 560));
    engine::feedSdlEvent(mouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40), in);
    // Two buttons are down but there is one touch: the left button acts as a finger and the right
    // one doesn't.
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].position, Vec2(30, 560));
}

TEST(SdlInput, StickDeadZone) {
    EXPECT_EQ(engine::stickValue(0), 0.f);
    EXPECT_EQ(engine::stickValue(6000), 0.f) << "inside the dead zone";
    EXPECT_EQ(engine::stickValue(32767), 1.f);
    // -32768 is one step further out than 32767, so plain division by 32767 would give slightly
    // less than -1.
    EXPECT_EQ(engine::stickValue(-32768), -1.f);
    // The range outside the dead zone is stretched to start from 0. With a zone of 0.2, a push of
    // 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and 6000 above is about 0.18, still inside.
    EXPECT_NEAR(engine::stickValue(static_cast<int>(0.6f * 32767)), 0.5f, 1e-3);
}

// A virtual controller, as a real pad would arrive: added, pressed, moved, removed.
class VirtualController : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a video driver the caller has already chosen.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        m_device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                             SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(m_device, 0) << SDL_GetError();
        m_joystick = SDL_JoystickOpen(m_device);
        ASSERT_NE(m_joystick, nullptr) << SDL_GetError();
        // Hands SDL's device-added event to the input before a test presses anything.
        pump();
    }
    // Runs even when SetUp failed half way, so the joystick may be null. It is closed before
    // SDL_Quit shuts down the system it belongs to.
    void TearDown() override {
        if (m_joystick) SDL_JoystickClose(m_joystick);
        SDL_Quit();
    }
    // One frame of a game loop. Virtual buttons and axes only turn into events in
    // SDL_JoystickUpdate, so that must come before the queue is drained.
    void pump() {
        in.beginFrame();
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) engine::feedSdlEvent(e, in);
    }

    Input in;
    int m_device = -1;
    SDL_Joystick* m_joystick = nullptr;
};

TEST_F(VirtualController, ButtonsSticksAndRemovalReachTheInput) {
    ASSERT_TRUE(SDL_IsGameController(m_device)) << "SDL did not take the virtual pad as a controller";

    SDL_JoystickSetVirtualButton(m_joystick, SDL_CONTROLLER_BUTTON_A, 1);
    pump();
    EXPECT_TRUE(in.getJoystickButton(0));
    EXPECT_FALSE(in.getJoystickButton(1));

    SDL_JoystickSetVirtualButton(m_joystick, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(m_joystick, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    // SDL's stick axis is negative when pushed up, so the lowest value must come out as +1 on
    // "Vertical".
    SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    pump();
    EXPECT_FALSE(in.getJoystickButton(0));
    EXPECT_TRUE(in.getJoystickButton(10));
    EXPECT_TRUE(in.getJoystickButton(7)) << "the right trigger fires";
    EXPECT_EQ(in.getAxis("Vertical"), 1.f) << "stick pushed up drives forward";
    EXPECT_EQ(in.getAxis("AimHori"), 1.f);

    SDL_JoystickClose(m_joystick);
    // Cleared so that TearDown doesn't close the same joystick twice.
    m_joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(m_device), 0) << SDL_GetError();
    pump();
    // Start and the left stick were never let go, so the removal itself has to clear them.
    EXPECT_FALSE(in.getJoystickButton(10)) << "a removed pad holds nothing";
    EXPECT_EQ(in.getAxis("Vertical"), 0.f);
}

} // namespace

// A desktop pumps a frame's events at once: a click, a key tap or a pad press quicker than a frame
// must reach the game as a press for one whole frame, released at the start of the next.
TEST(SdlFrameEvents, APressAndReleaseInOneFrameHoldForThatFrame) {
    Input in;
    engine::SdlFrameEvents events;
    in.setScreenSize(800, 600);
    SDL_Event padDown{}, padUp{};
    padDown.cbutton.type = SDL_CONTROLLERBUTTONDOWN;
    padDown.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    // Copied from the press so that both events name the same pad and button.
    padUp = padDown;
    padUp.cbutton.type = SDL_CONTROLLERBUTTONUP;

    in.beginFrame();
    events.beginFrame(in);
    for (const SDL_Event& e : {mouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50),
                               mouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 50),
                               keyEvent(SDL_KEYDOWN, SDLK_RSHIFT), keyEvent(SDL_KEYUP, SDLK_RSHIFT), padDown, padUp})
        events.feed(e, in);
    EXPECT_TRUE(in.getMouseButton(0));
    ASSERT_EQ(in.touches().size(), 1u);
    // Still Began although the button-up has been fed: the release is being held back.
    EXPECT_EQ(in.touches()[0].phase, Phase::Began);
    EXPECT_TRUE(in.getKey("right shift")) << "a quick tap of fire still fires";
    EXPECT_TRUE(in.getJoystickButton(0));

    in.beginFrame();
    // Passes the held-back releases on. It follows in.beginFrame so that they belong to the new
    // frame, where the touch then shows as Ended.
    events.beginFrame(in);
    EXPECT_FALSE(in.getMouseButton(0));
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].phase, Phase::Ended) << "the click ends where it began";
    EXPECT_FALSE(in.getKey("right shift"));
    EXPECT_FALSE(in.getJoystickButton(0));

    // Down, up and down again in one frame: the key is down, and stays down.
    in.beginFrame();
    events.beginFrame(in);
    for (const SDL_Event& e : {keyEvent(SDL_KEYDOWN, SDLK_w), keyEvent(SDL_KEYUP, SDLK_w), keyEvent(SDL_KEYDOWN, SDLK_w)})
        events.feed(e, in);
    in.beginFrame();
    events.beginFrame(in);
    // The release in the middle must not come out a frame late, or it would lift a key that is
    // held again.
    EXPECT_TRUE(in.getKey("w"));
}

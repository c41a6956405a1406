/*
 * Gathers one frame of player input per update and draws the on-screen controls per GUI pass,
 * exchanging state with the rest of the battle through Zolt. The update feeds fingers, then
 * devices, then the autopilot into the same InputFrame and publishes the result in one go. The
 * rectangles placed by layOut serve the touch test as well as the drawing, so both agree on where
 * a control lies. Update and drawing each check the screen size before they use them.
 */
#include "controls/input_main.hpp"

#include "ai/ai_autopilot.hpp"

#include "platform/audio_source.hpp"
#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/render_components.hpp"
#include "platform/texture.hpp"
#include "state/zolt.hpp"

using engine::Color;
using engine::Rect;

InputMain::InputMain()
{
    ZOLT_CALLABLE(relCanSoundReset);
    ZOLT_CALLABLE(speCanSoundReset);
}

void InputMain::describe(engine::FieldTable& f)
{
    f.field("noBtn", &InputMain::noBtn)
        .field("red_DpadTex", &InputMain::red_DpadTex)
        .field("red_RPad", &InputMain::red_RPad)
        .field("red_FireBtn", &InputMain::red_FireBtn)
        .field("red_SpecBtn", &InputMain::red_SpecBtn)
        .field("blu_DpadTex", &InputMain::blu_DpadTex)
        .field("blu_RPad", &InputMain::blu_RPad)
        .field("blu_FireBtn", &InputMain::blu_FireBtn)
        .field("blu_SpecBtn", &InputMain::blu_SpecBtn)
        .field("bottomDist", &InputMain::bottomDist)
        .field("infont", &InputMain::infont)
        .field("relSnd", &InputMain::relSnd)
        .field("speSnd", &InputMain::speSnd)
        .field("autopilot", &InputMain::autopilot);
}

void InputMain::awake()
{
    layOut();
    relCanSound = speCanSound = true;
    m_solid = engine::Texture::solid(Color::from255(30, 30, 30));
    // An autopilot component already on the object is kept; update looks it up there each frame.
    if (autopilot && !gameObject().getComponent<AI_autopilot>()) gameObject().addComponent<AI_autopilot>();
}

void InputMain::onEnable()
{
    auto& g = engine().gestures();
    // Both handlers capture this, so onDisable has to remove them.
    m_downHandler = g.onFingerDown([this](const engine::Gestures::FingerDownEvent&) { ++numFingers; });
    m_upHandler = g.onFingerUp([this](const engine::Gestures::FingerUpEvent&) {
        // A finger that went down before the handlers were registered can still send its up event;
        // the check keeps the count from going negative.
        if (numFingers > 0) --numFingers;
    });
}

void InputMain::onDisable()
{
    auto& g = engine().gestures();
    g.removeHandler(m_downHandler);
    g.removeHandler(m_upHandler);
    m_downHandler = m_upHandler = 0;
}

controls::ControlLayout InputMain::layout() const
{
    // The order here must match the member order of ControlLayout, because the rectangles are
    // passed by position.
    return {LeftRect, RightRect, FireRect, SpecialRect, pauseRect};
}

void InputMain::layOut()
{
    const int W = engine().screenWidth(), H = engine().screenHeight();
    margin = H / 30;
    // controllerSize is a fraction of the screen height: 0.25 on a screen 1080 high gives 270, and
    // the margin above is 1080 / 30 = 36.
    sh = int(Zolt::controllerSize * float(H));
    const auto l = controls::layoutControls(W, H, margin, sh, bottomDist);
    LeftRect = l.LeftRect;
    RightRect = l.RightRect;
    FireRect = l.FireRect;
    SpecialRect = l.SpecialRect;
    pauseRect = l.pauseRect;
    m_laidOutFor = {W, H};
}

void InputMain::followScreen()
{
    // Called before touches are tested and before anything is drawn, so neither works with
    // rectangles of an old screen size.
    if (m_laidOutFor != std::pair{engine().screenWidth(), engine().screenHeight()}) layOut();
}

void InputMain::start()
{
    layOut();
    // The drawing reads only the red_ fields, so for team 2 they take over the blue textures here.
    // The blue fields are emptied afterwards, which means a second run of this block would leave
    // team 2 without textures.
    if (Zolt::playerTeam == 2) {
        red_DpadTex = blu_DpadTex;
        red_RPad = blu_RPad;
        red_FireBtn = blu_FireBtn;
        red_SpecBtn = blu_SpecBtn;
    }
    blu_DpadTex = blu_RPad = blu_FireBtn = blu_SpecBtn = nullptr;
}

void InputMain::update()
{
    followScreen();
    controls::InputFrame f;
    if (numFingers > 0) {
        const controls::TouchGates gates{Zolt::isPlayerAlive, Zolt::InputShowPause, Zolt::InputShowFire,
                                         Zolt::InputShowSpecial};
        const auto l = layout();
        const float H = float(engine().screenHeight());
        // Touch y is flipped into the space of the rectangles: on a screen 1080 high, a touch at y
        // = 100 is tested at 980.
        for (const auto& touch : engine().gestures().fingers())
            controls::applyTouch(f, l, sh, {touch.position.x, H - touch.position.y}, gates);
    }

    const auto& in = engine().input();
    controls::DeviceState d;
    d.vertical = in.getAxis("Vertical");
    d.horizontal = in.getAxis("Horizontal");
    d.aimHori = in.getAxis("AimHori");
    for (int i = 0; i < int(d.joy.size()); ++i) d.joy[size_t(i)] = in.getJoystickButton(i);
    d.rightShift = in.getKey("right shift");
    d.leftShift = in.getKey("left shift");
    d.leftAlt = in.getKey("left alt");
    d.escape = in.getKey("escape");
    // Devices are applied even when no finger is down, on top of whatever the touches have put
    // into the frame.
    controls::applyDevices(f, d, Zolt::InputShowPause);
    // Comes after the other sources, so the autopilot has the last word on the frame.
    if (autopilot)
        if (auto* pilot = gameObject().getComponent<AI_autopilot>()) pilot->drive(f);

    // Published only once every source has been merged, so Zolt receives no half-built frame.
    Zolt::InputLeft = f.direction;
    Zolt::InputRight = f.aim;
    Zolt::InputFire = f.fire;
    Zolt::InputSpecial = f.special;
    Zolt::InputPause = f.pause;

    // The previous value is one of the inputs. It is replaced after the touches were tested, so
    // the new value counts for the coming drawing and the next touch test.
    Zolt::InputShowSpecial = controls::specialButtonShown(Zolt::InputShowSpecial, Zolt::isPlayerAlive,
                                                          Zolt::playerSpecialEquipped, Zolt::playerSpecialInventory);
}

void InputMain::playOnCamera(const std::shared_ptr<engine::AudioClip>& clip, float volume)
{
    auto* cam = engine::Camera::mainIn(scene());
    // A missing camera, clip or audio source only means silence; the caller still spends its click
    // flag.
    if (!cam || !clip) return;
    if (auto* source = cam->gameObject().getComponent<engine::AudioSource>()) source->playOneShot(clip, volume);
}

// canSound and reset belong together: reset must be the method that sets that same flag again, or
// the click sounds only once.
void InputMain::countdownButton(const Rect& r, float value, const std::shared_ptr<engine::AudioClip>& clip,
                                float volume, bool& canSound, void (InputMain::*reset)())
{
    auto& gui = engine().gui();
    // The GUI colour is shared, so its alpha is put back after the box. With controllerAlpha at
    // 0.2 the box is drawn at 0.5; from 0.5 upwards the alpha stays as it was.
    const float alpha = gui.color.a;
    // Even fully faded controls show how long the wait is.
    if (Zolt::controllerAlpha < 0.5f) gui.color.a = Zolt::controllerAlpha + 0.3f;
    tmp.background = noBtn;
    const std::string text = controls::countdownText(value);
    gui.box(r, text, tmp);
    gui.color.a = alpha;
    // Tests the text shown, which can stay the same over several GUI passes. The first pass at 0.2
    // clicks and clears the flag, so the following passes, including those at 0.1, stay silent
    // until the reset.
    if ((text == "0.2" || text == "0.1") && canSound) {
        playOnCamera(clip, volume);
        canSound = false;
        invoke(reset, 0.3f);
    }
}

void InputMain::onGUI()
{
    followScreen();
    auto& gui = engine().gui();
    const float H = float(engine().screenHeight());
    tmp = gui.defaultBox();
    tmp.borderLeft = tmp.borderRight = tmp.borderTop = tmp.borderBottom = 0;
    tmp.alignment = engine::TextAnchor::MiddleCenter;
    tmp.fontSize = int(H * 0.12f * Zolt::controllerSize);
    tmp.font = infont;

    gui.color = Color{1, 1, 1, Zolt::controllerAlpha};
    if (Zolt::isPlayerAlive && Zolt::InputCanMove) {
        tmp.background = red_DpadTex;
        gui.box(LeftRect, "", tmp);
    }
    if (Zolt::InputShowPause) {
        tmp.background = red_RPad;
        gui.box(RightRect, "", tmp);
    }
    if (Zolt::isPlayerAlive) {
        // While the button is hidden and no countdown is running, its place stays empty. The
        // special button below follows the same pattern, with the remaining stock as its text.
        if (Zolt::InputShowFire) {
            tmp.background = red_FireBtn;
            gui.box(FireRect, "", tmp);
        } else if (Zolt::inFireNum > 0) {
            countdownButton(FireRect, Zolt::inFireNum, relSnd, 0.5f, relCanSound, &InputMain::relCanSoundReset);
        }
        if (Zolt::InputShowSpecial) {
            tmp.background = red_SpecBtn;
            const int stock = controls::equippedStock(Zolt::playerSpecialEquipped, Zolt::playerSpecialInventory);
            gui.box(SpecialRect, std::to_string(stock), tmp);
        } else if (Zolt::inSpecialNum > 0) {
            countdownButton(SpecialRect, Zolt::inSpecialNum, speSnd, 1.0f, speCanSound,
                            &InputMain::speCanSoundReset);
        }
    }
    // Back to opaque white, so the pause button ignores controllerAlpha and later drawing doesn't
    // inherit the fade.
    gui.color = Color{1, 1, 1, 1};

    if (Zolt::InputShowPause) {
        tmp.background = m_solid;
        tmp.fontSize = int(H * 0.24f * Zolt::controllerSize);
        gui.box(pauseRect, "] [", tmp);
    }
}

void InputMain::relCanSoundReset() { relCanSound = true; }

void InputMain::speCanSoundReset() { speCanSound = true; }

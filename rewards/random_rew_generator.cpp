/*
 * Takes the player through one reward box, from the draw to the payout. start draws the prize and
 * gives it to the box; a timer then sets hasToOpen, a tap or the pad opens the box, and a second
 * timer sets showResult, after which the next tap pays, saves and loads the menu. Those two flags
 * are the whole state machine: they decide what onGUI draws and what update and the taps may do,
 * and while both are false input is ignored.
 */
#include "rewards/random_rew_generator.hpp"

#include "flow/scene_loader.hpp"
#include "menus/menu_style.hpp"
#include "platform/component_registry.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/resources.hpp"
#include "platform/texture.hpp"
#include "rewards/random_box_anims.hpp"
#include "state/zolt.hpp"

using engine::Color;
using engine::TextAnchor;

namespace {

// The channels are 30, 60, 80 and 155 out of 255, the same grey, green and orange as the reward
// screen's rows.
const Color kGrey{0.11764706f, 0.11764706f, 0.11764706f, 1.f};
const Color kDarkGreen{0.f, 0.23529412f, 0.f, 1.f};
const Color kHexBrown{0.60784316f, 0.3137255f, 0.f, 1.f};

// Seconds: the box can be opened this long after the draw, and the prize shows this long after.
constexpr float kOpenAfter = 0.5f;
// Counted from the tap, this leaves room for the box's own steps: the sides burst at 0.75 s and
// the rain begins at 1 s.
constexpr float kShowAfter = 3.0f;

// Null when the scene has no such object or it lacks the component; callers then skip the
// animation, and the prize is still shown and paid.
randomBoxAnims* theBox(const engine::Scene& scene)
{
    engine::GameObject* o = scene.find("boxBoss");
    return o ? o->getComponent<randomBoxAnims>() : nullptr;
}

} // namespace

randomRewGenerator::randomRewGenerator()
{
    ZOLT_CALLABLE(gocanopen);
    ZOLT_CALLABLE(goshowing);
}

void randomRewGenerator::awake()
{
    siz = engine().screenHeight() / 10;
    m_block = engine::Texture::solid(kGrey);
    m_triangle = engine().resources().texture("gui/triangle");
    m_hex = engine().resources().texture("gui/hex");
}

void randomRewGenerator::start()
{
    engine::RandomStream& rng = engine().random(engine::stream::rewards);
    // The vehicles are counted before the prize can add one. With 5 owned, drawRange gives 1000 −
    // 20 · 5 = 900, so the number falls in 0 .. 899.
    hold(box_prizes::draw(
        Zolt::CountOfTanksOwned(), [&](int a, int b) { return rng.range(a, b); },
        [](const std::string& code) { return Zolt::getOwnageForTank(code); }));
    invoke(&randomRewGenerator::gocanopen, kOpenAfter);
}

void randomRewGenerator::hold(const box_prizes::Prize& p)
{
    reward = p.reward;
    numOfTris = p.numOfTris;
    rewardTxT = p.rewardTxT;
    // The vehicle is the player's from the draw on; it is stored with the payout's save.
    if (!p.vehicle.empty()) Zolt::setOwnageForTank(p.vehicle, 2);
    if (randomBoxAnims* box = theBox(scene())) box->prize = p.prize;
}

void randomRewGenerator::gocanopen() { hasToOpen = true; }
void randomRewGenerator::goshowing() { showResult = true; }

void randomRewGenerator::wantsToOpen()
{
    if (!hasToOpen) return;
    // Cleared before anything else, so a second tap or a held button can't open the box again or
    // start another timer.
    hasToOpen = false;
    if (randomBoxAnims* box = theBox(scene())) box->openBox();
    invoke(&randomRewGenerator::goshowing, kShowAfter);
}

void randomRewGenerator::wantsToGTFO()
{
    if (!showResult || m_paid) return;
    // Both are set before paying, because update and onGUI can each ask for this in the same frame
    // and only the first call may pay. The save comes after the purse is written back, so that it
    // stores the new totals.
    showResult = false;
    m_paid = true;
    const box_prizes::Purse purse = box_prizes::payout({reward, numOfTris}, {Zolt::tris_current, Zolt::hexes_current},
                                                       Zolt::CountOfTanksOwned());
    Zolt::tris_current = purse.tris;
    Zolt::hexes_current = purse.hexes;
    Zolt::saveALLtheThings();
    if (auto* o = scene().find("SceneLoader"); o && o->getComponent<SceneLoader>())
        o->getComponent<SceneLoader>()->LoadLevel("menu");
    else
        engine().loadScene("menu"); // a box opened on its own (tools, tests) has no loader
}

void randomRewGenerator::update()
{
    // Holding the pad's A opens the box at once and, still held when the prize shows, collects it.
    if (!engine().input().getJoystickButton(0)) return;
    // One step per call: opening clears hasToOpen, and showResult stays false for three seconds,
    // so a held button can't skip the animation.
    if (hasToOpen) wantsToOpen();
    else if (showResult) wantsToGTFO();
}

void randomRewGenerator::tapAnywhere(const char* prompt, void (randomRewGenerator::*action)())
{
    auto& gui = engine().gui();
    const int W = engine().screenWidth(), H = engine().screenHeight();
    const float s = float(siz);
    tmp.background = nullptr;
    tmp.textColor = kGrey;
    tmp.alignment = TextAnchor::MiddleCenter;
    gui.label({float((W - 12 * siz) / 2), float(H) - 2.2f * s, 12 * s, s}, prompt, tmp);
    // The button covers the whole window and must not be seen, so only its alpha goes to 0; the
    // prompt is already drawn at the normal tint.
    const Color tint = gui.color;
    gui.color = {tint.r, tint.g, tint.b, 0.f};
    const bool tapped = gui.button({0, 0, float(W), float(H)}, "", tmp);
    // The tint is the whole GUI's: the loading cover drawn after this must not stay invisible.
    gui.color = tint;
    if (tapped) (this->*action)();
}

void randomRewGenerator::onGUI()
{
    siz = engine().screenHeight() / 10; // follows a resized window
    auto& gui = engine().gui();
    const int W = engine().screenWidth(), H = engine().screenHeight();
    const float s = float(siz);
    tmp = menuStyle(gui, infont, m_block);
    tmp.fontSize = fontOf(0.07f, H);
    if (hasToOpen) {
        tapAnywhere("tap to open", &randomRewGenerator::wantsToOpen);
        return;
    }
    if (!showResult) return;
    // The text, not numOfTris, marks a vehicle. A prize with neither this prefix nor a positive
    // count draws no box, only the prompt.
    if (rewardTxT.starts_with("premium")) {
        paint(tmp, kDarkGreen);
        tmp.alignment = TextAnchor::MiddleCenter;
        const std::string text = "awesome! " + rewardTxT;
        tmp.fontSize = fitFont(gui, text, 12.5f * s, tmp.fontSize);
        gui.box({(float(W) - 12.5f * s) * 0.5f, 2.2f * s, 12.5f * s, s}, text, tmp);
    } else if (numOfTris >= 1) {
        const bool hex = numOfTris == 1;
        paint(tmp, hex ? kHexBrown : kGrey);
        tmp.alignment = TextAnchor::MiddleRight;
        // Text and icon are centred as one strip, 2 + 0.5 units wide. In a 1280 × 720 window siz
        // is 72, so x is 550 and the icon starts at 694.
        const float x = (float(W) - 2.5f * s) * 0.5f;
        const int font = tmp.fontSize;
        // "nice, 12" is wider than its box: it shrinks to be read whole.
        tmp.fontSize = fitFont(gui, rewardTxT, 2 * s, font);
        gui.box({x, 2.2f * s, 2 * s, s}, rewardTxT, tmp);
        tmp.fontSize = font;
        gui.box({x + 2 * s, 2.2f * s, 0.5f * s, s}, hex ? m_hex : m_triangle, tmp);
    }
    // The vehicle's text may have shrunk the font, and the prompt needs its normal size again.
    // tapAnywhere comes last because it changes the shared style.
    tmp.fontSize = fontOf(0.07f, H);
    tapAnywhere("tap to continue", &randomRewGenerator::wantsToGTFO);
}

void randomRewGenerator::describe(engine::FieldTable& f) { f.field("infont", &randomRewGenerator::infont); }

/*
 * Draws a page of fixed text and watches the touches for a slide that adds a hex. update gathers
 * the fingers' x positions, shopCheatStep judges them together with the stored cheatStage, and
 * update writes the new stage back, so that one int carries the gesture across frames. onGUI
 * rebuilds the style on each pass and calls back, which enables the covered components and
 * disables this one.
 */
#include "menus/menu_shop.hpp"

#include <algorithm>
#include <vector>

#include "menus/menu_style.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/texture.hpp"
#include "state/zolt.hpp"

namespace {

const char* const kNote[] = {
    "this used to be a store back in 2015 but\ni disabled it for many good reasons",
    "simply put: the game is better without it\nbetter balanced, less grind to unlock tanks...",
    "games should be about fun i think\nnot making a game worse and selling the fix",
    "and there's no ads either so... enjoy!\ncheck my other games too if you liked this one",
    "made by a tiny independent team :)\nthanks for playing!",
};

// The screens the page covers when it opens, on its own object (the reward screen also hides its
// currency bar under the page).
const char* const kCovered[] = {"topzone", "menu_main", "camera_placement_main", "postRun", "moneyzone"};

} // namespace

std::span<const char* const> shopNote() { return kNote; }

ShopCheat shopCheatStep(int stage, std::span<const float> xs, int half)
{
    // Any count other than four drops the stage to 0, so lifting a finger midway means starting
    // again from the left.
    if (xs.size() != 4) return {0, false};
    const auto left = [&](float x) { return x <= float(half); };
    const auto right = [&](float x) { return x >= float(half); };
    if (stage == 0) return {std::all_of(xs.begin(), xs.end(), left) ? 1 : 0, false};
    // With half at 640, fingers at 100 to 400 set stage 1; once all four are at 700 to 1000 they
    // grant one hex and the stage returns to 0, so holding them there grants no more.
    if (std::all_of(xs.begin(), xs.end(), right)) return {0, true};
    return {1, false};
}

void menu_shop::awake()
{
    siz = float(engine().screenHeight()) * 0.1f;
    m_block = engine::Texture::solid(menu_palette::grey);
}

void menu_shop::update()
{
    std::vector<float> xs;
    for (const auto& t : engine().input().touches()) xs.push_back(t.position.x);
    const int half = std::max(engine().screenWidth(), engine().screenHeight()) / 2;
    const ShopCheat step = shopCheatStep(cheatStage, xs, half);
    cheatStage = step.stage;
    if (step.grant) Zolt::hexes_current += 1;
}

void menu_shop::back()
{
    for (const char* name : kCovered)
        if (auto* c = gameObject().getComponent(name)) c->setEnabled(true);
    setEnabled(false);
}

void menu_shop::onGUI()
{
    siz = float(engine().screenHeight()) * 0.1f; // follows a resized window
    auto& gui = engine().gui();
    const float W = float(engine().screenWidth());
    const int H = engine().screenHeight();
    const float s = siz;
    tmp = menuStyle(gui, infont, m_block);
    paint(tmp, menu_palette::grey);
    tmp.fontSize = fontOf(0.06f, H);
    if (gui.button({0, 0, 0.2f * float(H), 0.1f * float(H)}, "back", tmp)) {
        back();
        // Without this return the page would still draw its boxes in the pass that closed it.
        return;
    }
    tmp.fontSize = fontOf(0.08f, H);
    paint(tmp, menu_palette::brown);
    gui.box({(W - 5 * s) * 0.5f, 0.5f * s, 5 * s, 1.3f * s}, "Hi there", tmp);
    paint(tmp, menu_palette::grey);
    tmp.fontSize = fontOf(0.05f, H);
    // The GUI's colour outlives this call, so it is kept here and put back after the translucent
    // boxes.
    const engine::Color tint = gui.color;
    gui.color = {1, 1, 1, 0.9f};
    // The 5 must not exceed the number of lines in kNote, or the loop reads past its end.
    for (int k = 0; k < 5; ++k)
        gui.box({(W - 12 * s) * 0.5f, 2 * s + 1.4f * s * float(k), 12 * s, 1.3f * s}, kNote[k], tmp);
    gui.color = tint;
}

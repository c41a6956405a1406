// The garage's way into a battle: the quick battle, and the custom battle screen where the player
// picks map and mode, steps through the mode's variants (the higher ones open with better
// vehicles) or lets the randomizer pick, and starts it.
#include "menus/battle_setup_rules.hpp"
#include "menus/menu_main.hpp"
#include "menus/menu_style.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"

namespace {
namespace pal = menu_palette;
constexpr int kRandomizerBeat = 5;      // frames between two flickers of the randomizer
constexpr float kRandomizerStep = 1.0f; // seconds it flickers through maps, then through variants
constexpr int kPlayableEntries = 6;     // the entries before "???"
} // namespace

// --- the quick battle --------------------------------------------------------------------------

void menu_main::goRandBattle()
{
    // The last entry, "???", is never drawn: only the six real battles.
    const int pick = engine().random(engine::stream::menus).range(0, int(cus_maps.size()) - 1);
    const std::string& name = cus_maps[size_t(pick)];
    Zolt::gameScoreTarget = battle_setup::firstTarget(name);
    loadScene(name);
}

// --- the custom battle's entry and variant -----------------------------------------------------------

void menu_main::setTitlesForCusMap()
{
    const std::string& name = cus_maps[size_t(cus_map_current)];
    setTitle(battle_setup::titleFor(name));
    setSubtitleText(battle_setup::subtitleFor(name));
    cus_map_mode = 0;
    setModeForCus(0);
}

void menu_main::setModeForCus(int change)
{
    const battle_setup::Variant v =
        battle_setup::stepVariant(cus_maps[size_t(cus_map_current)], cus_map_mode, change, Zolt::gameScoreTarget,
                                  {Zolt::getNumOfTierXOwned(2), Zolt::getNumOfTierXOwned(3)});
    cus_map_mode = v.mode;
    Zolt::gameScoreTarget = v.target;
    cus_map_modeDesc = v.desc;
    cus_canPlay = v.canPlay;
}

// --- the randomizer -------------------------------------------------------------------------------

void menu_main::setRandomMap()
{
    randingSubMode = true;
    cus_map_current = engine().random(engine::stream::menus).range(0, kPlayableEntries);
    setTitlesForCusMap();
    invoke(&menu_main::setRandomMode, kRandomizerStep);
}

void menu_main::setRandomMode()
{
    canRandomizeMaps = true;
    randingSubMode = false;
    // Landing on a locked variant: the highest one of the mode is shown instead.
    if (!cus_canPlay.empty()) setModeForCus(-10);
}

// Every fifth frame while it runs: another map, then (in its second second) another variant.
void menu_main::stepRandomizer()
{
    if (--RandRitme > 0) return;
    RandRitme = kRandomizerBeat;
    if (!randingSubMode) {
        cus_map_current = engine().random(engine::stream::menus).range(0, kPlayableEntries);
        setTitlesForCusMap();
    } else {
        setModeForCus(1);
    }
}

// --- the screen ----------------------------------------------------------------------------------------

void menu_main::drawCustomBattle()
{
    const float w = m_w, h = m_h, s = siz;
    auto& gui = engine().gui();
    const int count = int(cus_maps.size());
    // The back button and Escape rest while the randomizer runs: it ends on its own within 2 s.
    if (canRandomizeMaps && backAction(button(pal::grey, {0, 0, 2 * s, s}, "back"))) {
        situation = MainScreen;
        setTitle("free random reward");
        setSubtitleText("");
        return;
    }
    m_fill->fill(pal::grey);
    const engine::Rect pictureBox{(w - 10 * s) / 2, 2 * s, 10 * s, 5 * s};
    // The entry still to come has no battle scene, so no picture to ask for.
    const std::string& name = cus_maps[size_t(cus_map_current)];
    const auto map = battle_setup::titleFor(name) == "???" ? nullptr : engine().resources().texture("gui/maps/" + name);
    if (map) gui.box(pictureBox, map, tmp);
    else gui.box(pictureBox, "", tmp);
    if (canRandomizeMaps) {
        int entry = -1;
        if (button(pal::grey, {(w + 10.2f * s) / 2, 2 * s, s, 5 * s}, ">")) entry = (cus_map_current + 1) % count;
        if (button(pal::grey, {(w - 12.2f * s) / 2, 2 * s, s, 5 * s}, "<")) entry = (cus_map_current + count - 1) % count;
        if (entry >= 0) {
            cus_map_current = entry;
            setTitlesForCusMap();
        }
    }
    label(pal::grey, {(w - 10 * s) / 2, 7.1f * s, 10 * s, s}, cus_map_modeDesc);
    if (!canRandomizeMaps) return;
    if (button(pal::grey, {(w + 10.2f * s) / 2, 7.1f * s, s, s}, ">")) setModeForCus(1);
    if (button(pal::grey, {(w - 12.2f * s) / 2, 7.1f * s, s, s}, "<")) setModeForCus(-1);
    if (cus_canPlay.empty()) {
        tmp.fontSize = fontOf(0.08f, int(h));
        if (button(pal::battleRed, {(w - 6 * s) / 2, 8.2f * s, 6 * s, 1.5f * s}, "BATTLE")) {
            tmp.fontSize = fontOf(0.06f, int(h));
            loadScene(cus_maps[size_t(cus_map_current)]);
            return;
        }
    } else {
        tmp.fontSize = fitFont(gui, cus_canPlay, 10 * s, fontOf(0.06f, int(h)));
        label(pal::grey, {(w - 10 * s) / 2, 8.2f * s, 10 * s, 1.5f * s}, cus_canPlay);
    }
    tmp.fontSize = fontOf(0.05f, int(h));
    if (button(pal::battleRed, {(w + 4.2f * s) / 2, 1.1f * s, 4 * s, 0.8f * s}, "randomize")) {
        canRandomizeMaps = false;
        invoke(&menu_main::setRandomMap, kRandomizerStep);
    }
    tmp.fontSize = fontOf(0.06f, int(h));
}

// The screens and neighbours that sit beside the garage. Until they are in place here, each is a
// small stand-in behind one function, so that putting the real one in is a change of one body:
// the title bar (title and subtitle), the store page, the quick battle, the battle set-up, the mods
// bar, the skins view, the options and the first-run pages.
#include "flow/scene_loader.hpp"
#include "menus/camera_placement_main.hpp"
#include "menus/menu_main.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "state/zolt.hpp"

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {
const Color kGrey = Color::from255(30, 30, 30);
const Color kBattleRed = Color::from255(90, 0, 0);
} // namespace

// --- the title bar: the menu writes its title and subtitle -------------------------------------------

void menu_main::setTitle(const std::string& title) { m_title = title; }

void menu_main::setSubtitleText(const std::string& subtitle) { m_subtitle = subtitle; }

void menu_main::drawTitleBar()
{
    if (m_title.empty()) return;
    const float h = m_h, s = siz, w2 = float(int(m_w) / 2);
    const engine::GUIStyle keep = tmp;
    tmp.fontSize = int((m_title.starts_with("free ") || situation == CustomBattle ? 0.06f : 0.09f) * h);
    label(kGrey, {w2 - 3 * s, 0, 6 * s, s}, m_title);
    if (!m_subtitle.empty()) {
        tmp.fontSize = int((m_subtitle.starts_with("\"") ? 0.05f : 0.06f) * h);
        label(kGrey, {w2 - 2 * s, s, 4 * s, 0.7f * s}, m_subtitle);
    }
    tmp = keep;
}

// --- the store page: in place of the garage until its "back" ------------------------------------------

void menu_main::showStore()
{
    m_storeOpen = true;
    if (auto* cam = cameraPlacement()) cam->setEnabled(false);
}

bool menu_main::drawStorePage()
{
    if (!m_storeOpen) return false;
    const float s = siz;
    label(kGrey, {(m_w - 5 * s) * 0.5f, 0.5f * s, 5 * s, 1.3f * s}, "store");
    if (button(kGrey, {0, 0, 0.2f * m_h, 0.1f * m_h}, "back")) {
        m_storeOpen = false;
        if (auto* cam = cameraPlacement()) cam->setEnabled(true);
    }
    return true;
}

// --- battles -------------------------------------------------------------------------------------------

// A random one of the six battle scenes with the first target of its mode.
void menu_main::goRandBattle()
{
    const std::string& name = cus_maps[size_t(engine().random(engine::stream::menus).range(0, int(cus_maps.size()) - 1))];
    Zolt::gameScoreTarget = name.starts_with("TDM") ? 15 : name.starts_with("PUSH") ? 1 : 200;
    if (auto* o = scene().find("SceneLoader"); o && o->getComponent<SceneLoader>())
        o->getComponent<SceneLoader>()->LoadLevel(name);
    else engine().loadScene(name);
}

void menu_main::setTitlesForCusMap() { setTitle(cus_maps[size_t(cus_map_current)]); }

void menu_main::drawCustomBattle()
{
    if (backAction(button(kGrey, {0, 0, 2 * siz, siz}, "back"))) {
        situation = MainScreen;
        setTitle("free random reward");
        setSubtitleText("");
    }
}

// --- mods, skins and help in the factory ------------------------------------------------------------------

void menu_main::cancelBuyMods()
{
    buyingMods = 0;
    wtbm = 0;
    invoke(&menu_main::enabletaps, 0.4f);
}

void menu_main::drawModsBar() {}

void menu_main::drawFactoryHelp() {}

void menu_main::drawSkinsView()
{
    if (backAction(button(kBattleRed, {0, 0, 3 * siz, siz}, "Cancel"))) {
        recolorMenu = false;
        Zolt::playerSkin = prevPlayerSkin;
        if (auto* cam = cameraPlacement()) cam->setCamToTank(Zolt::playerVehicle);
    }
}

// --- options and the first run ----------------------------------------------------------------------------

void menu_main::drawOptions()
{
    if (backAction(button(kGrey, {m_w / 2 - 3 * siz, m_h / 2 + 3 * siz, 6 * siz, siz}, "OK"))) {
        situation = MainScreen;
        setTitle("free random reward");
        Zolt::saveALLtheThings();
    }
}

void menu_main::firstRunMaybe() {}

void menu_main::drawFirstRun() {}

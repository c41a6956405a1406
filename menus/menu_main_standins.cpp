// The neighbours of the garage still to be built. Until they are, each is a small stand-in behind
// one function, so that putting the real one in is a change of one body: the quick battle, the
// battle set-up, the mods bar, the factory help and the skins view.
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

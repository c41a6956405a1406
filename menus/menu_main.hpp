#pragma once
// The garage: the whole menu as one immediate-mode screen in a few states. The main screen with
// its quit dialog, and the factory where the player walks the three vehicle trees, looks at a
// vehicle, buys it with triangles or hexes and selects it. Taps on the 3D shapes and swipes
// between the trees come from the gesture recogniser (a mouse drag is a finger too).
//
// Sections of the code: menu_main.cpp (state machine, main screen, quit dialog, the factory),
// menu_main_setup.cpp (the quick battle, the custom battle screen and its randomizer),
// menu_main_mods.cpp (the mods bar and its purchase dialog, the factory help, the skins view).
// Beside it on the rig: the title bar (topzone), the currency bar, the store page (menu_shop), the
// options screen (menu_options) and the first-run pages (menu_tutorial), which reach the garage
// through garage_link.
#include <array>
#include <memory>
#include <string>

#include "platform/component.hpp"
#include "platform/gestures.hpp"
#include "platform/gui_style.hpp"
#include "platform/types.hpp"

class camera_placement_main;

class menu_main : public engine::Component {
public:
    // Screen states.
    enum Situation { MainScreen = 0, Factory = 1, Options = 2, QuitDialog = 3, CustomBattle = 4, FirstRun = 8 };

    menu_main();

    float siz = 0;
    int situation = MainScreen;
    int buyingMods = 0;
    int wtbm = 0;
    engine::GUIStyle tmp;
    int currentTree = 1;
    std::string inFactorySelected;
    bool tapIsEnabled = false;
    bool recolorMenu = false;
    std::shared_ptr<engine::Font> infont;
    bool showFactoryHelp = false;
    bool canHideHelp = false;
    std::string msg;
    std::array<std::string, 7> cus_maps{"TDM_mars", "DOM_mars", "PUSH_mars", "TDM_ceres", "DOM_ceres", "PUSH_ceres", "???"};
    int cus_map_current = 0;
    bool canRandomizeMaps = true;
    bool randingSubMode = false;
    int cus_map_mode = 0;
    std::string cus_map_modeDesc;
    std::string cus_canPlay = "play more to unlock, noob";
    int prevPlayerSkin = 0;
    bool miraEsc = true;
    std::shared_ptr<engine::Texture> red_DpadTex;
    float controlerAlphaTest = 0;
    bool hideSample = true;
    int RandRitme = 5;

    // The tree that holds the player's vehicle: 0 hover, 1 tank, 2 premium.
    int getPlayerTree() const;
    // A non-zero tree names the tree shown; 0 names the vehicle picked, in double quotes.
    void setSubtitle(int tree);
    // A tap at a screen point (origin bottom left): the vehicle under it opens in the vehicle view.
    void tappedFactoryPlatformMaybe(float x, float y);
    // Taps and swipes on the 3D trees are heard only while the tree view wants them.
    void enabletaps();
    void disabletaps();
    // Re-arms the Escape key a moment after it acted, so a held key goes back one screen at a time.
    void potmirarEsc();
    // Opens the store page in place of the garage; its "back" brings the garage back.
    void showStore();
    // The control sample of the options screen shows at the chosen opacity for a second, then fades.
    void showSample();
    void starhidingSample();
    // The vehicle's display name.
    static std::string getNameOfTank(const std::string& code);

    // A random one of the six battles with its mode's first target.
    void goRandBattle();
    // The title bar names the custom battle's scene, shown again from its first variant.
    void setTitlesForCusMap();
    // Steps the custom battle's variant; its target is written at once, played or not.
    void setModeForCus(int change);
    // The randomizer's two timed steps: first it settles the map, then the variant.
    void setRandomMap();
    void setRandomMode();
    // Closes the mod purchase dialog; the trees hear taps again a moment later.
    void cancelBuyMods();
    // The purchase dialog's name for the equipped mod.
    std::string getModName() const;
    // The help overlay may be touched away only once it has been seen for a moment.
    void nowCanHideHelp();

    void awake() override;
    void start() override;
    void update() override;
    void onGUI() override;
    void onDestroy() override;

private:
    // --- drawing helpers: one style, one 1×1 texture recoloured per control ---
    bool button(engine::Color c, engine::Rect r, const std::string& text);
    void label(engine::Color c, engine::Rect r, const std::string& text);
    void picture(engine::Rect r, const std::string& path);
    // A back-type action: pressed, or Escape held while armed; either disarms Escape for 0.75 s.
    bool backAction(bool pressed);

    void drawMainScreen();
    void drawQuitDialog();
    void drawTreeView();
    void drawVehicleView();
    void enterFactory();
    void leaveFactory();
    void buyVehicle(const std::string& code);
    void pickFromTouches();
    camera_placement_main* cameraPlacement() const;

    // The title bar's two lines.
    void setTitle(const std::string& title);
    void setSubtitleText(const std::string& subtitle);
    void firstRunMaybe();
    void drawOptions();
    void drawFirstRun();

    // Every change of scene goes through the loader's cover.
    void loadScene(const std::string& name);
    // Joystick button 0 held starts a quick battle from any screen, once a vehicle is the player's.
    void gamepadShortcut();

    // --- menu_main_setup.cpp ---
    void drawCustomBattle();
    void stepRandomizer();
    // --- menu_main_mods.cpp ---
    void drawModsBar();
    void drawModDialog();
    void buyMods(bool withHexes);
    void drawFactoryHelp();
    void drawSkinsView();
    void paidForMenuItem();

    std::shared_ptr<engine::Texture> m_fill;
    float m_w = 0, m_h = 0;
    engine::Gestures::HandlerId m_tapHandler = 0;
    engine::Gestures::HandlerId m_swipeHandler = 0;
    bool m_firstFrameDone = false;
};

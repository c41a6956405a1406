#pragma once
// The garage: the whole menu as one immediate-mode screen in a few states. The main screen with
// its quit dialog, and the factory where the player walks the three vehicle trees, looks at a
// vehicle, buys it with triangles or hexes and selects it. Taps on the 3D shapes and swipes
// between the trees come from the gesture recogniser (a mouse drag is a finger too).
//
// Sections of the code: menu_main.cpp (state machine, main screen, quit dialog, the factory),
// menu_main_standins.cpp (battle set-up, mods, skins and the factory help until they are built).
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

    // Neighbours of the garage (battle set-up and mods).
    void goRandBattle();
    void setTitlesForCusMap();
    void cancelBuyMods();

    void awake() override;
    void start() override;
    void update() override;
    void onGUI() override;
    void onDestroy() override;

private:
    // --- drawing helpers: one style, one 1×1 texture recoloured per control ---
    bool button(engine::Color c, engine::Rect r, const std::string& text);
    void label(engine::Color c, engine::Rect r, const std::string& text);
    void picture(engine::Rect r, const char* path);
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

    // --- neighbours still to be built: menu_main_standins.cpp ---
    void drawCustomBattle();
    void drawModsBar();
    void drawFactoryHelp();
    void drawSkinsView();

    std::shared_ptr<engine::Texture> m_fill;
    float m_w = 0, m_h = 0;
    engine::Gestures::HandlerId m_tapHandler = 0;
    engine::Gestures::HandlerId m_swipeHandler = 0;
    bool m_firstFrameDone = false;
};

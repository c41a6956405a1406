// The garage screen. Index: 1. life and input (taps, swipes, Escape), 2. drawing helpers,
// 3. main screen and quit dialog, 4. the factory (tree view, vehicle view, buying).
#include "menus/menu_main.hpp"

#include "flow/scene_loader.hpp"
#include "menus/camera_placement_main.hpp"
#include "menus/free_reward.hpp"
#include "menus/garage_rules.hpp"
#include "menus/menu_shop.hpp"
#include "menus/mods_rules.hpp"
#include "menus/team_indicators.hpp"
#include "menus/topzone.hpp"
#include "platform/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/resources.hpp"
#include "state/zolt.hpp"

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

const Color kGrey = Color::from255(30, 30, 30);
const Color kHighlightGreen = Color::from255(30, 130, 30);
const Color kDarkGreen = Color::from255(0, 60, 0);
const Color kOrange = Color::from255(155, 80, 0);
const Color kBattleRed = Color::from255(90, 0, 0);
const Color kDarkRed = Color::from255(60, 0, 0);

constexpr float kEscapeRearm = 0.75f; // seconds before a held Escape may act again
constexpr float kTapsDelay = 0.4f;    // seconds before the trees hear taps after the factory opens

} // namespace

// --- 1. life and input ------------------------------------------------------------------------

menu_main::menu_main()
{
    ZOLT_CALLABLE(potmirarEsc);
    ZOLT_CALLABLE(enabletaps);
    ZOLT_CALLABLE(starhidingSample);
    ZOLT_CALLABLE(setRandomMap);
    ZOLT_CALLABLE(setRandomMode);
    ZOLT_CALLABLE(nowCanHideHelp);
}

void menu_main::awake()
{
    siz = 0.1f * float(engine().screenHeight());
    // The style built in onGUI uses this one texture as its background; button and label refill it
    // with their colour just before drawing.
    m_fill = engine::Texture::solid({1, 1, 1, 1});
}

void menu_main::start() { firstRunMaybe(); }

void menu_main::onDestroy()
{
    // The gesture handlers capture this component, so they must go before it does. Once the engine
    // is gone there is nothing to remove them from.
    if (engine::Engine::exists()) disabletaps();
}

std::string menu_main::getNameOfTank(const std::string& code) { return garage::nameOfTank(code); }

int menu_main::getPlayerTree() const { return garage::treeOf(Zolt::playerVehicle); }

// The argument is only a switch: nonzero shows the name of currentTree, zero the quoted name of
// inFactorySelected. Callers therefore set those fields before calling.
void menu_main::setSubtitle(int tree)
{
    if (tree != 0) setSubtitleText(garage::treeName(currentTree));
    else setSubtitleText(garage::quotedName(inFactorySelected));
}

camera_placement_main* menu_main::cameraPlacement() const
{
    return gameObject().getComponent<camera_placement_main>();
}

void menu_main::tappedFactoryPlatformMaybe(float x, float y)
{
    engine::GameObject* hit = Zolt::PickObject(x, y);
    if (!hit) return;
    // Only the shapes of the trees carry names that are vehicle codes; anything else is scenery.
    if (!engine().resources().prefabExists("prefabs/vehicle/" + hit->name() + "/playable")) return;
    // Filling this switches onGUI from the tree view to the vehicle view, and setSubtitle(0) reads
    // it next.
    inFactorySelected = hit->name();
    setSubtitle(0);
    if (auto* cam = cameraPlacement()) cam->setCamToTank(inFactorySelected);
    // With taps off, a press on the vehicle view's buttons cannot also pick a shape behind them.
    // This may run inside the tap handler that it removes.
    disabletaps();
}

void menu_main::enabletaps()
{
    // Registering twice would overwrite the stored ids, and the first pair of handlers could no
    // longer be removed.
    if (tapIsEnabled) return;
    auto& g = engine().gestures();
    m_tapHandler = g.onTap([this](const engine::Gestures::TapEvent& e) {
        tappedFactoryPlatformMaybe(e.position.x, e.position.y);
    });
    m_swipeHandler = g.onSwipe([this](const engine::Gestures::SwipeEvent& e) {
        using D = engine::Gestures::SwipeDirection;
        if (e.direction != D::Left && e.direction != D::Right) return;
        const int next = garage::treeAfterSwipe(currentTree, e.direction == D::Right);
        // A swipe past the outermost tree leaves the camera and the subtitle alone.
        if (next == currentTree) return;
        currentTree = next;
        if (auto* cam = cameraPlacement()) cam->setCamToTree(currentTree);
        setSubtitle(1);
    });
    tapIsEnabled = true;
}

void menu_main::disabletaps()
{
    // Comes before the early return because taps may be off yet pending: leaving the factory
    // within 0.4 s of entering would otherwise let enabletaps register handlers on the main
    // screen.
    cancelInvoke(&menu_main::enabletaps);
    if (!tapIsEnabled) return;
    engine().gestures().removeHandler(m_tapHandler);
    engine().gestures().removeHandler(m_swipeHandler);
    m_tapHandler = m_swipeHandler = 0;
    tapIsEnabled = false;
}

void menu_main::potmirarEsc() { miraEsc = true; }

// The options screen itself is menu_options; the sample's state lives here with the garage.
void menu_main::showSample()
{
    // Drops the pending hide, so repeated calls keep the sample visible until one second after the
    // last of them.
    cancelInvoke(&menu_main::starhidingSample);
    hideSample = false;
    controlerAlphaTest = Zolt::controllerAlpha;
    invoke(&menu_main::starhidingSample, 1.f);
}

void menu_main::starhidingSample() { hideSample = true; }

void menu_main::setTitle(const std::string& title)
{
    if (auto* bar = gameObject().getComponent<topzone>()) bar->title = title;
}

void menu_main::setSubtitleText(const std::string& subtitle)
{
    if (auto* bar = gameObject().getComponent<topzone>()) bar->subtitle = subtitle;
}

void menu_main::showStore()
{
    if (auto* shop = gameObject().getComponent<menu_shop>()) shop->setEnabled(true);
    if (auto* bar = gameObject().getComponent<topzone>()) bar->setEnabled(false);
    if (auto* cam = cameraPlacement()) cam->setEnabled(false);
    // Stops the garage itself as well, so that the store is not drawn together with the garage's
    // own buttons.
    setEnabled(false);
}

// The first run, the options screen and the first-run pages are drawn by menu_tutorial and
// menu_options beside the garage; the garage only holds their screen states.
void menu_main::firstRunMaybe() {}
void menu_main::drawOptions() {}
void menu_main::drawFirstRun() {}

void menu_main::update()
{
    // tapIsEnabled also carries the opening delay, so the press that opened the factory is not
    // read as a pick during its first 0.4 s.
    if (situation == Factory && inFactorySelected.empty() && tapIsEnabled) pickFromTouches();
    if (!canRandomizeMaps) stepRandomizer();
    gamepadShortcut();
}

// The shortcut asks again in every frame the button is held; the loader goes to the last request.
// Until the first-run pages have given the player a vehicle there is nothing to drive, so it
// waits for one.
void menu_main::gamepadShortcut()
{
    if (!engine().input().getJoystickButton(0)) return;
    if (Zolt::getOwnageForTank(Zolt::playerVehicle) != 2) return;
    goRandBattle();
}

void menu_main::loadScene(const std::string& name)
{
    // Goes through the scene's SceneLoader when both the object and its component exist; otherwise
    // the engine loads the scene directly.
    if (auto* o = scene().find("SceneLoader"); o && o->getComponent<SceneLoader>())
        o->getComponent<SceneLoader>()->LoadLevel(name);
    else engine().loadScene(name);
}

// A finger (or the mouse standing in for one) that goes down on a shape opens it at once; the
// tap event covers the rest. Only the first frame of a press picks, so a swipe that starts on
// open ground can cross the shapes on its way to the next tree.
void menu_main::pickFromTouches()
{
    const auto& touches = engine().input().touches();
    if (!touches.empty()) {
        const engine::Touch& first = touches.front();
        if (first.phase == engine::Touch::Phase::Began) tappedFactoryPlatformMaybe(first.position.x, first.position.y);
        // While a finger is down the mouse is not asked, so one press cannot pick through both. If
        // the press opened a vehicle, the taps are already off and its later tap event finds no
        // handler.
        return;
    }
    if (engine().input().getMouseButtonDown(0)) {
        const Vec2 m = engine().input().mousePosition();
        tappedFactoryPlatformMaybe(m.x, m.y);
    }
}

// Callers pass a button call as the argument, so the button is drawn in each pass even when Escape
// does the work. A press counts while the latch is disarmed; Escape needs it armed.
bool menu_main::backAction(bool pressed)
{
    const bool escape = miraEsc && engine().input().getKey("escape");
    if (!pressed && !escape) return false;
    miraEsc = false;
    // Both ways back start this rest. Without it, a held Escape would open the quit dialog from
    // the main screen and close it again in the next pass.
    invoke(&menu_main::potmirarEsc, kEscapeRearm);
    return true;
}

// --- 2. drawing helpers -------------------------------------------------------------------------

bool menu_main::button(Color c, engine::Rect r, const std::string& text)
{
    // tmp.background points at this texture, so the fill has to come before the draw.
    m_fill->fill(c);
    return engine().gui().button(r, text, tmp);
}

void menu_main::label(Color c, engine::Rect r, const std::string& text)
{
    m_fill->fill(c);
    engine().gui().label(r, text, tmp);
}

void menu_main::picture(engine::Rect r, const std::string& path)
{
    // Working on a copy keeps the background in tmp for the boxes that follow, while the picture
    // still takes its alignment from tmp.
    engine::GUIStyle plain = tmp;
    plain.background = nullptr;
    engine().gui().label(r, engine().resources().texture(path), plain);
}

void menu_main::onGUI()
{
    siz = 0.1f * float(engine().screenHeight()); // follows a resized window
    auto& gui = engine().gui();
    m_w = float(engine().screenWidth());
    m_h = float(engine().screenHeight());
    // Starting again from the default box in each pass keeps font sizes and alignments set by the
    // previous pass from leaking into this one. The sizes above must be set before the switch,
    // since the draw methods read them.
    tmp = gui.defaultBox();
    tmp.borderLeft = tmp.borderRight = tmp.borderTop = tmp.borderBottom = 0;
    tmp.alignment = engine::TextAnchor::MiddleCenter;
    tmp.font = infont;
    tmp.fontSize = int(0.06f * m_h);
    tmp.background = m_fill;
    switch (situation) {
    case MainScreen: drawMainScreen(); break;
    case Factory:
        if (inFactorySelected.empty()) drawTreeView();
        else drawVehicleView();
        break;
    case Options: drawOptions(); break;
    case QuitDialog: drawQuitDialog(); break;
    case CustomBattle: drawCustomBattle(); break;
    case FirstRun: drawFirstRun(); break;
    default: break;
    }
}

// --- 3. main screen and quit dialog ---------------------------------------------------------------

void menu_main::drawMainScreen()
{
    const float w = m_w, h = m_h, s = siz;
    if (backAction(button(kGrey, {0, 0, 2 * s, s}, "exit"))) {
        // The goodbye is picked once, on leaving, and kept in msg; picking it inside
        // drawQuitDialog would change the text with each redraw.
        msg = garage::quitMessage(engine().random(engine::stream::menus).range(0, 4));
        situation = QuitDialog;
        return;
    }
    // While the wait runs, the short circuit skips the button call, so the box is not drawn at
    // all.
    if (free_reward::availableNow() && button(kHighlightGreen, {(w - 5 * s) / 2, s, 5 * s, s}, "available")) {
        free_reward::take();
        // Stored before the reward box opens, so quitting there cannot hand out a second one.
        Zolt::saveALLtheThings();
        loadScene("RRG");
    }
    if (button(kOrange, {0, h - 5.3f * s - 5, 4 * s, 1.5f * s}, "store")) showStore();
    if (button(kDarkGreen, {0, h - 3.8f * s, 4 * s + 5, 1.8f * s}, garage::factoryCaption(Zolt::playerSpecialEquipped))) {
        enterFactory();
        return;
    }
    if (button(kGrey, {0, h - 2 * s + 5, 4 * s, 1.5f * s}, "options")) {
        situation = Options;
        setTitle("options");
        setSubtitleText("");
        return;
    }
    // Applies to the battle button alone and is put back below: at a height of 1000 the text goes
    // from 60 to 100 and back.
    tmp.fontSize = int(0.1f * h);
    if (button(kBattleRed, {w - 4 * s, h - 4.5f * s, 4 * s, 2.5f * s}, "quick\nBATTLE")) goRandBattle();
    tmp.fontSize = int(0.06f * h);
    if (button(kDarkRed, {w - 3.9f * s, h - 2 * s, 3.9f * s, 1.5f * s}, "Custom\nbattle")) {
        situation = CustomBattle;
        setTitlesForCusMap();
    }
}

void menu_main::drawQuitDialog()
{
    const float h = m_h, s = siz;
    // The halves are cut to whole pixels: a width of 1281 gives 640.
    const float w2 = float(int(m_w) / 2), h2 = float(int(m_h) / 2);
    tmp.fontSize = int(0.04f * h);
    label(kGrey, {w2 - 3 * s, h2 - 1.5f * s, 6 * s, 2 * s}, msg);
    tmp.fontSize = int(0.06f * h);
    const auto [leave, stay] = garage::quitButtons(msg);
    if (button(kDarkGreen, {w2, h2 + 0.5f * s, 3 * s, s}, leave)) {
        engine().quit();
        return;
    }
    // Escape belongs to the staying button, so it returns to the main screen and does not quit.
    if (backAction(button(kOrange, {w2 - 3 * s, h2 + 0.5f * s, 3 * s, s}, stay))) situation = MainScreen;
}

// --- 4. the factory ----------------------------------------------------------------------------------

void menu_main::enterFactory()
{
    // Set first, because the camera call and setSubtitle(1) below both read it.
    currentTree = getPlayerTree();
    if (auto* cam = cameraPlacement()) cam->setCamToTree(currentTree);
    situation = Factory;
    // The handlers come only after the delay, so a quick tap on the factory button is over before
    // the trees listen.
    invoke(&menu_main::enabletaps, kTapsDelay);
    setTitle("factory");
    setSubtitle(1);
}

void menu_main::leaveFactory()
{
    cancelBuyMods();
    situation = MainScreen;
    if (auto* cam = cameraPlacement()) cam->setCamToTank(Zolt::playerVehicle);
    disabletaps();
    setTitle("free random reward");
    setSubtitleText("");
    // Settles the equipped mod before the save on the next line, so the saved progress holds the
    // final choice.
    Zolt::playerSpecialEquipped = mods::equippedAfterLeaving(Zolt::playerSpecialEquipped, Zolt::playerSpecialInventory);
    Zolt::saveALLtheThings();
}

void menu_main::drawTreeView()
{
    const float w = m_w, h = m_h, s = siz;
    if (backAction(button(kGrey, {0, 0, 2 * s, s}, "back"))) {
        leaveFactory();
        return;
    }
    drawModsBar();
    auto step = [this](int by) {
        currentTree += by;
        if (auto* cam = cameraPlacement()) cam->setCamToTree(currentTree);
        setSubtitle(1);
    };
    // The arrows vanish at the ends, which keeps currentTree within 0 to 2. At a height of 600 an
    // arrow is 78 wide and runs from 150 to 450.
    if (currentTree > 0 && button(kGrey, {0, h / 4, 1.3f * s, h / 2}, "<")) step(-1);
    if (currentTree < 2 && button(kGrey, {w - 1.3f * s, h / 4, 1.3f * s, h / 2}, ">")) step(+1);
    drawFactoryHelp();
}

void menu_main::drawVehicleView()
{
    const float w = m_w, h = m_h, s = siz;
    // The skins view replaces this whole view, its back button included, for as long as the flag
    // is set.
    if (recolorMenu) {
        drawSkinsView();
        return;
    }
    if (backAction(button(kGrey, {0, 0, 2 * s, s}, "back"))) {
        setSubtitle(1);
        if (auto* cam = cameraPlacement()) cam->setCamToTree(currentTree);
        // Clearing the selection brings the tree view back. currentTree was not touched by the
        // pick, so the player returns to the tree last shown.
        inFactorySelected = "";
        enabletaps();
        return;
    }
    const std::string code = inFactorySelected;
    const engine::Rect c{w / 2 - 1.5f * s, h - 3 * s, 3 * s, 2 * s};
    const garage::Offer offer =
        garage::offerFor({code, Zolt::getOwnageForTank(code), Zolt::playerVehicle, Zolt::tris_current});
    switch (offer) {
    case garage::Offer::Select:
        if (button(kOrange, c, "Select")) {
            // From the next pass offerFor finds the code equal to the player's vehicle and returns
            // Driving, so skins and the battle button replace Select.
            Zolt::playerVehicle = code;
            Zolt::saveALLtheThings();
        }
        break;
    case garage::Offer::Driving:
        if (button(kOrange, {w - 3.1f * s, h - 2 * s, 3 * s, 2 * s}, "skins")) {
            recolorMenu = true;
            // Remembers the skin worn on entry, before the skins view is first drawn.
            prevPlayerSkin = Zolt::playerSkin;
        }
        if (button(kBattleRed, c, "quick\nBATTLE")) goRandBattle();
        break;
    case garage::Offer::Locked: label(kGrey, c, "Locked"); break;
    case garage::Offer::BuyHexes: {
        // The press is held in a variable so that the hex picture is still drawn over the button
        // before the store or the purchase takes over.
        const bool pressed = button(kOrange, c, garage::priceCaption(code));
        picture({w / 2 + 0.4f * s, h - 3 * s, 0.6f * s, 2 * s}, "gui/hex");
        if (pressed) {
            if (Zolt::hexes_current < garage::hexPrice(code)) showStore();
            else buyVehicle(code);
        }
        break;
    }
    case garage::Offer::TrisShort:
    case garage::Offer::BuyTris: {
        // The price sits right and the triangle left of its own box, since picture copies the
        // alignment from tmp. It must go back to the centre afterwards because the rest of this
        // pass shares tmp.
        tmp.alignment = engine::TextAnchor::MiddleRight;
        bool pressed = false;
        if (offer == garage::Offer::BuyTris) pressed = button(kDarkGreen, c, garage::priceCaption(code));
        else label(kGrey, c, garage::priceCaption(code));
        tmp.alignment = engine::TextAnchor::MiddleLeft;
        picture({w / 2 + 0.7f * s, h - 2.3f * s, 0.8f * s, 0.55f * s}, "gui/triangle");
        tmp.alignment = engine::TextAnchor::MiddleCenter;
        if (pressed) buyVehicle(code);
        break;
    }
    }
}

void menu_main::buyVehicle(const std::string& code)
{
    // Works on copies of both purses, so a refused purchase leaves Zolt as it was.
    const garage::Purchase p = garage::buy(code, {Zolt::tris_current, Zolt::hexes_current});
    if (p.outcome == garage::BuyOutcome::OpenStore) {
        showStore();
        return;
    }
    if (p.outcome != garage::BuyOutcome::Bought) return;
    Zolt::purchaseVehicle(code);
    // Both purses are written back; the one that did not pay carries its old amount.
    Zolt::tris_current = p.after.tris;
    Zolt::hexes_current = p.after.hexes;
    Zolt::game_diff = 0;
    refreshTreeColors(scene());
    // Saving after the vehicle and both purses have changed keeps a save from holding the payment
    // without the vehicle, or the vehicle without the payment.
    Zolt::saveALLtheThings();
    // The sound is optional: a rig without an audio source completes the purchase silently.
    if (auto* audio = gameObject().getComponent<engine::AudioSource>())
        audio->playOneShot(engine().resources().clip("sfx/buy2"));
}

// The factory's mods and skins: the mods bar of the tree view (equip one of four, see each stock),
// its purchase dialog (up to a stock of 8, paid in triangles or hexes), the help overlay, and the
// skins view of the player's own vehicle, where a skin is tried on the model and paid for with
// one hex. Index: 1. mods bar, 2. purchase dialog, 3. help overlay, 4. skins view.
#include "menus/camera_placement_main.hpp"
#include "menus/menu_main.hpp"
#include "menus/menu_style.hpp"
#include "menus/mods_rules.hpp"
#include "platform/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/gestures.hpp"
#include "platform/gui.hpp"
#include "state/zolt.hpp"

namespace {
namespace pal = menu_palette;
const engine::Color kDialogRed = engine::Color::from255(130, 30, 30); // "x" and "-" of the dialog
constexpr float kTapsBack = 0.4f;  // seconds before the trees hear taps again after the dialog
constexpr float kHelpStays = 0.3f; // seconds the help overlay stays before a touch may hide it

// The help overlay's lines on the four mods, one row each.
const char* const kModHelp[4] = {
    "    laser: shoot a powerful laser for 5 seconds that will destroy ANY vehicle",
    "    shield: you will not recieve any damage for 5 seconds, use it at the right time",
    "    reload: the next 2 shots will reload twice as fast, very useful for slow reloaders",
    "    repair: immediately repairs 50% of your armor, but you can't move for 4 seconds",
};

// The fields are filled by position: wins with red, wins with blue, tier 5 vehicles owned,
// premiums owned. They must stay in the order skins::Progress declares them.
skins::Progress progress()
{
    return {Zolt::winsWithRed, Zolt::winsWithBlu, Zolt::getNumOfTierXOwned(5), Zolt::getNumOfPremsOwned()};
}
} // namespace

void menu_main::cancelBuyMods()
{
    // Zero in buyingMods is what marks the dialog as closed. The delay keeps the touch that closed
    // it from also picking a vehicle in the trees behind.
    buyingMods = 0;
    wtbm = 0;
    invoke(&menu_main::enabletaps, kTapsBack);
}

std::string menu_main::getModName() const { return mods::dialogName(Zolt::playerSpecialEquipped); }

void menu_main::nowCanHideHelp() { canHideHelp = true; }

// Mod and skin purchases ring the menu's own sound.
void menu_main::paidForMenuItem()
{
    // Callers write the new stock, skin and balance before they get here, since this save is what
    // makes them last.
    Zolt::saveALLtheThings();
    if (auto* audio = gameObject().getComponent<engine::AudioSource>()) audio->play();
}

// --- 1. mods bar -------------------------------------------------------------------------------

void menu_main::drawModsBar()
{
    const float w = m_w, h = m_h, s = siz;
    label(pal::grey, {w / 2 - 6.25f * s, h - 2 * s, 2 * s, 1.3f * s}, "mods:");
    // Buttons 2 s wide stand 2.1 s apart: mod 1 starts 4.15 s left of the middle, mod 4 ends 4.15
    // s right of it, and help follows at 4.25 s.
    for (int mod = 1; mod <= 4; ++mod) {
        const engine::Color c = Zolt::playerSpecialEquipped == mod ? pal::highlightGreen : pal::darkGreen;
        if (button(c, {w / 2 - 4.15f * s + 2.1f * s * float(mod - 1), h - 2 * s, 2 * s, 1.3f * s}, mods::barCaption(mod)))
            Zolt::playerSpecialEquipped = mod;
    }
    const engine::Rect help{w / 2 + 4.25f * s, h - 2 * s, 2 * s, 1.3f * s};
    // The plain label keeps help in its place while the overlay is open; the pressable one is laid
    // over it only while the overlay is closed.
    label(pal::helpBlue, help, "help");
    if (!showFactoryHelp && button(pal::helpBlue, help, "help")) {
        showFactoryHelp = true;
        // The overlay closes on any finger that is down, so without this wait the touch that
        // opened it would close it again at once.
        invoke(&menu_main::nowCanHideHelp, kHelpStays);
    }
    // Equipping another mod closes the dialog of the one before.
    if (buyingMods != 0 && buyingMods != Zolt::playerSpecialEquipped) cancelBuyMods();
    // Mods count from 1 and the inventory from 0, hence mod - 1.
    for (int mod = 1; mod <= 4; ++mod)
        label(pal::grey, {w / 2 - 4.15f * s + 2.1f * s * float(mod - 1), h - 0.7f * s, 2 * s, 0.7f * s},
              mods::stockLabel(Zolt::playerSpecialInventory[size_t(mod - 1)]));
    if (buyingMods != 0) {
        drawModDialog();
        return;
    }
    const int mod = Zolt::playerSpecialEquipped;
    // The x offset puts "add" above its own mod: for mod 1 it starts at w / 2 - 4.05 s, 0.1 s
    // inside that mod's button.
    if (mods::showsAdd(mod, Zolt::playerSpecialInventory) &&
        button(pal::orange, {w / 2 - 6.15f * s + 2.1f * s * float(mod), h - 2.7f * s, 1.8f * s, 0.7f * s}, "add")) {
        // The amount starts at one, and the trees go deaf so that presses on the dialog do not
        // reach the vehicles behind it. cancelBuyMods undoes all three.
        buyingMods = mod;
        wtbm = 1;
        disabletaps();
    }
}

// --- 2. purchase dialog ------------------------------------------------------------------------------

void menu_main::drawModDialog()
{
    // Half the screen is cut to whole pixels, so a width of 1281 gives 640.
    const float w2 = float(int(m_w) / 2), h2 = float(int(m_h) / 2), s = siz;
    // Needs buyingMods from 1 to 4, as it indexes the stock; drawModsBar calls here only when it
    // is not zero.
    const int stock = Zolt::playerSpecialInventory[size_t(buyingMods - 1)];
    // The name comes from the equipped mod, not from buyingMods. The two agree because drawModsBar
    // closes the dialog as soon as they differ.
    label(pal::grey, {w2 - s, h2 - s, 2 * s, 2 * s}, getModName() + "\n\n+" + std::to_string(wtbm));
    const engine::Rect more{w2 + s, h2 - s, s, 2 * s};
    if (mods::canWantMore(stock, wtbm)) {
        if (button(pal::highlightGreen, more, "+")) ++wtbm;
    } else {
        label(pal::grey, more, "+");
    }
    if (button(kDialogRed, {w2 - 1.5f * s, h2 - 2 * s, s, s}, "x")) {
        cancelBuyMods();
        // Leaving at once matters: buyingMods is now 0, and a purchase further down would index
        // the stock with -1.
        return;
    }
    const engine::Rect fewer{w2 - 2 * s, h2 - s, s, 2 * s};
    // One is the least that can be bought, so at one the minus is only a grey label.
    if (wtbm > 1) {
        if (button(kDialogRed, fewer, "-")) --wtbm;
    } else {
        label(pal::grey, fewer, "-");
    }
    tmp.fontSize = fontOf(0.055f, int(m_h));
    tmp.alignment = engine::TextAnchor::MiddleRight;
    // Worked out after "+" and "-" were handled, so the price and both captions already follow a
    // press made in this pass.
    const int trisPrice = wtbm * mods::kTrisEach;
    // Too few triangles only turn the button grey. It can still be pressed, and buyMods decides
    // what comes of it.
    const bool enoughTris = Zolt::tris_current >= trisPrice;
    const bool withTris =
        button(enoughTris ? pal::darkGreen : pal::grey, {w2, h2 + s, 1.45f * s, s}, std::to_string(trisPrice));
    picture({w2 + 1.4f * s, h2 + s, 0.6f * s, s}, "gui/triangle");
    tmp.alignment = engine::TextAnchor::MiddleCenter;
    const bool withHexes = button(pal::orange, {w2 - 2 * s, h2 + s, 2 * s, s}, std::to_string(wtbm));
    picture({w2 - 0.85f * s, h2 + s, 0.6f * s, s}, "gui/hex");
    tmp.fontSize = fontOf(0.04f, int(m_h));
    label(pal::grey, {w2 - 0.3f * s, h2 + 1.2f * s, 0.6f * s, 0.6f * s}, "or");
    tmp.fontSize = fontOf(0.06f, int(m_h));
    // Presses are acted on last, when the whole dialog is drawn and the shared font size is back.
    // If both were reported, triangles would win.
    if (withTris) buyMods(false);
    else if (withHexes) buyMods(true);
}

void menu_main::buyMods(bool withHexes)
{
    // A reference, so the assignment below changes the inventory itself. Stock and balances are
    // written here only for a Bought outcome; the store and the other outcomes leave them as they
    // were.
    int& stock = Zolt::playerSpecialInventory[size_t(buyingMods - 1)];
    const mods::Wallet wallet{Zolt::tris_current, Zolt::hexes_current};
    const mods::Purchase p =
        withHexes ? mods::buyWithHexes(stock, wtbm, wallet) : mods::buyWithTris(stock, wtbm, wallet);
    if (p.outcome == mods::Outcome::OpenStore) {
        showStore();
        return;
    }
    if (p.outcome != mods::Outcome::Bought) return;
    stock = p.stock;
    Zolt::tris_current = p.after.tris;
    Zolt::hexes_current = p.after.hexes;
    // Reads nothing from the purchase any more, but it zeroes buyingMods, so the stock has to be
    // written before it.
    cancelBuyMods();
    paidForMenuItem();
}

// --- 3. help overlay ------------------------------------------------------------------------------------

void menu_main::drawFactoryHelp()
{
    if (!showFactoryHelp) return;
    const float w = m_w, h = m_h, s = siz;
    auto& gui = engine().gui();
    const std::string intro = "in this menu you can see and unlock vehicles by tapping the shapes\n\n"
                              "and equip consumable modifications (mods) to use in battle";
    // The 12.5 s given to fitFont is the width of the label below; change them together or the
    // text no longer matches its box.
    tmp.fontSize = fitFont(gui, intro, 12.5f * s, fontOf(0.045f, int(h)));
    label(pal::helpBlue, {w / 2 - 6.25f * s, h / 4 + 0.33f * s, 12.5f * s, 2 * s}, intro);
    // The four rows share one size, the largest at which the longest still fits on a wide screen.
    int rowFont = fontOf(0.04f, int(h));
    for (const char* line : kModHelp) rowFont = std::min(rowFont, fitFont(gui, line, 14 * s, rowFont));
    tmp.fontSize = rowFont;
    tmp.alignment = engine::TextAnchor::MiddleLeft;
    for (int k = 0; k < 4; ++k)
        label(pal::helpBlue, {w / 2 - 7 * s, h / 2 + 0.15f * s + float(k) * 0.5f * s, 14 * s, 0.5f * s}, kModHelp[k]);
    // tmp is shared by the controls drawn later, so the alignment and size used for the rows are
    // put back.
    tmp.alignment = engine::TextAnchor::MiddleCenter;
    tmp.fontSize = fontOf(0.06f, int(h));
    // Any finger anywhere closes the overlay. Both flags are cleared, so the next opening waits
    // its moment again.
    if (canHideHelp && !engine().gestures().fingers().empty()) {
        showFactoryHelp = false;
        canHideHelp = false;
    }
}

// --- 4. skins view -----------------------------------------------------------------------------------------

void menu_main::drawSkinsView()
{
    const float w = m_w, h = m_h, s = siz;
    // Sends the player's vehicle to the camera again after each skin change, so that the model
    // shown follows Zolt::playerSkin.
    auto showOnModel = [this] {
        if (auto* cam = cameraPlacement()) cam->setCamToTank(Zolt::playerVehicle);
    };
    if (backAction(button(pal::battleRed, {0, 0, 3 * s, s}, "Cancel"))) {
        recolorMenu = false;
        // Trying a skin overwrites Zolt::playerSkin, and prevPlayerSkin is the only record here of
        // the one to go back to.
        Zolt::playerSkin = prevPlayerSkin;
        showOnModel();
        return;
    }
    // Upper row: the skins won in battle; lower row: gray and the ones bought with vehicles.
    static const int rows[2][4] = {{1, 2, 3, 4}, {0, 5, 6, 7}};
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 4; ++k) {
            const int skin = rows[row][k];
            const engine::Color c = Zolt::playerSkin == skin ? pal::highlightGreen : pal::grey;
            const engine::Rect r{w / 2 - 2.05f * s + 2.1f * s * float(k), h - (row == 0 ? 3 : 1.5f) * s, 2 * s, 1.4f * s};
            if (button(c, r, skins::caption(skin))) {
                // Set at once, locked or not; it is a trial until "apply" is paid for or Cancel
                // takes it back.
                Zolt::playerSkin = skin;
                showOnModel();
            }
        }
    const skins::Progress p = progress();
    // Asked after the buttons, so a skin tapped in this pass gets its own offer straight away.
    switch (skins::offerFor(Zolt::playerSkin, prevPlayerSkin, p)) {
    case skins::Offer::Nothing: break;
    case skins::Offer::Locked: {
        const std::string text = skins::lockText(Zolt::playerSkin, p);
        // The width is that of the four columns above which it stands: three steps of 2.1 s plus
        // one button of 2 s make 8.3 s.
        tmp.fontSize = fitFont(engine().gui(), text, 8.3f * s, fontOf(0.04f, int(h)));
        label(pal::grey, {w / 2 - 2.05f * s, h - 4.5f * s, 8.3f * s, 1.4f * s}, text);
        tmp.fontSize = fontOf(0.06f, int(h));
        break;
    }
    case skins::Offer::Apply: {
        const bool pressed = button(pal::orange, {w / 2 + 0.05f * s, h - 4.5f * s, 4.1f * s, 1.4f * s}, "apply for 1");
        picture({w / 2 + 3.5f * s, h - 4.5f * s, 0.5f * s, 1.4f * s}, "gui/hex");
        // The press is looked at only now, so that the hex picture is drawn over the button in
        // either case.
        if (!pressed) break;
        const skins::Applied a = skins::applyForOne(Zolt::hexes_current);
        // Unpaid, the view stays open and the skin stays on trial.
        if (!a.paid) break;
        Zolt::hexes_current = a.hexes;
        recolorMenu = false;
        // The paid skin becomes the one that a later Cancel returns to.
        prevPlayerSkin = Zolt::playerSkin;
        paidForMenuItem();
        break;
    }
    }
}

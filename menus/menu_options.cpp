/*
 * Draws the options screen and writes each choice to the shared settings in Zolt the moment it is
 * pressed. It sits on the same game object as menu_main and draws nothing unless that component's
 * situation is Options. onGUI handles the presses, while update handles Escape and fades the
 * control sample. Both leave through close, which saves the settings. The sample's opacity lives
 * in menu_main, where showSample brings it up and update here wears it down.
 */
#include "menus/menu_options.hpp"

#include <cmath>

#include "flow/music_manager.hpp"
#include "menus/garage_link.hpp"
#include "menus/menu_main.hpp"
#include "menus/menu_style.hpp"
#include "menus/options_rules.hpp"
#include "menus/topzone.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"
#include "platform/gui.hpp"
#include "platform/texture.hpp"
#include "state/zolt.hpp"

using namespace menu_palette;

void menu_options::awake()
{
    siz = float(engine().screenHeight()) * 0.1f;
    m_block = engine::Texture::solid(grey);
}

menu_main* menu_options::garage() const { return gameObject().getComponent<menu_main>(); }

void menu_options::update()
{
    menu_main* g = garage();
    if (!g || g->situation != menu_main::Options) return;
    // The fade goes by frames, not seconds: from full opacity it takes about 20 of them. While
    // hideSample is false the sample holds.
    if (g->hideSample && g->controlerAlphaTest > 0) g->controlerAlphaTest -= 0.05f;
    if (garage_link::takeEscape(gameObject())) close();
}

void menu_options::close()
{
    // Disarmed before the main screen takes over, so the Escape press that closed this page does
    // not act there too.
    garage_link::disarmEscape(gameObject());
    Zolt::saveALLtheThings();
    garage_link::setSituation(gameObject(), garage_link::kMainScreen);
    if (auto* bar = gameObject().getComponent<topzone>()) bar->title = "free random reward";
}

void menu_options::music(bool on)
{
    auto* loader = scene().find("SceneLoader");
    auto* mm = loader ? loader->getComponent<MusicManager>() : nullptr;
    // Without a music manager the setting still changes; there is just nothing to start or
    // quieten.
    if (!mm) return;
    if (on) mm->SetMusic(0);
    else mm->LowerMusic();
}

void menu_options::onGUI()
{
    siz = float(engine().screenHeight()) * 0.1f; // follows a resized window
    menu_main* g = garage();
    if (!g || g->situation != menu_main::Options) return;
    auto& gui = engine().gui();
    const int w = engine().screenWidth(), h = engine().screenHeight();
    const float s = siz, cx = float(w / 2), cy = float(h / 2);
    tmp = menuStyle(gui, infont, m_block);
    tmp.fontSize = fontOf(0.06f, h);

    paint(tmp, grey);
    gui.label({cx - 3 * s, cy - 2.1f * s, 6 * s, 6 * s}, "", tmp);

    tmp.alignment = engine::TextAnchor::MiddleRight;
    tmp.fontSize = fontOf(0.04f, h);
    const char* names[] = {"music", "camera shake", "player team", "control size", "control opacity"};
    // The middle row, i = 2, sits at cy; the first is 2 s above it and the last 2 s below.
    for (int i = 0; i < 5; ++i) gui.label({cx - 3 * s, cy + float(i - 2) * s, 3 * s, s}, names[i], tmp);

    const float tx = cx + 0.1f * s;
    paint(tmp, Zolt::volMus ? orange : off);
    if (gui.button({tx, cy - 2 * s + 0.1f * s, 2 * s, 0.9f * s}, "", tmp)) {
        Zolt::volMus = !Zolt::volMus;
        music(Zolt::volMus);
    }
    paint(tmp, Zolt::camShake ? orange : off);
    if (gui.button({tx, cy - s + 0.1f * s, 2 * s, 0.9f * s}, "", tmp)) Zolt::camShake = !Zolt::camShake;
    paint(tmp, Zolt::playerTeam == 1 ? minusRed : blueSide);
    if (gui.button({tx, cy + 0.1f * s, 2 * s, 0.9f * s}, "", tmp)) {
        // The team colour shows on the trees and on the vehicle in view, so both are refreshed
        // after the switch.
        Zolt::playerTeam = Zolt::playerTeam == 1 ? 2 : 1;
        garage_link::refreshTreeColours(scene());
        garage_link::setCamToTank(gameObject(), Zolt::playerVehicle);
    }

    tmp.alignment = engine::TextAnchor::MiddleCenter;
    paint(tmp, grey);
    // The captions span the whole row, 2.8 s, and go first because "-" and "+" are drawn over
    // their two ends.
    gui.label({tx, cy + s + 0.1f * s, 2.8f * s, 0.8f * s}, options_rules::sizeCaption(Zolt::controllerSize), tmp);
    gui.label({tx, cy + 2 * s + 0.1f * s, 2.8f * s, 0.8f * s}, options_rules::opacityCaption(Zolt::controllerAlpha),
              tmp);

    bool changed = false;
    paint(tmp, minusRed);
    if (gui.button({tx, cy + s + 0.1f * s, 0.9f * s, 0.8f * s}, "-", tmp)) {
        Zolt::controllerSize = options_rules::sizeDown(Zolt::controllerSize);
        changed = true;
    }
    if (gui.button({tx, cy + 2 * s, 0.9f * s, 0.8f * s}, "-", tmp)) {
        Zolt::controllerAlpha = options_rules::opacityDown(Zolt::controllerAlpha);
        changed = true;
    }
    paint(tmp, plusGreen);
    if (gui.button({cx + 2 * s, cy + s + 0.1f * s, 0.9f * s, 0.8f * s}, "+", tmp)) {
        Zolt::controllerSize = options_rules::sizeUp(Zolt::controllerSize);
        changed = true;
    }
    if (gui.button({cx + 2 * s, cy + 2 * s, 0.9f * s, 0.8f * s}, "+", tmp)) {
        Zolt::controllerAlpha = options_rules::opacityUp(Zolt::controllerAlpha);
        changed = true;
    }
    // Runs after all four buttons, so the sample appears with the new size and opacity already
    // stored.
    if (changed) g->showSample();

    tmp.fontSize = fontOf(0.06f, h);
    paint(tmp, darkGreen);
    if (gui.button({cx - 3 * s, cy + 3 * s, 6 * s, s}, "OK", tmp)) {
        close();
        return;
    }

    // The sample: the stick at the chosen size where battle draws it, fading after a change.
    const engine::Color tint = gui.color;
    // Only the alpha changes, so the sample fades without a tint of its own.
    gui.color = {1, 1, 1, g->controlerAlphaTest};
    tmp.background = g->red_DpadTex;
    const int m = h / 30;
    const float z = std::floor(Zolt::controllerSize * float(h));
    // Placed from the bottom left: with h = 900 and a size of 0.5, m is 30 and z is 450, so the
    // box starts at y = 390 and ends 60 above the bottom edge.
    gui.box({float(m), float(h) - z - 2 * float(m), z, z}, "sample", tmp);
    // gui.color also tints what is drawn later, so the sample's alpha must not stay in it.
    gui.color = {tint.r, tint.g, tint.b, 1};
}

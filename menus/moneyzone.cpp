/*
 * Draws two currency counts with their icons at the right edge of the screen, reading the shared
 * Zolt totals on each pass so that a change shows without any notice. awake fetches the icons and
 * makes the block once; onGUI rebuilds the style and derives the layout from siz.
 */
#include "menus/moneyzone.hpp"

#include <string>

#include "menus/menu_style.hpp"
#include "platform/engine.hpp"
#include "platform/gui.hpp"
#include "platform/resources.hpp"
#include "platform/texture.hpp"
#include "state/zolt.hpp"

void moneyzone::awake()
{
    siz = float(engine().screenHeight()) * 0.1f;
    m_block = engine::Texture::solid(menu_palette::grey);
    m_triangle = engine().resources().texture("gui/triangle");
    m_hex = engine().resources().texture("gui/hex");
}

void moneyzone::onGUI()
{
    siz = float(engine().screenHeight()) * 0.1f; // follows a resized window
    // Before the first vehicle is chosen there is nothing to spend on.
    if (Zolt::playerVehicle.empty()) return;
    auto& gui = engine().gui();
    const float W = float(engine().screenWidth());
    const float s = siz;
    tmp = menuStyle(gui, infont, m_block);
    paint(tmp, menu_palette::grey);
    tmp.alignment = engine::TextAnchor::MiddleLeft;
    tmp.fontSize = fontOf(0.05f, engine().screenHeight());
    // Offsets run inwards from the right edge: at a height of 1000, s is 100, so this number
    // starts 210 pixels from the edge and its icon 260.
    gui.label({W - 2.1f * s, 0, 2 * s, 0.6f * s}, std::to_string(Zolt::tris_current), tmp);
    gui.label({W - 2.6f * s, 0, 0.5f * s, 0.6f * s}, m_triangle, tmp);
    gui.label({W - 4.1f * s, 0, 1.4f * s, 0.6f * s}, std::to_string(Zolt::hexes_current), tmp);
    gui.label({W - 4.6f * s, 0, 0.5f * s, 0.6f * s}, m_hex, tmp);
}

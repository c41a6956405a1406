/*
 * Builds the style the menu screens draw with, recolours its background and shrinks text to fit.
 * The style points at the caller's block, so paint changes that texture for every style sharing
 * it.
 */
#include "menus/menu_style.hpp"

#include "platform/gui.hpp"
#include "platform/texture.hpp"

engine::GUIStyle menuStyle(const engine::Gui& gui, const std::shared_ptr<engine::Font>& font,
                           const std::shared_ptr<engine::Texture>& block)
{
    engine::GUIStyle s = gui.defaultBox();
    s.borderLeft = s.borderRight = s.borderTop = s.borderBottom = 0;
    s.font = font;
    s.alignment = engine::TextAnchor::MiddleCenter;
    s.background = block;
    return s;
}

void paint(engine::GUIStyle& style, engine::Color c)
{
    if (style.background) style.background->fill(c);
}

int fitFont(const engine::Gui& gui, std::string_view text, float width, int fontSize)
{
    const float room = width * 0.96f; // a little air at both ends
    while (fontSize > 8 && gui.textWidth(text, fontSize) > room) --fontSize;
    // At 8 the shrinking stops even if the text is still too wide.
    return fontSize;
}

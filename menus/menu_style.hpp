#pragma once
// The look every menu screen shares: one style copied from the GUI's default box with no border,
// the screen's font, and a 1×1 background recoloured before each control, so every control is a
// solid block of one of the palette's colours.
#include <memory>
#include <string_view>

#include "platform/gui_style.hpp"
#include "platform/types.hpp"

namespace engine {
class Gui;
}

namespace menu_palette {
inline const engine::Color grey = engine::Color::from255(30, 30, 30);
inline const engine::Color highlightGreen = engine::Color::from255(30, 130, 30);
inline const engine::Color darkGreen = engine::Color::from255(0, 60, 0);
inline const engine::Color orange = engine::Color::from255(155, 80, 0);
inline const engine::Color battleRed = engine::Color::from255(90, 0, 0);
inline const engine::Color darkRed = engine::Color::from255(60, 0, 0);
inline const engine::Color helpBlue = engine::Color::from255(30, 30, 70);
inline const engine::Color off = engine::Color::from255(10, 10, 10);       // a switch that is off
inline const engine::Color minusRed = engine::Color::from255(130, 0, 0);   // "-" and the red side
inline const engine::Color plusGreen = engine::Color::from255(0, 130, 0);  // "+"
inline const engine::Color blueSide = engine::Color::from255(10, 10, 250);
// The store page's banner.
inline const engine::Color brown{0.4509804f, 0.23529412f, 0.f, 1.f};
} // namespace menu_palette

// The screen's one style for this pass: the default box without borders, the given font, text
// centred and the solid block as background.
engine::GUIStyle menuStyle(const engine::Gui& gui, const std::shared_ptr<engine::Font>& font,
                           const std::shared_ptr<engine::Texture>& block);

// Recolours the block that the style paints with, for the next control.
void paint(engine::GUIStyle& style, engine::Color c);

// A font size that is a fraction of the screen height, in whole pixels.
inline int fontOf(float fraction, int screenHeight) { return int(fraction * float(screenHeight)); }

// The font size, made smaller only as far as needed for the text to fit this width: a long text in
// a narrow box is read whole instead of being cut at its ends.
int fitFont(const engine::Gui& gui, std::string_view text, float width, int fontSize);

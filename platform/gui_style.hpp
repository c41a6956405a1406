#pragma once
// How a GUI control looks: font size, text placement and colour, background picture.
#include "platform/font.hpp"
#include "platform/texture.hpp"
#include "platform/types.hpp"

#include <memory>

namespace engine {

// Where text sits inside a control's rectangle.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct GUIStyle {
    int fontSize = 0;                           // pixels; 0 means the default 14
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color textColor{0.9f, 0.9f, 0.9f, 1.f};
    std::shared_ptr<Texture> background;        // null: no background; 1×1: a solid block of its colour
    // Edge widths, in texture pixels, of a larger background picture that are not stretched (nine-slice).
    int borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;
    // Inner margin between the rectangle and its text or image, in screen pixels.
    int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    bool wordWrap = false;
    std::shared_ptr<Font> font;                 // null means the game's face
};

} // namespace engine

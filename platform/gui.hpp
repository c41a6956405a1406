#pragma once
// Immediate-mode GUI of the game screens: boxes, labels, buttons and pictures drawn into an
// ImGui draw list each pass, with a record of every control so tests and scripts can read the screen.
#include "platform/gui_style.hpp"
#include "platform/types.hpp"

#include <iosfwd>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ImGuiContext;
struct ImDrawData;
struct ImDrawList;
struct ImFont;

namespace engine {

class Texture;

// One finger or the mouse, as the GUI sees it this pass. Positions are GUI pixels from the top left.
struct Pointer {
    int id = 0;
    Vec2 pos{0, 0};
    bool down = false;     // held now
    bool pressed = false;  // went down since the last pass
    bool released = false; // went up since the last pass (pos is where it went up)
};

// What one control of a pass drew.
struct GuiRecord {
    enum Kind { Box, Label, Button, Texture };
    Kind kind = Box;
    Rect rect;
    std::string text;                 // "" for picture controls
    Color textColor{0, 0, 0, 0};      // the style's colour, before the tint
    Color background{0, 0, 0, 0};     // solid colour behind the control at draw time; transparent for none,
                                      // white for a larger background picture (drawn as it is)
    int fontSize = 0;                 // effective size in pixels (a style's 0 reads 14)
    float alpha = 1;                  // opacity of the global tint
    const engine::Texture* image = nullptr; // picture shown by picture controls and drawTexture
};

// How drawTexture fits a picture into its rectangle.
enum class ScaleMode { StretchToFill, ScaleToFit };

class Gui {
public:
    // Builds the ImGui context and starts baking the font atlas on a thread of its own, so the
    // launch opens its window meanwhile; the first call that needs the glyphs waits for them.
    // Needs no window or GL.
    Gui();
    // Messages about bad calls and a missing font go to log.
    explicit Gui(std::ostream& log);
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // Dark translucent panel, light text at the upper centre: what screens copy and recolour.
    const GUIStyle& defaultBox() const { return m_box; }
    // Grey panel with centred light text.
    const GUIStyle& defaultButton() const { return m_button; }
    // No background, light wrapped text at the upper left.
    const GUIStyle& defaultLabel() const { return m_label; }

    // Global tint: multiplies every colour drawn, opacity included (a fading cover sets its alpha).
    Color color{1, 1, 1, 1};

    // Starts a pass for a screen of w×h GUI pixels with this pass's pointers; dt only feeds ImGui.
    void beginPass(int screenW, int screenH, std::span<const Pointer> pointers, float dt);
    // Finishes the pass: its draw data goes to the renderer and its records become records().
    void endPass();
    // Controls drawn outside a pass are ignored with a message.
    bool inPass() const { return m_inPass; }
    // A run that never shows its screen (headless, no screenshot) switches the drawing off: each
    // pass still records its controls and fires its buttons, but builds no draw lists.
    void setDrawing(bool on) { m_drawing = on; }
    bool drawing() const { return m_drawing; }

    // A panel with text.
    void box(Rect r, std::string_view text, const GUIStyle& style);
    // A panel with a picture fitted inside.
    void box(Rect r, const std::shared_ptr<Texture>& image, const GUIStyle& style);
    // Text (and the style's background, if any).
    void label(Rect r, std::string_view text, const GUIStyle& style);
    // A picture fitted inside, on the style's background if any.
    void label(Rect r, const std::shared_ptr<Texture>& image, const GUIStyle& style);
    // True once, in the pass where a pointer that went down on this button is released inside it.
    bool button(Rect r, std::string_view text, const GUIStyle& style);
    // The picture form of the button; same firing rule.
    bool button(Rect r, const std::shared_ptr<Texture>& image, const GUIStyle& style);
    // A picture without a style (stretched by default, as screens draw icons into exact rectangles).
    void drawTexture(Rect r, const std::shared_ptr<Texture>& image, ScaleMode mode = ScaleMode::StretchToFill);

    // Draws what follows over every other control of the pass (the loading cover), until switched back.
    void setOnTop(bool onTop);

    // Controls of the last finished pass, in drawing order.
    const std::vector<GuiRecord>& records() const { return m_lastRecords; }
    // Width in pixels of the widest line of this text at this font size, so a screen can shrink a
    // text that its box would clip.
    float textWidth(std::string_view text, int fontSize) const;
    // A control of the last pass shows exactly this text, or has it as one of its "\n"-separated lines.
    bool showsText(std::string_view text) const;
    // Non-empty texts of the last pass, in drawing order.
    std::vector<std::string> texts() const;

    // Draw data of the last finished pass for the renderer; valid until the next beginPass.
    ImDrawData* drawData() const;
    // The baked glyphs; ImGui draw commands name it (or any other engine::Texture) as their texture.
    const std::shared_ptr<Texture>& fontAtlas() const;
    // Where in the atlas solid fills sample their white: a renderer may fill such blocks without it.
    Vec2 whitePixelUv() const;
    // Pixel sizes baked into the atlas; text is drawn from the nearest size at or above the wanted one.
    const std::vector<int>& bakedSizes() const { return m_bakedSizes; }

private:
    struct Claim {
        bool claimed = false; // a button took this pointer's press
        bool fired = false;   // its release already fired a button
        Rect rect;
    };
    struct Background {
        Color recorded{0, 0, 0, 0};
    };

    struct FontBake;
    void startFonts();
    void settleFonts() const;
    void buildDefaultStyles();
    bool ready(const char* what);
    ImFont* pickFont(int size) const;
    Background drawBackground(const Rect& r, const GUIStyle& style, float shade);
    void drawText(const Rect& r, std::string_view text, const GUIStyle& style);
    void drawImage(const Rect& r, const Texture& image, const GUIStyle& style, ScaleMode mode);
    void record(GuiRecord::Kind kind, const Rect& r, std::string_view text, const GUIStyle& style,
                const Background& bg, const Texture* image);
    bool pointerFires(const Rect& r, bool& held);
    unsigned tinted(Color c, float shade = 1.f) const;

    std::ostream* m_log;
    ImGuiContext* m_ctx = nullptr;
    ImDrawList* m_drawList = nullptr;
    mutable std::shared_ptr<Texture> m_atlas;
    mutable std::vector<ImFont*> m_fonts; // ascending by size; filled when the bake settles
    mutable std::unique_ptr<FontBake> m_bake; // the atlas still being baked, until settleFonts
    std::vector<int> m_bakedSizes;
    GUIStyle m_box, m_button, m_label;
    bool m_inPass = false;
    bool m_drawing = true;
    bool m_onTop = false;
    bool m_hasDrawData = false;
    bool m_warnedOutside = false;
    ImDrawData* m_drawData = nullptr;
    std::vector<std::shared_ptr<Texture>> m_keepAlive; // pictures of the last pass, alive until it is rendered
    std::vector<Pointer> m_pointers;
    std::map<int, Claim> m_claims;
    std::vector<GuiRecord> m_records, m_lastRecords;
};

} // namespace engine

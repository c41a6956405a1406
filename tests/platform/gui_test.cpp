/*
 * Drives a Gui through whole passes without a window or a GL context and checks the two things a
 * finished pass leaves behind: its list of records and its ImGui draw data. The tests share one
 * path: a helper opens a pass, runs a lambda that draws controls, closes the pass, and the results
 * are read only after that. Text placement and size are measured from the vertices in the draw
 * data, so those tests draw text alone. Button behaviour is tested by feeding pointer states pass
 * after pass and counting how often the button call returns true.
 */
#include "platform/gui.hpp"

#include <imgui.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <sstream>

using namespace engine;

namespace {

constexpr int W = 1280, H = 720;

// Runs one complete pass of a sixtieth of a second around the draw callback. After it returns,
// records() and drawData() describe this pass until the next one is finished. Without pointers the
// pass has no input at all.
void pass(Gui& gui, const std::function<void()>& draw, std::vector<Pointer> pointers = {}) {
    gui.beginPass(W, H, pointers, 1.f / 60.f);
    draw();
    gui.endPass();
}

// The style shares the given texture rather than holding a colour, so a test can repaint the
// texture between two controls and both use the same style. The font size is cut to a whole
// number: 0.06 * 720 = 43.2 becomes 43.
GUIStyle screenStyle(const Gui& gui, const std::shared_ptr<Texture>& bg) {
    GUIStyle s = gui.defaultBox();
    s.borderLeft = s.borderRight = s.borderTop = s.borderBottom = 0;
    s.alignment = TextAnchor::MiddleCenter;
    s.fontSize = static_cast<int>(0.06f * H);
    s.background = bg;
    return s;
}

struct Box2 {
    // Starts inside out, with the low corner at the largest float and the high corner at its
    // negative, so the first vertex sets both through min and max. Until then empty() is true and
    // the centres mean nothing. The initialisers read x0, so it must stay declared first.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    float cx() const { return (x0 + x1) / 2; }
    float cy() const { return (y0 + y1) / 2; }
    bool empty() const { return x1 < x0; }
};

// Bounds of every glyph vertex of the last pass (the pass must draw text only).
Box2 textBounds(const Gui& gui) {
    Box2 b;
    const ImDrawData* dd = gui.drawData();
    // A null draw data, as after a pass with the drawing off, ends the loop at once and leaves the
    // box empty.
    for (int n = 0; dd && n < dd->CmdListsCount; ++n)
        for (const ImDrawVert& v : dd->CmdLists[n]->VtxBuffer) {
            b.x0 = std::min(b.x0, v.pos.x);
            b.y0 = std::min(b.y0, v.pos.y);
            b.x1 = std::max(b.x1, v.pos.x);
            b.y1 = std::max(b.y1, v.pos.y);
        }
    return b;
}

} // namespace

// One single-pixel texture is repainted between controls, so each record must hold the colour of
// its own moment. If the colour were read only when the pass ends, the button would come out in
// the dark red set for the box after it.
TEST(Gui, RecordsEachControlWithTheColourItsBackgroundHadWhenDrawn) {
    Gui gui;
    auto block = Texture::solid({1, 1, 1, 1});
    GUIStyle s = screenStyle(gui, block);
    pass(gui, [&] {
        block->setPixel(0, 0, Color::from255(30, 130, 30));
        gui.button({0, 0, 144, 72}, "continue", s);
        block->setPixel(0, 0, Color::from255(90, 0, 0));
        gui.box({144, 0, 144, 72}, "quick\nBATTLE", s);
        // The tint's alpha scales the alpha of the text: 0.25 * 255 = 63.75, which the vertices
        // checked below carry as 64.
        gui.color = {1, 1, 1, 0.25f};
        s.fontSize = 28;
        s.textColor = Color::from255(230, 230, 230);
        gui.label({0, 100, 400, 50}, "paused", s);
        gui.color = {1, 1, 1, 1};
        gui.drawTexture({10, 10, 20, 20}, block);
    });

    const auto& r = gui.records();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].kind, GuiRecord::Button);
    EXPECT_EQ(r[0].text, "continue");
    EXPECT_EQ(r[0].background, Color::from255(30, 130, 30));
    EXPECT_EQ(r[0].fontSize, 43);
    EXPECT_FLOAT_EQ(r[0].alpha, 1.f);
    EXPECT_EQ(r[1].kind, GuiRecord::Box);
    EXPECT_EQ(r[1].background, Color::from255(90, 0, 0));
    EXPECT_FLOAT_EQ(r[1].rect.x, 144.f);
    EXPECT_FLOAT_EQ(r[1].rect.width, 144.f);
    EXPECT_EQ(r[2].kind, GuiRecord::Label);
    EXPECT_EQ(r[2].fontSize, 28);
    EXPECT_EQ(r[2].textColor, Color::from255(230, 230, 230));
    EXPECT_FLOAT_EQ(r[2].alpha, 0.25f);
    EXPECT_EQ(r[3].kind, GuiRecord::Texture);
    // Compares addresses: the record names the very texture that was drawn, not one that looks
    // like it.
    EXPECT_EQ(r[3].image, block.get());

    // The draw list carries the captured colours too, not the texture's final one.
    std::vector<ImU32> colours;
    const ImDrawData* dd = gui.drawData();
    ASSERT_NE(dd, nullptr);
    for (int n = 0; n < dd->CmdListsCount; ++n)
        for (const ImDrawVert& v : dd->CmdLists[n]->VtxBuffer) colours.push_back(v.col);
    EXPECT_NE(std::find(colours.begin(), colours.end(), IM_COL32(30, 130, 30, 255)), colours.end());
    EXPECT_NE(std::find(colours.begin(), colours.end(), IM_COL32(90, 0, 0, 255)), colours.end());
    // A quarter tint on (230, 230, 230) text.
    EXPECT_NE(std::find(colours.begin(), colours.end(), IM_COL32(230, 230, 230, 64)), colours.end());

    // A search matches a whole caption or one whole line of it. "BATTLE" is a line of its own,
    // while "pause" is only part of one, a space does not stand for the line break, and an empty
    // string finds nothing. The picture has no caption, so texts() lists three entries for four
    // records.
    EXPECT_TRUE(gui.showsText("quick\nBATTLE"));
    EXPECT_TRUE(gui.showsText("BATTLE"));
    EXPECT_TRUE(gui.showsText("paused"));
    EXPECT_FALSE(gui.showsText("quick BATTLE"));
    EXPECT_FALSE(gui.showsText("pause"));
    EXPECT_FALSE(gui.showsText(""));
    EXPECT_EQ(gui.texts(), (std::vector<std::string>{"continue", "quick\nBATTLE", "paused"}));

    // records() is the last finished pass: an open pass does not disturb it.
    gui.beginPass(W, H, {}, 0.016f);
    gui.box({0, 0, 10, 10}, "other", s);
    EXPECT_TRUE(gui.showsText("continue"));
    gui.endPass();
    EXPECT_FALSE(gui.showsText("continue"));
    EXPECT_TRUE(gui.showsText("other"));
}

TEST(Gui, DefaultStylesAndBackgroundKinds) {
    Gui gui;
    EXPECT_EQ(gui.defaultBox().alignment, TextAnchor::UpperCenter);
    EXPECT_EQ(gui.defaultButton().alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(gui.defaultLabel().alignment, TextAnchor::UpperLeft);
    EXPECT_TRUE(gui.defaultLabel().wordWrap);
    EXPECT_EQ(gui.defaultLabel().background, nullptr);
    ASSERT_NE(gui.defaultBox().background, nullptr);
    EXPECT_LT(gui.defaultBox().background->pixel(0, 0).a, 1.f); // translucent panel
    EXPECT_GT(gui.defaultBox().textColor.r, 0.8f);

    auto picture = std::make_shared<Texture>(4, 4, Color{1, 0, 0, 1});
    GUIStyle s = gui.defaultBox();
    s.background = picture;
    GUIStyle none = gui.defaultLabel();
    pass(gui, [&] {
        gui.box({0, 0, 100, 100}, "", s);
        gui.label({0, 0, 100, 100}, "x", none);
    });
    // The picture is red, yet its record says white: only a single-pixel background is reported by
    // its colour, a larger one counts as an untinted image. A style without a background is
    // recorded as fully transparent black.
    EXPECT_EQ(gui.records()[0].background, (Color{1, 1, 1, 1}));
    EXPECT_EQ(gui.records()[0].fontSize, 14);
    EXPECT_EQ(gui.records()[1].background, (Color{0, 0, 0, 0}));
    // A larger background is drawn as an image of that texture; solid blocks use the atlas.
    bool drewPicture = false;
    const ImDrawData* dd = gui.drawData();
    // Commands without elements draw nothing, so a texture named by such a command would not prove
    // that the picture was drawn.
    for (int n = 0; n < dd->CmdListsCount; ++n)
        for (const ImDrawCmd& c : dd->CmdLists[n]->CmdBuffer)
            if (c.ElemCount && c.GetTexID() == picture.get()) drewPicture = true;
    EXPECT_TRUE(drewPicture);
}

TEST(Gui, MisuseIsReportedAndHarmless) {
    // Declared before the Gui, which writes its complaints here, so that it also outlives it.
    std::ostringstream log;
    Gui gui(log);
    gui.box({0, 0, 10, 10}, "early", gui.defaultBox());
    // Outside a pass a button cannot fire, and neither of these two controls may reach the
    // records.
    EXPECT_FALSE(gui.button({0, 0, 10, 10}, "early", gui.defaultButton()));
    gui.endPass();
    EXPECT_TRUE(gui.records().empty());
    EXPECT_NE(log.str().find("outside a pass"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("endPass without beginPass"), std::string::npos) << log.str();

    // A pass left open is closed by the next one; odd sizes and times do not trip ImGui.
    gui.beginPass(-5, 0, {}, -1.f);
    gui.box({0, 0, 10, 10}, "first", gui.defaultBox());
    // Opening a pass while another is open first finishes the old one, which is why "first" can be
    // found while this pass is still running.
    gui.beginPass(W, H, {}, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(gui.showsText("first"));
    // A control with no area is still recorded, and a label given a null texture must do no harm.
    gui.box({0, 0, 0, 0}, "zero", gui.defaultBox());
    gui.label({0, 0, 40, 40}, std::shared_ptr<Texture>{}, gui.defaultLabel());
    gui.endPass();
    EXPECT_TRUE(gui.showsText("zero"));
}

// One pass of a pointer: where it is and what it did since the last pass.
struct Step {
    Vec2 pos;
    // down is the state at the time of the pass, pressed and released are the changes since the
    // last one. A tap shorter than a pass therefore has both changes set and down false.
    bool down, pressed, released;
};

// Each step is one pass, and the expected number is the sum over all of them, so a button firing
// twice for one press fails just like one that never fires.
struct ButtonCase {
    const char* name;
    std::vector<Step> steps;
    int expectedFires;
};

// Code that reads the records must not notice whether the drawing is on. The controls cover
// wrapped text too long for its box, a label put on top and a box holding a picture, and their
// records must agree in order and content.
TEST(Gui, WithTheDrawingOffAPassRecordsTheSameControlsAndDrawsNothing) {
    auto block = Texture::solid({1, 1, 1, 1});
    std::vector<GuiRecord> seen[2];
    for (bool drawing : {true, false}) {
        Gui gui;
        gui.setDrawing(drawing);
        GUIStyle s = screenStyle(gui, block);
        s.wordWrap = true;
        pass(gui, [&] {
            block->setPixel(0, 0, Color::from255(30, 130, 30));
            gui.button({0, 0, 144, 72}, "continue", s);
            gui.setOnTop(true);
            gui.label({0, 100, 60, 50}, "a text too long for its box", s);
            gui.setOnTop(false);
            gui.box({144, 0, 144, 72}, block, s);
            gui.drawTexture({10, 10, 20, 20}, block);
        });
        EXPECT_EQ(gui.drawData() != nullptr, drawing);
        // Taken as a copy because this Gui dies at the end of the round. The texture lives outside
        // the loop, so the image addresses can be compared between the two runs.
        seen[drawing ? 0 : 1] = gui.records();
        if (!drawing) { // switched on again, the next pass draws
            gui.setDrawing(true);
            pass(gui, [&] { gui.box({0, 0, 10, 10}, "x", s); });
            EXPECT_NE(gui.drawData(), nullptr);
        }
    }
    ASSERT_EQ(seen[0].size(), 4u);
    ASSERT_EQ(seen[1].size(), seen[0].size());
    for (size_t i = 0; i < seen[0].size(); ++i) {
        const GuiRecord &a = seen[0][i], &b = seen[1][i];
        EXPECT_EQ(a.kind, b.kind) << i;
        EXPECT_EQ(a.text, b.text) << i;
        EXPECT_EQ(a.background, b.background) << i;
        EXPECT_EQ(a.fontSize, b.fontSize) << i;
        EXPECT_EQ(a.image, b.image) << i;
        EXPECT_FLOAT_EQ(a.rect.x, b.rect.x) << i;
        EXPECT_FLOAT_EQ(a.rect.width, b.rect.width) << i;
    }
}

TEST(Gui, ButtonFiresOnceOnReleaseInsideTheButtonThatWasPressed) {
    // in and in2 both lie inside the 100 by 100 button, so moving between them is no slide off it;
    // out lies well outside.
    const Vec2 in{50, 50}, in2{90, 20}, out{300, 300};
    const std::vector<ButtonCase> cases = {
        {"press and release inside", {{in, true, true, false}, {in, true, false, false}, {in2, false, false, true},
                                      {in2, false, false, false}}, 1},
        {"tap within one pass", {{in, false, true, true}}, 1},
        {"press outside, release inside", {{out, true, true, false}, {in, true, false, false}, {in, false, false, true}}, 0},
        {"press inside, release outside", {{in, true, true, false}, {out, true, false, false}, {out, false, false, true}}, 0},
        {"slide out and back in", {{in, true, true, false}, {out, true, false, false}, {in, false, false, true}}, 1},
        {"held, never released", {{in, true, true, false}, {in, true, false, false}, {in, true, false, false}}, 0},
    };
    for (int id : {0, 7}) { // the mouse and a finger behave alike, and a pass that draws nothing
        for (const ButtonCase& c : cases) {
            // A new Gui for each case, so that a press left over from one, as in "held, never
            // released", cannot reach the next.
            Gui gui;
            gui.setDrawing(id == 0);
            int fires = 0;
            for (const Step& s : c.steps) {
                pass(gui, [&] { fires += gui.button({0, 0, 100, 100}, "go", gui.defaultButton()) ? 1 : 0; },
                     {Pointer{id, s.pos, s.down, s.pressed, s.released}});
            }
            EXPECT_EQ(fires, c.expectedFires) << c.name << " (pointer " << id << ")";
        }
    }
}

TEST(Gui, OverlappingButtonsAndSeveralFingers) {
    Gui gui;
    int first = 0, second = 0, other = 0;
    auto frame = [&](std::vector<Pointer> p) {
        pass(gui, [&] {
            first += gui.button({0, 0, 100, 100}, "a", gui.defaultButton());
            second += gui.button({50, 50, 100, 100}, "b", gui.defaultButton());
            other += gui.button({500, 0, 100, 100}, "c", gui.defaultButton());
        }, std::move(p));
    };
    // The overlap goes to the button drawn first; a second finger works its own button meanwhile.
    frame({{1, {75, 75}, true, true, false}, {2, {550, 50}, true, true, false}});
    // Only the first finger lifts here. The second still holds "c", so that button must wait for
    // the next pass to fire.
    frame({{1, {75, 75}, false, false, true}, {2, {550, 50}, true, false, false}});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(other, 0);
    frame({{2, {550, 50}, false, false, true}});
    EXPECT_EQ(other, 1);
    // A finger that vanishes without a release loses its press.
    frame({{3, {20, 20}, true, true, false}});
    // Finger 3 is missing from this pass, which ends its press. The release that follows has the
    // same id and lies inside "a", but finds no press to complete, so first keeps the 1 it got
    // from the overlap.
    frame({});
    frame({{3, {20, 20}, false, false, true}});
    EXPECT_EQ(first, 1);
}

TEST(Gui, TextSitsWhereItsAnchorSays) {
    Gui gui;
    const Rect r{100, 100, 600, 300};
    struct Case {
        TextAnchor anchor;
        float hx, vy; // 0 left/top, 0.5 centre, 1 right/bottom
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0},     {TextAnchor::UpperCenter, 0.5f, 0},   {TextAnchor::UpperRight, 1, 0},
        {TextAnchor::MiddleLeft, 0, 0.5f}, {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::MiddleRight, 1, 0.5f},
        {TextAnchor::LowerLeft, 0, 1},     {TextAnchor::LowerCenter, 0.5f, 1},   {TextAnchor::LowerRight, 1, 1},
    };
    for (const Case& c : cases) {
        // A plain style brings no background, so the measured vertices belong to the text alone.
        GUIStyle s;
        s.alignment = c.anchor;
        s.fontSize = 40;
        pass(gui, [&] { gui.label(r, "LOADING", s); });
        const Box2 b = textBounds(gui);
        ASSERT_FALSE(b.empty());
        const float w = b.x1 - b.x0, h = b.y1 - b.y0;
        // The free space around the text splits as the anchor says (within a few pixels of glyph bearing).
        EXPECT_NEAR(b.x0 - r.x, (r.width - w) * c.hx, 6) << static_cast<int>(c.anchor);
        // The bounds are those of the glyphs, while a line also has room above and below its
        // capitals, so the vertical tolerance is wider: 0.3 * 40 = 12 pixels against 6 across.
        EXPECT_NEAR(b.y0 - r.y, (r.height - h) * c.vy, 0.3f * 40) << static_cast<int>(c.anchor);
    }
}

TEST(Gui, FontSizeScalesGlyphsAndLinesCentreOneByOne) {
    Gui gui;
    EXPECT_EQ(gui.bakedSizes(), (std::vector<int>{16, 32, 64, 128}));
    GUIStyle s;
    s.alignment = TextAnchor::MiddleCenter;
    // Draws the word centred on the screen at the given size, checks that it sits in the middle,
    // and returns its glyph height. The vertical tolerance grows with the size: 10.8 pixels at 72.
    auto heightAt = [&](int size) {
        s.fontSize = size;
        pass(gui, [&] { gui.label({0, 0, W, H}, "LOADING", s); });
        const Box2 b = textBounds(gui);
        EXPECT_NEAR(b.cx(), W / 2.f, 3);
        EXPECT_NEAR(b.cy(), H / 2.f, 0.15f * size);
        return b.y1 - b.y0;
    };
    // None of these is a baked size, and 150 lies above the largest, so each must be scaled; the
    // heights still have to keep the ratio of the sizes, 2 and about 2.08.
    const float h72 = heightAt(72), h36 = heightAt(36), h150 = heightAt(150);
    EXPECT_GT(h72, 0.5f * 72);
    EXPECT_LT(h72, 72.f);
    EXPECT_NEAR(h72 / h36, 2.f, 0.15f);
    EXPECT_NEAR(h150 / h72, 150.f / 72.f, 0.15f);

    // Each line is centred on its own: the short second line sits in the middle, not at the left.
    s.fontSize = 30;
    pass(gui, [&] { gui.label({0, 0, W, H}, "WWWWWWWWWWWWWWWW\nW", s); });
    // Looks for the lowest vertex, which belongs to the single letter of the second line. Its x is
    // a side of that letter, hence the allowance of 30 pixels around the middle at 640.
    float shortLineX = W, shortLineY = 0;
    const ImDrawData* dd = gui.drawData();
    for (int n = 0; n < dd->CmdListsCount; ++n)
        for (const ImDrawVert& v : dd->CmdLists[n]->VtxBuffer)
            if (v.pos.y > shortLineY) shortLineY = v.pos.y, shortLineX = v.pos.x;
    EXPECT_NEAR(shortLineX, W / 2.f, 30);
}

// The first Gui bakes its glyphs on a thread of its own; a second one made at once waits for that
// bake before it touches ImGui, and each then draws from its own atlas.
TEST(Gui, TwoGuisMadeBackToBackDrawTheSameTextFromTheirOwnAtlases) {
    Gui first;
    Gui second;
    GUIStyle s;
    s.alignment = TextAnchor::MiddleCenter;
    s.fontSize = 72;
    Box2 bounds[2];
    // Drawn in reverse order of creation, so bounds[0] belongs to the second Gui. Equal bounds
    // from different atlases show that both bakes gave the same glyph measures.
    Gui* guis[2] = {&second, &first};
    for (int i = 0; i < 2; ++i) {
        Gui& gui = *guis[i];
        pass(gui, [&] { gui.label({0, 0, W, H}, "LOADING", s); });
        bounds[i] = textBounds(gui);
        ASSERT_FALSE(bounds[i].empty());
        const ImDrawData* dd = gui.drawData();
        ASSERT_TRUE(dd && dd->CmdListsCount > 0);
        for (const ImDrawCmd& cmd : dd->CmdLists[0]->CmdBuffer)
            EXPECT_EQ(cmd.GetTexID(), static_cast<ImTextureID>(gui.fontAtlas().get()));
    }
    EXPECT_NE(first.fontAtlas(), second.fontAtlas());
    EXPECT_FLOAT_EQ(bounds[0].x0, bounds[1].x0);
    EXPECT_FLOAT_EQ(bounds[0].y1, bounds[1].y1);
    EXPECT_FLOAT_EQ(first.textWidth("LOADING", 72), second.textWidth("LOADING", 72));
}

TEST(Gui, WrappedTextStaysInsideAndLongTextIsClippedToTheRect) {
    Gui gui;
    GUIStyle s;
    s.fontSize = 20;
    s.wordWrap = true;
    const Rect r{10, 10, 200, 400};
    pass(gui, [&] { gui.label(r, "replacing broken triangles... done and putting cats in boxes... done", s); });
    const Box2 b = textBounds(gui);
    // One pixel of slack for glyph edges that reach slightly past the wrapping width.
    EXPECT_LE(b.x1, r.x + r.width + 1);
    EXPECT_GT(b.y1 - b.y0, 2.5f * 20); // at least three lines

    s.wordWrap = false;
    const Rect small{10, 10, 60, 20};
    pass(gui, [&] { gui.label(small, "a caption far wider than its box", s); });
    // The cut is looked for in the commands, not in the vertices, which may run past the
    // rectangle. A clip rectangle holds left, top, right and bottom, so the one wanted has x = 10,
    // z = 10 + 60 = 70 and w = 10 + 20 = 30; such whole numbers are exact as floats and can be
    // compared with ==.
    const ImDrawData* dd = gui.drawData();
    bool clipped = false;
    for (int n = 0; n < dd->CmdListsCount; ++n)
        for (const ImDrawCmd& c : dd->CmdLists[n]->CmdBuffer)
            if (c.ElemCount && c.ClipRect.x == small.x && c.ClipRect.z == small.x + small.width &&
                c.ClipRect.w == small.y + small.height)
                clipped = true;
    EXPECT_TRUE(clipped);
}

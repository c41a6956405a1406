/*
 * Draws the game's controls into ImGui draw lists and keeps a record of each one, so the screen
 * can be read back without looking at pixels. The glyph atlas is read from a cache or baked, on a
 * second thread where possible, and calls that need it wait in settleFonts. A pass runs from
 * beginPass to endPass: each control in between settles its pointer presses, draws its background
 * and content, and appends a record. endPass then publishes the draw data and swaps the records in
 * as the last finished pass. With drawing off the draw list stays null, which skips the drawing
 * while presses and records go on as usual.
 */
#include "platform/gui.hpp"

#include "platform/build_cache.hpp"
#include "platform/font.hpp"
#include "platform/kept_fonts.hpp"
#include "platform/texture.hpp"

#include <imgui.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

namespace engine {

namespace {

// Stands in for any style size of 0 or less. Text at 14 is drawn from the 16 pixel glyphs, scaled
// by 0.875.
constexpr int kDefaultFontSize = 14;
// Must stay ascending: pickFont takes the first size that is large enough. The sizes are also
// hashed into the kept atlas's key, so changing them leads to a new bake.
constexpr int kBakedSizes[] = {16, 32, 64, 128};

// ImGui counts its allocations in the current context, one pointer for the whole process, so
// while an atlas bakes on its thread no other ImGui work may run: only the first Gui alive bakes
// in the background (the game has one), and a Gui made while it bakes waits for it.
const Gui* g_baking = nullptr;
// Counts the Gui under construction too, so startFonts reads 1 when no other is alive.
int g_liveGuis = 0;

ImVec2 lo(const Rect& r) { return {r.x, r.y}; }
ImVec2 hi(const Rect& r) { return {r.x + r.width, r.y + r.height}; }

// The area left for content inside the padding. A rectangle smaller than its padding gets size 0,
// not a negative one: width 10 with 8 on the left and 4 on the right gives 0, though x still moves
// by 8.
Rect inset(const Rect& r, const GUIStyle& s) {
    Rect c{r.x + s.paddingLeft, r.y + s.paddingTop, r.width - s.paddingLeft - s.paddingRight,
           r.height - s.paddingTop - s.paddingBottom};
    c.width = std::max(c.width, 0.f);
    c.height = std::max(c.height, 0.f);
    return c;
}

// Buttons carry no id, so a press finds its button again by rectangle. Half a pixel of rounding is
// forgiven; a button that moves further while pressed no longer matches its press.
bool sameRect(const Rect& a, const Rect& b) {
    return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f && std::abs(a.width - b.width) < 0.5f &&
           std::abs(a.height - b.height) < 0.5f;
}

// 0 for left/upper, 0.5 for centre/middle, 1 for right/lower.
float horizontalShare(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperCenter: case TextAnchor::MiddleCenter: case TextAnchor::LowerCenter: return 0.5f;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return 1.f;
    default: return 0.f;
    }
}

float verticalShare(TextAnchor a) {
    switch (a) {
    case TextAnchor::MiddleLeft: case TextAnchor::MiddleCenter: case TextAnchor::MiddleRight: return 0.5f;
    case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return 1.f;
    default: return 0.f;
    }
}

int effectiveSize(const GUIStyle& s) { return s.fontSize > 0 ? s.fontSize : kDefaultFontSize; }

// ImGui hands this pointer back in its draw commands without owning it, so the texture must live
// until the draw data has been rendered. That is why the controls put their pictures in
// m_keepAlive.
ImTextureID textureId(const Texture& t) { return static_cast<ImTextureID>(const_cast<Texture*>(&t)); }

// Length of a UTF-8 sequence from its first byte: 0xC3 gives 2. A stray continuation byte counts
// as 1, so a caller stepping by this length still moves on.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The lines are views into the caller's text and live no longer than it does. The result has at
// least one entry: "" gives one empty line, and "a\r\nb\n" gives "a", "b" and an empty last line.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

} // namespace

Gui::Gui() : Gui(std::cerr) {}

Gui::Gui(std::ostream& log) : m_log(&log) {
    // Has to come before CreateContext, which already allocates through ImGui.
    if (g_baking) g_baking->settleFonts();
    m_ctx = ImGui::CreateContext();
    ImGui::SetCurrentContext(m_ctx);
    ImGuiIO& io = ImGui::GetIO();
    // With no file names set, ImGui neither reads nor writes its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    // Lets ImGui split a large draw list into commands with a vertex offset of their own, so the
    // renderer has to add that offset when it draws.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    io.DisplaySize = ImVec2(1, 1);
    m_bakedSizes.assign(std::begin(kBakedSizes), std::end(kBakedSizes));
    // Raised before startFonts, which decides by this count whether it may use a thread.
    ++g_liveGuis;
    startFonts();
    buildDefaultStyles();
}

Gui::~Gui() {
    // The bake writes into the atlas owned by this context, so it has to finish before the context
    // is destroyed.
    settleFonts();
    --g_liveGuis;
    if (m_ctx) ImGui::DestroyContext(m_ctx);
}

// The game's texts are plain ASCII (plus a degree sign and a times sign); baking only those
// keeps start-up short.
static const ImWchar kGlyphRanges[] = {0x0020, 0x007E, 0x00B0, 0x00B0, 0x00D7, 0x00D7, 0};

namespace {

// The glyphs of one atlas and what went wrong making them, to be told on the main thread.
struct BakedFonts {
    std::vector<ImFont*> fonts; // ascending by size
    std::shared_ptr<Texture> atlas;
    std::string log;
};

// How a size is baked: small sizes get twice the samples across.
ImFontConfig bakingOf(int size) {
    ImFontConfig cfg;
    cfg.SizePixels = static_cast<float>(size);
    // So 16 and 32 are sampled twice across, 64 and 128 once, which keeps the large glyphs from
    // doubling their share of the atlas.
    cfg.OversampleH = size <= 32 ? 2 : 1;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = false;
    return cfg;
}

// Everything besides the face that decides the baked atlas, for the kept atlas's key.
uint64_t bakingSettings(int atlasWidth) {
    // A setting added to bakingOf has to be hashed here as well; otherwise an atlas kept under the
    // old setting would still match the key. The glyph ranges are hashed up to their closing zero.
    Hasher h;
    h.value(atlasWidth);
    for (int size : kBakedSizes) {
        const ImFontConfig cfg = bakingOf(size);
        h.value(size).value(cfg.OversampleH).value(cfg.OversampleV).value(int(cfg.PixelSnapH)).value(cfg.SizePixels);
    }
    for (const ImWchar* r = kGlyphRanges; *r; ++r) h.value(int(*r));
    return h.digest();
}

// The atlas as a launch before baked it from the same face with the same settings, read back
// from the cache folder; false when there is none that reads soundly (then it is baked).
bool readKeptFonts(BuildCache& cache, uint64_t key, ImFontAtlas& fonts, BakedFonts& out, std::ostream& log) {
    const auto bytes = cache.find(kept_fonts::kKind, key);
    if (!bytes) return false;
    std::vector<std::uint8_t> coverage;
    int w = 0, h = 0;
    if (!kept_fonts::read(*bytes, static_cast<int>(std::size(kBakedSizes)), fonts, out.fonts, w, h, coverage)) return false;
    out.atlas = Texture::fromCoverage(w, h, coverage, log);
    if (out.atlas) return true;
    // The glyphs were read but no texture came of them. Both the atlas and the font list are
    // emptied, so that the bake that follows does not add its sizes after the ones read here.
    fonts.Clear();
    out.fonts.clear();
    return false;
}

// Bakes every size of the face into the atlas, or reads back the atlas a launch before baked
// from the same face. It touches nothing but the atlas and a cache of its own, so it may run on
// a thread of its own while the main thread does no other ImGui work.
BakedFonts bakeFonts(ImFontAtlas& fonts)
{
    BakedFonts out;
    std::ostringstream log;
    // Set before the key is computed, because the width is part of it.
    fonts.TexDesiredWidth = 2048;

    const auto path = Font::defaultFacePath();
    // Read in one go: the face is most of a megabyte, and byte by byte it costs as much as a
    // quarter of the baking.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<unsigned char> face;
    if (in) {
        // The stream was opened at its end, so its position is the file's size; it is wound back
        // before reading.
        const std::streamoff size = in.tellg();
        if (size > 0) {
            face.resize(static_cast<std::size_t>(size));
            in.seekg(0);
            // A partial read counts as no face at all, and the built-in font takes over.
            if (!in.read(reinterpret_cast<char*>(face.data()), size)) face.clear();
        }
    }
    bool usable = false;
    // Only a face that stb_truetype can open goes on to ImGui and the cache. A missing, short or
    // unreadable one leaves `usable` false, which also keeps the fallback font out of the cache.
    if (face.size() > 12) {
        const int offset = stbtt_GetFontOffsetForIndex(face.data(), 0);
        stbtt_fontinfo info;
        usable = offset >= 0 && stbtt_InitFont(&info, face.data(), offset) != 0;
    }
    if (!usable) log << "gui: cannot read the font '" << path.string() << "', using the built-in bitmap font\n";

    // The cache is this thread's own: the game's is used on the main thread meanwhile.
    std::optional<BuildCache> cache;
    uint64_t key = 0;
    if (usable) {
        cache.emplace(BuildCache::defaultDir());
        key = kept_fonts::keyOf(face, bakingSettings(fonts.TexDesiredWidth));
        if (readKeptFonts(*cache, key, fonts, out, log)) {
            fonts.SetTexID(textureId(*out.atlas));
            out.log = log.str();
            return out;
        }
    }

    // One font is added per size, in order, so out.fonts runs parallel to m_bakedSizes; pickFont
    // uses one index for both.
    for (int size : kBakedSizes) {
        ImFontConfig cfg = bakingOf(size);
        ImFont* f = nullptr;
        if (usable) {
            cfg.FontDataOwnedByAtlas = false; // the atlas takes a copy of its own
            f = fonts.AddFontFromMemoryTTF(face.data(), static_cast<int>(face.size()), static_cast<float>(size), &cfg,
                                           kGlyphRanges);
        } else {
            f = fonts.AddFontDefault(&cfg);
        }
        out.fonts.push_back(f);
    }

    // The atlas is white glyphs over coverage: kept as coverage alone, a byte a texel. Once ours
    // is made, ImGui's pictures of it go, and so do the face's bytes (ImGui copies them for each
    // size): text is drawn from the glyphs baked here.
    unsigned char* coverage = nullptr;
    int w = 0, h = 0;
    fonts.GetTexDataAsAlpha8(&coverage, &w, &h);
    if (coverage)
        out.atlas = Texture::fromCoverage(w, h, std::span<const std::uint8_t>(coverage, static_cast<std::size_t>(w) * h),
                                          log);
    // `coverage` points into the memory freed here, so it must not be read after this. The store
    // below takes its bytes from out.atlas instead.
    fonts.ClearTexData();
    fonts.ClearInputData();
    // Kept only when baked from the real face and held as plain coverage at the width ImGui
    // packed, since the glyph positions stored beside it refer to that layout.
    if (cache && out.atlas && out.atlas->isCoverage() && out.atlas->width() == w)
        cache->store(kept_fonts::kKind, key, kept_fonts::bytesOf(fonts, out.fonts, out.atlas->bytes()));
    if (!out.atlas) {
        log << "gui: the font atlas could not be built; text will not show\n";
        out.atlas = Texture::solid({1, 1, 1, 1});
    }
    fonts.SetTexID(textureId(*out.atlas));
    out.log = log.str();
    return out;
}

} // namespace

// Holds the result of a bake on a thread or of one done on the spot, so settleFonts treats both
// alike. Defined here, it keeps <future> out of the header.
struct Gui::FontBake {
    std::future<BakedFonts> result;
};

void Gui::startFonts() {
    ImFontAtlas* fonts = ImGui::GetIO().Fonts;
    if (g_liveGuis == 1) {
        // std::async with launch::async throws system_error when no thread can be started.
        // g_baking is set only after it succeeds, so a failed start leaves nothing for another Gui
        // to wait on.
        try {
            m_bake = std::make_unique<FontBake>();
            m_bake->result = std::async(std::launch::async, [fonts] { return bakeFonts(*fonts); });
            g_baking = this;
            return;
        } catch (const std::system_error&) {
            m_bake.reset(); // no thread to be had: bake here
        }
    }
    // Bakes on the calling thread, for a second Gui or when no thread was to be had. The finished
    // result goes through a ready future, and settleFonts takes it at once.
    m_bake = std::make_unique<FontBake>();
    std::promise<BakedFonts> now;
    now.set_value(bakeFonts(*fonts));
    m_bake->result = now.get_future();
    settleFonts();
}

// Const because getters such as fontAtlas and textWidth call it, which is why the members it fills
// are mutable. Once the bake has been taken, a call costs one null test.
void Gui::settleFonts() const {
    if (!m_bake) return;
    // Blocks until the bake is done. A future yields its value only once, so m_bake is dropped
    // right after; the messages gathered by the bake are written here, on the calling thread.
    BakedFonts baked = m_bake->result.get();
    m_bake.reset();
    if (g_baking == this) g_baking = nullptr;
    *m_log << baked.log;
    m_fonts = std::move(baked.fonts);
    m_atlas = std::move(baked.atlas);
}

const std::shared_ptr<Texture>& Gui::fontAtlas() const {
    settleFonts();
    return m_atlas;
}

void Gui::buildDefaultStyles() {
    const Color light = Color::from255(230, 230, 230);
    m_box.alignment = TextAnchor::UpperCenter;
    m_box.textColor = light;
    m_box.background = Texture::solid(Color::from255(20, 20, 20, 190));
    m_box.paddingLeft = m_box.paddingRight = m_box.paddingTop = m_box.paddingBottom = 4;

    m_button.alignment = TextAnchor::MiddleCenter;
    m_button.textColor = light;
    m_button.background = Texture::solid(Color::from255(90, 90, 90));
    m_button.paddingLeft = m_button.paddingRight = m_button.paddingTop = m_button.paddingBottom = 4;

    m_label.alignment = TextAnchor::UpperLeft;
    m_label.textColor = light;
    m_label.wordWrap = true;
    m_label.paddingLeft = m_label.paddingRight = m_label.paddingTop = m_label.paddingBottom = 2;
}

void Gui::beginPass(int screenW, int screenH, std::span<const Pointer> pointers, float dt) {
    // NewFrame needs the finished atlas, and no ImGui work may run beside the bake.
    settleFonts();
    if (m_inPass) {
        *m_log << "gui: a pass began while the previous one was open; closing it first\n";
        endPass();
    }
    ImGui::SetCurrentContext(m_ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(std::max(screenW, 0)), static_cast<float>(std::max(screenH, 0)));
    // ImGui expects a time step above zero, so zero, negative, infinite and NaN steps all become a
    // sixtieth of a second.
    io.DeltaTime = (dt > 0.f && std::isfinite(dt)) ? dt : 1.f / 60.f;
    // m_drawing is read once, at the start of the pass. From then on a non-null m_drawList tells
    // the helpers to draw and tells endPass that a frame is open, so calling setDrawing in
    // mid-pass only affects the next one.
    if (m_drawing) {
        ImGui::NewFrame();
        m_drawList = ImGui::GetBackgroundDrawList();
    } else {
        m_drawList = nullptr;
    }
    m_onTop = false;
    m_hasDrawData = false;
    // Lets go of the previous pass's pictures, so that pass's draw data must have been rendered by
    // now.
    m_keepAlive.clear();

    m_pointers.assign(pointers.begin(), pointers.end());
    // A fresh press replaces any claim left under the same id, so it starts out free for a button
    // to take.
    for (const Pointer& p : m_pointers)
        if (p.pressed) m_claims[p.id] = Claim{};
    m_records.clear();
    m_inPass = true;
}

void Gui::endPass() {
    if (!m_inPass) {
        *m_log << "gui: endPass without beginPass is ignored\n";
        return;
    }
    // Render has to pair with a NewFrame, and only a pass that drew has called one.
    if (m_drawList) {
        ImGui::SetCurrentContext(m_ctx);
        ImGui::Render();
        m_drawData = ImGui::GetDrawData();
        m_hasDrawData = true;
    }
    m_drawList = nullptr;
    m_inPass = false;

    // A press lives until its pointer is released or vanishes from the list.
    for (auto it = m_claims.begin(); it != m_claims.end();) {
        // Claims are dropped here and not at the moment of firing, so that every button of the
        // pass still sees whose press it was and whether it has fired.
        auto p = std::find_if(m_pointers.begin(), m_pointers.end(), [&](const Pointer& q) { return q.id == it->first; });
        if (p == m_pointers.end() || p->released) it = m_claims.erase(it);
        else ++it;
    }
    // Swapped, not moved: the next pass records into storage that already has room.
    m_lastRecords.swap(m_records);
    m_records.clear();
}

Vec2 Gui::whitePixelUv() const {
    settleFonts();
    // The current context is global to the process, and another Gui may have set its own since.
    ImGui::SetCurrentContext(m_ctx);
    const ImVec2 uv = ImGui::GetIO().Fonts->TexUvWhitePixel;
    return {uv.x, uv.y};
}

// Null while a pass is open, and after a pass that ran with drawing off.
ImDrawData* Gui::drawData() const { return m_hasDrawData ? m_drawData : nullptr; }

// Guards every control. The message appears once in a Gui's life, so a screen that draws outside a
// pass on each frame does not flood the log.
bool Gui::ready(const char* what) {
    if (m_inPass) return true;
    if (!m_warnedOutside) {
        *m_log << "gui: " << what << " drawn outside a pass is ignored\n";
        m_warnedOutside = true;
    }
    return false;
}

// Prefers shrinking glyphs to enlarging them: 14 uses 16 and 33 uses 64. Above the largest size,
// glyphs are stretched: 200 uses 128.
ImFont* Gui::pickFont(int size) const {
    settleFonts();
    for (std::size_t i = 0; i < m_fonts.size(); ++i)
        if (m_bakedSizes[i] >= size) return m_fonts[i];
    return m_fonts.back();
}

// Measures with the font and scale drawText would use, but without wrapping or padding, so a
// caller has to allow for the style's padding itself.
float Gui::textWidth(std::string_view text, int fontSize) const {
    settleFonts();
    if (m_fonts.empty()) return 0.f;
    const float size = static_cast<float>(fontSize > 0 ? fontSize : kDefaultFontSize);
    ImFont* font = pickFont(fontSize > 0 ? fontSize : kDefaultFontSize);
    float widest = 0.f;
    for (std::string_view line : splitLines(text))
        if (!line.empty())
            widest = std::max(widest, font->CalcTextSizeA(size, FLT_MAX, 0.f, line.data(), line.data() + line.size()).x);
    return widest;
}

// `shade` darkens the colour but leaves the opacity alone: white on a held button, at 0.8, comes
// out as 204 of 255 with its alpha unchanged.
unsigned Gui::tinted(Color c, float shade) const {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(c.r * color.r * shade, c.g * color.g * shade, c.b * color.b * shade, c.a * color.a));
}

Gui::Background Gui::drawBackground(const Rect& r, const GUIStyle& style, float shade) {
    Background bg;
    const Texture* tex = style.background.get();
    if (!tex) return bg;
    // A single texel needs no picture, just a filled rectangle. The colour is recorded even when
    // nothing is drawn, so records read the same with drawing off.
    if (tex->width() == 1 && tex->height() == 1) {
        // Read now: screens recolour the same 1×1 texture before the next control.
        bg.recorded = tex->pixel(0, 0);
        if (m_drawList) m_drawList->AddRectFilled(lo(r), hi(r), tinted(bg.recorded, shade));
        return bg;
    }
    bg.recorded = {1, 1, 1, 1};
    if (!m_drawList) return bg;
    m_keepAlive.push_back(style.background);
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    // Nine slices: the border strips keep their texel size, the middle stretches.
    float bl = std::clamp<float>(style.borderLeft, 0, tw), br = std::clamp<float>(style.borderRight, 0, tw - bl);
    // The second border gets only what the first leaves of the texture: with 32 texels, borders of
    // 20 and 20 become 20 and 12.
    float bt = std::clamp<float>(style.borderTop, 0, th), bb = std::clamp<float>(style.borderBottom, 0, th - bt);
    // When the two borders together are wider than the control, both shrink by the same factor: 12
    // + 12 on a width of 16 gives 16 / 24, so each strip takes 8 pixels and no middle is left.
    const float sx = (bl + br > r.width && bl + br > 0) ? r.width / (bl + br) : 1.f;
    const float sy = (bt + bb > r.height && bt + bb > 0) ? r.height / (bt + bb) : 1.f;
    // Cut positions on screen, matched by the texture cuts below. For a 32 texel picture with
    // borders of 8 on a control 100 wide at x 0, xs is 0, 8, 92, 100 and us is 0, 0.25, 0.75, 1.
    const float xs[4] = {r.x, r.x + bl * sx, r.x + r.width - br * sx, r.x + r.width};
    const float ys[4] = {r.y, r.y + bt * sy, r.y + r.height - bb * sy, r.y + r.height};
    const float us[4] = {0, bl / tw, 1 - br / tw, 1};
    const float vs[4] = {0, bt / th, 1 - bb / th, 1};
    const ImU32 col = tinted({1, 1, 1, 1}, shade);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Slices without area are skipped, such as the border strips of a style that has no
            // borders.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            m_drawList->AddImage(textureId(*tex), {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                                 {us[i + 1], vs[j + 1]}, col);
        }
    return bg;
}

void Gui::drawText(const Rect& r, std::string_view text, const GUIStyle& style) {
    if (!m_drawList || text.empty() || r.width <= 0 || r.height <= 0) return;
    const float size = static_cast<float>(effectiveSize(style));
    ImFont* font = pickFont(effectiveSize(style));
    // Word wrapping takes a scale relative to the baked size, while measuring and drawing take the
    // size in pixels.
    const float scale = size / font->FontSize;
    const Rect c = inset(r, style);

    std::vector<std::string_view> lines;
    for (std::string_view line : splitLines(text)) {
        // Empty lines are kept because each still takes up one line of height below.
        if (!style.wordWrap || line.empty() || c.width <= 0) {
            lines.push_back(line);
            continue;
        }
        const char* b = line.data();
        const char* e = line.data() + line.size();
        while (b < e) {
            const char* brk = font->CalcWordWrapPositionA(scale, b, e, c.width);
            // When not even one glyph fits the width, a whole one is taken anyway; without that
            // the loop would not advance. The min keeps a sequence cut short at the end of the
            // line from reaching past it.
            if (brk <= b) brk = std::min(e, b + utf8Length(static_cast<unsigned char>(*b))); // one glyph at least
            lines.emplace_back(b, static_cast<std::size_t>(brk - b));
            b = brk;
            while (b < e && (*b == ' ' || *b == '\t')) ++b;
        }
    }

    // Lines are exactly one font size apart. Three lines of 14 in a height of 100, centred, start
    // 29 below the top; a text too tall gives a negative remainder and spills evenly over both
    // edges.
    const float total = size * static_cast<float>(lines.size());
    float y = c.y + (c.height - total) * verticalShare(style.alignment);
    const ImU32 col = tinted(style.textColor);
    // Clipped to the full rectangle, not the padded one, so text that is slightly too large may
    // run into the padding before it is cut.
    m_drawList->PushClipRect(lo(r), hi(r), true);
    for (std::string_view line : lines) {
        if (!line.empty()) {
            const char* b = line.data();
            const char* e = b + line.size();
            const float w = font->CalcTextSizeA(size, FLT_MAX, 0.f, b, e).x;
            const float x = c.x + (c.width - w) * horizontalShare(style.alignment);
            // Starting on whole pixels keeps the glyphs from being blurred by centring.
            m_drawList->AddText(font, size, ImVec2(std::round(x), std::round(y)), col, b, e);
        }
        y += size;
    }
    m_drawList->PopClipRect();
}

void Gui::drawImage(const Rect& r, const Texture& image, const GUIStyle& style, ScaleMode mode) {
    const Rect c = inset(r, style);
    if (!m_drawList || c.width <= 0 || c.height <= 0) return;
    Rect d = c;
    if (mode == ScaleMode::ScaleToFit) {
        // The tighter side decides the scale: a 64 by 32 picture in 100 by 100 gets 1.5625 and
        // becomes 100 by 50, with the 50 spare pixels shared out by the alignment.
        const float k = std::min(c.width / image.width(), c.height / image.height());
        d.width = image.width() * k;
        d.height = image.height() * k;
        d.x = c.x + (c.width - d.width) * horizontalShare(style.alignment);
        d.y = c.y + (c.height - d.height) * verticalShare(style.alignment);
    }
    m_drawList->PushClipRect(lo(r), hi(r), true);
    m_drawList->AddImage(textureId(image), lo(d), hi(d), ImVec2(0, 0), ImVec2(1, 1), tinted({1, 1, 1, 1}));
    m_drawList->PopClipRect();
}

void Gui::record(GuiRecord::Kind kind, const Rect& r, std::string_view text, const GUIStyle& style,
                 const Background& bg, const Texture* image) {
    GuiRecord rec;
    rec.kind = kind;
    rec.rect = r;
    // An owned copy, since the caller's text may be gone by the time the record is read after the
    // pass.
    rec.text = std::string(text);
    rec.textColor = style.textColor;
    rec.background = bg.recorded;
    rec.fontSize = kind == GuiRecord::Texture ? 0 : effectiveSize(style);
    rec.alpha = color.a;
    rec.image = image;
    m_records.push_back(std::move(rec));
}

// Presses belong to the button that first took them, for as long as the pointer stays down. A
// press and release arriving in the same pass claim and fire in one call. A pointer that slides
// off and comes back before release still fires, but it is not reported as held while outside.
bool Gui::pointerFires(const Rect& r, bool& held) {
    bool fired = false;
    held = false;
    for (const Pointer& p : m_pointers) {
        auto it = m_claims.find(p.id);
        if (it == m_claims.end()) continue;
        Claim& claim = it->second;
        // The first button under a fresh press takes it, as the topmost-drawn-first rule of the screens expects.
        if (!claim.claimed && p.pressed && r.contains(p.pos)) {
            claim.claimed = true;
            claim.rect = r;
        }
        // Another button owns this press, or none does, so releasing here must not fire.
        if (!claim.claimed || !sameRect(claim.rect, r)) continue;
        if (p.released) {
            // The fired flag stops a second button with the same rectangle from firing on the same
            // release.
            if (!claim.fired && r.contains(p.pos)) {
                claim.fired = true;
                fired = true;
            }
        } else if (p.down && r.contains(p.pos)) {
            held = true;
        }
    }
    return fired;
}

void Gui::box(Rect r, std::string_view text, const GUIStyle& style) {
    if (!ready("box")) return;
    const Background bg = drawBackground(r, style, 1.f);
    drawText(r, text, style);
    record(GuiRecord::Box, r, text, style, bg, nullptr);
}

// A null image still draws the background and leaves a record, with a null picture in it.
void Gui::box(Rect r, const std::shared_ptr<Texture>& image, const GUIStyle& style) {
    if (!ready("box")) return;
    const Background bg = drawBackground(r, style, 1.f);
    if (image) {
        m_keepAlive.push_back(image);
        drawImage(r, *image, style, ScaleMode::ScaleToFit);
    }
    record(GuiRecord::Box, r, "", style, bg, image.get());
}

void Gui::label(Rect r, std::string_view text, const GUIStyle& style) {
    if (!ready("label")) return;
    const Background bg = drawBackground(r, style, 1.f);
    drawText(r, text, style);
    record(GuiRecord::Label, r, text, style, bg, nullptr);
}

void Gui::label(Rect r, const std::shared_ptr<Texture>& image, const GUIStyle& style) {
    if (!ready("label")) return;
    const Background bg = drawBackground(r, style, 1.f);
    if (image) {
        m_keepAlive.push_back(image);
        drawImage(r, *image, style, ScaleMode::ScaleToFit);
    }
    record(GuiRecord::Label, r, "", style, bg, image.get());
}

bool Gui::button(Rect r, std::string_view text, const GUIStyle& style) {
    if (!ready("button")) return false;
    bool held = false;
    // Asked before the background is drawn, because a held button is drawn darker in this same
    // pass.
    const bool fired = pointerFires(r, held);
    const Background bg = drawBackground(r, style, held ? 0.8f : 1.f);
    drawText(r, text, style);
    record(GuiRecord::Button, r, text, style, bg, nullptr);
    return fired;
}

bool Gui::button(Rect r, const std::shared_ptr<Texture>& image, const GUIStyle& style) {
    if (!ready("button")) return false;
    bool held = false;
    const bool fired = pointerFires(r, held);
    const Background bg = drawBackground(r, style, held ? 0.8f : 1.f);
    if (image) {
        m_keepAlive.push_back(image);
        drawImage(r, *image, style, ScaleMode::ScaleToFit);
    }
    record(GuiRecord::Button, r, "", style, bg, image.get());
    return fired;
}

void Gui::drawTexture(Rect r, const std::shared_ptr<Texture>& image, ScaleMode mode) {
    if (!ready("texture")) return;
    // Only the alignment matters for drawing, and only with ScaleToFit, where it centres the
    // picture. The transparent text colour goes into the record, as there is no text.
    GUIStyle plain;
    plain.alignment = TextAnchor::MiddleCenter;
    plain.textColor = {0, 0, 0, 0};
    if (image) {
        m_keepAlive.push_back(image);
        drawImage(r, *image, plain, mode);
    }
    record(GuiRecord::Texture, r, "", plain, Background{}, image.get());
}

// Looks at the last finished pass, so during a pass it does not see the controls drawn so far. The
// match is exact, on the whole text or one of its lines, and an empty text matches nothing.
bool Gui::showsText(std::string_view text) const {
    if (text.empty()) return false;
    for (const GuiRecord& rec : m_lastRecords) {
        if (rec.text == text) return true;
        for (std::string_view line : splitLines(rec.text))
            if (line == text) return true;
    }
    return false;
}

std::vector<std::string> Gui::texts() const {
    std::vector<std::string> out;
    for (const GuiRecord& rec : m_lastRecords)
        if (!rec.text.empty()) out.push_back(rec.text);
    return out;
}

// Takes effect only within a pass, and beginPass switches it off again, so a cover has to ask for
// it in every pass. ImGui renders the foreground list after the background one; the order of the
// records does not change.
void Gui::setOnTop(bool onTop)
{
    m_onTop = onTop;
    if (m_inPass && m_drawList) m_drawList = onTop ? ImGui::GetForegroundDrawList() : ImGui::GetBackgroundDrawList();
}

} // namespace engine

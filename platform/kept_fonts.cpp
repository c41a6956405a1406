/*
 * Turns a baked ImGui font atlas into one block of bytes and back. bytesOf() pushes raw structs
 * and arrays through a Writer, and read() pulls them through a Reader in the same order, so a
 * change to one side needs the same change in the other. read() gathers the fonts in local tables
 * and touches the atlas and the font list only after the whole block has passed its checks, so a
 * refusal leaves both as they were. Because the layout follows the compiled structs, keyOf() mixes
 * this file's compile time and ImGui's version into the key.
 */
#include "platform/kept_fonts.hpp"

#include <imgui.h>

#include <cmath>
#include <cstring>

namespace engine::kept_fonts {

namespace {

// The bytes: the atlas's measures, then each font's measures and tables, then the coverage
// picture with its empty stretches left out (most of the atlas is empty).
constexpr uint32_t kMark = 0x31746e66; // "fnt1"
// Changes whenever this file is compiled, so a changed struct layout gets new keys even if kMark
// stays the same.
constexpr const char* kMaker = __DATE__ " " __TIME__;
constexpr int kMaxSide = 16384;
// Bounds each table before it is allocated, so a damaged count cannot ask for gigabytes; 1,048,576
// also fits the int that ImVector::resize() takes.
constexpr uint32_t kMaxEntries = 1u << 20;

struct AtlasHead {
    uint32_t mark;
    int32_t fonts, width, height, packIdMouseCursors, packIdLines;
    // The two spare bytes fill what would otherwise be a padding hole before the floats, so they
    // are written as zeros.
    uint8_t texReady, texPixelsUseColors, unused[2];
    ImVec2 uvScale, uvWhitePixel;
    ImVec4 uvLines[IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1];
};

struct FontHead {
    float fontSize, fallbackAdvanceX, scale, ascent, descent;
    int32_t metricsTotalSurface, fallbackGlyph;
    ImWchar fallbackChar, ellipsisChar, dotChar;
    uint32_t glyphs, advances, lookups;
    ImU8 used4kPages[sizeof(ImFont::Used4kPagesMap)];
};

class Writer {
public:
    explicit Writer(BuildCache::Bytes& out) : m_out(out) {}
    void raw(const void* p, std::size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        m_out.insert(m_out.end(), b, b + n);
    }
    template <class T> void value(const T& v) { raw(&v, sizeof v); }

private:
    BuildCache::Bytes& m_out;
};

class Reader {
public:
    explicit Reader(const BuildCache::Bytes& in) : m_in(in) {}
    bool raw(void* p, std::size_t n) {
        // Compared with what is left, because m_at + n could wrap round; m_at never passes the
        // size, so the subtraction cannot. On refusal nothing is copied and the position stays.
        if (n > m_in.size() - m_at) return false;
        if (n) std::memcpy(p, m_in.data() + m_at, n);
        m_at += n;
        return true;
    }
    template <class T> bool value(T& v) { return raw(&v, sizeof v); }
    bool done() const { return m_at == m_in.size(); }

private:
    const BuildCache::Bytes& m_in;
    std::size_t m_at = 0;
};

bool finite(float f) { return std::isfinite(f); }

} // namespace

uint64_t keyOf(std::span<const uint8_t> face, uint64_t settings) {
    Hasher h;
    h.text(kKind).text(kMaker).text(IMGUI_VERSION).value(settings).value(uint64_t(face.size()));
    h.bytes(face);
    return h.digest();
}

BuildCache::Bytes bytesOf(const ImFontAtlas& atlas, std::span<ImFont* const> fonts, std::span<const uint8_t> coverage) {
    BuildCache::Bytes out;
    Writer w(out);
    AtlasHead a{};
    a.mark = kMark;
    a.fonts = int32_t(fonts.size());
    a.width = atlas.TexWidth;
    a.height = atlas.TexHeight;
    a.packIdMouseCursors = atlas.PackIdMouseCursors;
    a.packIdLines = atlas.PackIdLines;
    a.texReady = atlas.TexReady;
    a.texPixelsUseColors = atlas.TexPixelsUseColors;
    a.uvScale = atlas.TexUvScale;
    a.uvWhitePixel = atlas.TexUvWhitePixel;
    std::memcpy(a.uvLines, atlas.TexUvLines, sizeof a.uvLines);
    w.value(a);
    for (const ImFont* f : fonts) {
        FontHead h{};
        h.fontSize = f->FontSize;
        h.fallbackAdvanceX = f->FallbackAdvanceX;
        h.scale = f->Scale;
        h.ascent = f->Ascent;
        h.descent = f->Descent;
        h.metricsTotalSurface = f->MetricsTotalSurface;
        // Kept as an index, since the glyph array has another address in the next launch. A font
        // without a fallback glyph gets -1, which read() refuses.
        h.fallbackGlyph = f->FallbackGlyph ? int32_t(f->FallbackGlyph - f->Glyphs.Data) : -1;
        h.fallbackChar = f->FallbackChar;
        h.ellipsisChar = f->EllipsisChar;
        h.dotChar = f->DotChar;
        h.glyphs = uint32_t(f->Glyphs.Size);
        h.advances = uint32_t(f->IndexAdvanceX.Size);
        h.lookups = uint32_t(f->IndexLookup.Size);
        std::memcpy(h.used4kPages, f->Used4kPagesMap, sizeof h.used4kPages);
        w.value(h);
        w.raw(f->Glyphs.Data, sizeof(ImFontGlyph) * h.glyphs);
        w.raw(f->IndexAdvanceX.Data, sizeof(float) * h.advances);
        w.raw(f->IndexLookup.Data, sizeof(ImWchar) * h.lookups);
    }
    // The coverage as runs: so many empty texels, then so many texels as they are.
    std::size_t at = 0;
    const std::size_t n = coverage.size();
    // Worked example: the 15 texels 0 0 0 5 0 7, eight zeros, 9 become the run (3 empty, 3 texels:
    // 5 0 7) and the run (8 empty, 1 texel: 9). The two counts of a run take eight bytes, so
    // splitting at a shorter gap would save nothing.
    while (at < n) {
        std::size_t zeros = 0;
        while (at + zeros < n && coverage[at + zeros] == 0) ++zeros;
        std::size_t texels = 0;
        // A run of texels ends at the next stretch of at least eight empty ones.
        while (at + zeros + texels < n) {
            const std::size_t p = at + zeros + texels;
            std::size_t empty = 0;
            while (p + empty < n && empty < 8 && coverage[p + empty] == 0) ++empty;
            if (empty == 8 || p + empty == n) break;
            // Takes in the short gap and the filled texel that ended it, so the next look starts
            // just past that texel. Empty texels at the very end never get here; they become a
            // last run without texels.
            texels += empty + 1;
        }
        w.value(uint32_t(zeros));
        w.value(uint32_t(texels));
        w.raw(coverage.data() + at + zeros, texels);
        at += zeros + texels;
    }
    return out;
}

bool read(const BuildCache::Bytes& bytes, int fontCount, ImFontAtlas& atlas, std::vector<ImFont*>& fonts, int& width, int& height,
          std::vector<uint8_t>& coverage) {
    Reader r(bytes);
    AtlasHead a;
    if (!r.value(a) || a.mark != kMark || a.fonts != fontCount || a.width < 1 || a.height < 1 || a.width > kMaxSide ||
        a.height > kMaxSide)
        return false;
    std::vector<FontHead> heads;
    struct Tables {
        ImVector<ImFontGlyph> glyphs;
        ImVector<float> advances;
        ImVector<ImWchar> lookups;
    };
    // Must come before the cast below, which would turn a negative count into a huge size.
    if (fontCount < 1) return false;
    std::vector<Tables> tables(static_cast<std::size_t>(fontCount));
    for (int i = 0; i < fontCount; ++i) {
        FontHead h;
        // The counts are checked before the resizes that use them. At least one glyph is required
        // because the fallback pointer set further down has to point at a real one.
        if (!r.value(h) || h.glyphs < 1 || h.glyphs > kMaxEntries || h.advances > kMaxEntries || h.lookups > kMaxEntries ||
            h.fallbackGlyph < 0 || uint32_t(h.fallbackGlyph) >= h.glyphs)
            return false;
        if (!finite(h.fontSize) || !finite(h.fallbackAdvanceX) || !finite(h.scale) || !finite(h.ascent) || !finite(h.descent))
            return false;
        Tables& t = tables[std::size_t(i)];
        t.glyphs.resize(int(h.glyphs));
        t.advances.resize(int(h.advances));
        t.lookups.resize(int(h.lookups));
        if (!r.raw(t.glyphs.Data, sizeof(ImFontGlyph) * h.glyphs) || !r.raw(t.advances.Data, sizeof(float) * h.advances) ||
            !r.raw(t.lookups.Data, sizeof(ImWchar) * h.lookups))
            return false;
        // Every lookup names a glyph or none; text is laid out through these tables alone.
        for (const ImWchar g : t.lookups)
            if (g != ImWchar(-1) && g >= h.glyphs) return false;
        heads.push_back(h);
    }
    // Starts out all empty, so the zeros of a run only move the position forward. The caller's
    // picture is overwritten from here on, even if a later run is refused.
    coverage.assign(std::size_t(a.width) * std::size_t(a.height), 0);
    std::size_t at = 0;
    while (!r.done()) {
        uint32_t zeros = 0, texels = 0;
        // The zeros are tested first, so the second subtraction cannot wrap: with 100 texels and
        // the position at 90, a run of 8 zeros leaves room for at most 2 texels.
        if (!r.value(zeros) || !r.value(texels) || zeros > coverage.size() - at || texels > coverage.size() - at - zeros)
            return false;
        at += zeros;
        if (!r.raw(coverage.data() + at, texels)) return false;
        at += texels;
    }

    // Sound: the atlas takes them as the baking left it, input data cleared.
    atlas.TexWidth = a.width;
    atlas.TexHeight = a.height;
    atlas.PackIdMouseCursors = a.packIdMouseCursors;
    atlas.PackIdLines = a.packIdLines;
    atlas.TexReady = a.texReady != 0;
    atlas.TexPixelsUseColors = a.texPixelsUseColors != 0;
    atlas.TexUvScale = a.uvScale;
    atlas.TexUvWhitePixel = a.uvWhitePixel;
    std::memcpy(atlas.TexUvLines, a.uvLines, sizeof a.uvLines);
    fonts.clear();
    for (int i = 0; i < fontCount; ++i) {
        const FontHead& h = heads[std::size_t(i)];
        // The atlas owns the font once it is in its Fonts list and deletes it with the others; the
        // caller's list only borrows the pointer.
        ImFont* f = IM_NEW(ImFont);
        atlas.Fonts.push_back(f);
        f->Glyphs.swap(tables[std::size_t(i)].glyphs);
        f->IndexAdvanceX.swap(tables[std::size_t(i)].advances);
        f->IndexLookup.swap(tables[std::size_t(i)].lookups);
        f->FontSize = h.fontSize;
        f->FallbackAdvanceX = h.fallbackAdvanceX;
        f->Scale = h.scale;
        f->Ascent = h.ascent;
        f->Descent = h.descent;
        f->MetricsTotalSurface = h.metricsTotalSurface;
        // Taken after the swap, when the glyph array has reached its final owner.
        f->FallbackGlyph = &f->Glyphs[h.fallbackGlyph];
        f->FallbackChar = h.fallbackChar;
        f->EllipsisChar = h.ellipsisChar;
        f->DotChar = h.dotChar;
        std::memcpy(f->Used4kPagesMap, h.used4kPages, sizeof h.used4kPages);
        f->ContainerAtlas = &atlas;
        f->ConfigData = nullptr;
        f->ConfigDataCount = 0;
        // The lookup tables came filled from the bytes, so they are marked as up to date.
        f->DirtyLookupTables = false;
        fonts.push_back(f);
    }
    width = a.width;
    height = a.height;
    return true;
}

} // namespace engine::kept_fonts

// The baked font atlas kept in the cache folder: a later launch reads back the very atlas the first
// one baked (every glyph, table and texel), damaged files are baked again and written anew, and
// bytes that are not a sound atlas are never taken.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/build_cache.hpp"
#include "platform/gui.hpp"
#include "platform/kept_fonts.hpp"
#include "platform/texture.hpp"
#include "tests/support/file_damage.hpp"
#include "tests/support/temp_dir.hpp"

using namespace engine;

namespace {

// The cache folder pointed at a scratch folder while it lives.
class CacheHome {
public:
    // The old value is read before it is overwritten. The variable belongs to the whole process,
    // so a CacheHome must exist before the Gui that is to use it, and two should not overlap on
    // different threads.
    CacheHome() {
        if (const char* old = std::getenv("XDG_CACHE_HOME")) m_old = old;
        setenv("XDG_CACHE_HOME", m_dir.path().c_str(), 1);
    }
    ~CacheHome() {
        if (m_old) setenv("XDG_CACHE_HOME", m_old->c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
    }
    std::filesystem::path folder() const { return m_dir.path() / "zolt"; }
    // Gives the first file whose name starts with "fonts-", or an empty path if there is none. The
    // folder itself must exist, since directory_iterator throws otherwise.
    std::filesystem::path file() const {
        for (const auto& e : std::filesystem::directory_iterator(folder()))
            if (e.path().filename().string().starts_with("fonts-")) return e.path();
        return {};
    }

private:
    test_support::TempDir m_dir;
    // Empty when the variable was not set at all, which the destructor must tell apart from one
    // set to an empty string.
    std::optional<std::string> m_old;
};

std::vector<char> fileBytes(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// n counts elements, not bytes. The raw bytes are copied, so pointers must not be passed through
// here: their values differ from run to run.
template <class T> void add(std::vector<uint8_t>& out, const T* p, std::size_t n) {
    const auto* b = reinterpret_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n * sizeof(T));
}

// What text is laid out and drawn from: the atlas's measures, every font's tables and the texels.
std::vector<uint8_t> everythingDrawnFrom(const Gui& gui) {
    const auto& atlasTexture = gui.fontAtlas();
    // Read from the current ImGui context, so the Gui must still be alive when this is called.
    const ImFontAtlas& a = *ImGui::GetIO().Fonts;
    std::vector<uint8_t> out;
    const int sizes[] = {a.TexWidth, a.TexHeight, a.Fonts.Size, a.PackIdLines, a.PackIdMouseCursors, a.TexReady};
    add(out, sizes, std::size(sizes));
    add(out, &a.TexUvScale, 1);
    add(out, &a.TexUvWhitePixel, 1);
    add(out, a.TexUvLines, std::size(a.TexUvLines));
    for (const ImFont* f : a.Fonts) {
        const float measures[] = {f->FontSize, f->FallbackAdvanceX, f->Scale, f->Ascent, f->Descent};
        add(out, measures, std::size(measures));
        // Pointers are turned into values that can be compared between two atlases: the fallback
        // glyph becomes its index in the glyph table, and the owning atlas a yes or no.
        const int more[] = {f->MetricsTotalSurface, int(f->FallbackGlyph - f->Glyphs.Data), f->FallbackChar, f->EllipsisChar,
                            f->DotChar, f->DirtyLookupTables, f->ContainerAtlas == &a};
        add(out, more, std::size(more));
        add(out, f->Used4kPagesMap, sizeof f->Used4kPagesMap);
        add(out, f->Glyphs.Data, std::size_t(f->Glyphs.Size));
        add(out, f->IndexAdvanceX.Data, std::size_t(f->IndexAdvanceX.Size));
        add(out, f->IndexLookup.Data, std::size_t(f->IndexLookup.Size));
    }
    add(out, atlasTexture->bytes().data(), atlasTexture->bytes().size());
    return out;
}

// The kept atlas's bytes and key, as the cache names its file.
std::pair<uint64_t, BuildCache::Bytes> keptAtlas(const CacheHome& home) {
    // The name is "fonts-", six characters, followed by the key as 16 hex digits, hence substr(6,
    // 16) and base 16.
    const uint64_t key = std::stoull(home.file().filename().string().substr(6, 16), nullptr, 16);
    BuildCache cache(home.folder());
    // Needs an atlas already kept in the folder. The bytes are copied out because the cache object
    // ends with this function.
    return {key, *cache.find(kept_fonts::kKind, key)};
}

} // namespace

TEST(KeptFonts, ALaterLaunchReadsBackTheAtlasTheFirstBaked) {
    CacheHome home;
    std::vector<uint8_t> baked;
    {
        // The first Gui is gone before the second starts, as with two separate launches.
        Gui first;
        baked = everythingDrawnFrom(first);
    }
    ASSERT_FALSE(home.file().empty()) << "the baked atlas is kept";
    {
        Gui later;
        EXPECT_EQ(everythingDrawnFrom(later), baked);
    }
    // It is truly read: a kept atlas with another white texel shows it.
    auto [key, bytes] = keptAtlas(home);
    const Vec2 white = Gui().whitePixelUv();
    // Only x is shifted, by a quarter of the texture's width, so the value cannot be mistaken for
    // the one a fresh bake gives.
    float moved[2] = {white.x + 0.25f, white.y};
    std::memcpy(bytes.data() + 36, moved, sizeof moved); // past the mark, five counts, two flags and the texel scale
    // Stored under the same key, so the next Gui finds the altered bytes in place of the good
    // ones.
    BuildCache(home.folder()).store(kept_fonts::kKind, key, bytes);
    const Vec2 seen = Gui().whitePixelUv();
    EXPECT_EQ(seen.x, moved[0]);
}

TEST(KeptFonts, DamagedFilesAreBakedAgainAndWrittenAnew) {
    const auto damages = test_support::fileDamages();
    for (const auto& [what, damage] : damages) {
        // A new folder for each kind of damage, so every round starts from a fresh bake and not
        // from an earlier round's repair.
        CacheHome home;
        std::vector<uint8_t> baked;
        {
            Gui first;
            baked = everythingDrawnFrom(first);
        }
        const auto file = home.file();
        const auto good = fileBytes(file);
        damage(file);
        {
            Gui later;
            EXPECT_EQ(everythingDrawnFrom(later), baked) << what;
        }
        // Comparing whole files works only while baking and writing give the same bytes every
        // time. Anything that varies by run, put into the file, would fail here.
        EXPECT_EQ(fileBytes(file), good) << what << ": written anew";
    }
}

TEST(KeptFonts, BytesThatAreNoSoundAtlasAreNotTaken) {
    CacheHome home;
    { Gui first; }
    const BuildCache::Bytes good = keptAtlas(home).second;
    // The line table holds one 16-byte entry for each width from 0 to the maximum, hence the + 1.
    // With a maximum of 63 the first font starts at 44 + 16 × 64 = 1108.
    constexpr std::size_t kFirstFont = 44 + 16 * (IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1);
    // Each entry makes its bytes when called, from its own copy of the good ones, so no damage
    // leaks into the next case.
    const std::vector<std::pair<const char*, std::function<BuildCache::Bytes()>>> bad = {
        {"cut short", [&] { return BuildCache::Bytes(good.begin(), good.end() - 3); }},
        {"only the atlas's measures", [&] { return BuildCache::Bytes(good.begin(), good.begin() + kFirstFont); }},
        {"a changed mark", [&] { auto b = good; b[0] ^= 1; return b; }},
        {"another count of fonts", [&] { auto b = good; b[4] += 1; return b; }},
        {"a fallback glyph past the glyphs", [&] {
             auto b = good;
             // 1 << 20 is 1048576, far more glyphs than the font has, so the index must be checked
             // against the glyph count before it becomes a pointer.
             const int32_t past = 1 << 20;
             std::memcpy(b.data() + kFirstFont + 24, &past, 4);
             return b;
         }},
        {"texels past the picture", [&] {
             auto b = good;
             // The good bytes stay whole and the extra ones follow, so what comes after the last
             // sound entry has to be checked too.
             b.insert(b.end(), {0xff, 0xff, 0xff, 0x7f, 1, 0, 0, 0, 9});
             return b;
         }},
    };
    {
        // Without this check, a reader that turned everything down would pass all the cases below.
        ImFontAtlas atlas;
        std::vector<ImFont*> fonts;
        std::vector<uint8_t> coverage;
        int w = 0, h = 0;
        ASSERT_TRUE(kept_fonts::read(good, 4, atlas, fonts, w, h, coverage)) << "the good bytes read";
    }
    for (const auto& [what, bytes] : bad) {
        ImFontAtlas atlas;
        std::vector<ImFont*> fonts;
        std::vector<uint8_t> coverage;
        int w = 0, h = 0;
        EXPECT_FALSE(kept_fonts::read(bytes(), 4, atlas, fonts, w, h, coverage)) << what;
        // Some cases go wrong only after several fonts could have been read. A failed read must
        // still leave none behind, so that the same atlas can be baked into afterwards.
        EXPECT_EQ(atlas.Fonts.Size, 0) << what << ": the atlas is left empty";
    }
}

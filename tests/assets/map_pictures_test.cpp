// The set-up's map pictures come from each battle scene itself: one per scene, the two maps in
// their own colours, each mode's objects where its scene puts them, and no picture for a name
// that is not a battle scene.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "app/game_setup.hpp"
#include "assets/map_pictures.hpp"
#include "platform/engine.hpp"
#include "platform/resources.hpp"
#include "platform/texture.hpp"

namespace {

const char* const kScenes[] = {"TDM_mars", "DOM_mars", "PUSH_mars", "TDM_ceres", "DOM_ceres", "PUSH_ceres"};

// How many pixels of two pictures of the same size differ.
int differing(const engine::Texture& a, const engine::Texture& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const engine::Color p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.05f) ++n;
        }
    return n;
}

} // namespace

TEST(MapPictures, EachBattleSceneHasItsOwnPicture)
{
    engine::Engine eng(engine::Engine::Options{ZOLT_DATA_DIR, 1280, 720, 1});
    setupGame(eng);
    std::map<std::string, std::shared_ptr<engine::Texture>> pics;
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        auto t = eng.resources().texture(std::string("gui/maps/") + scene);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width(), kMapPictureWidth);
        EXPECT_EQ(t->height(), kMapPictureHeight);
        EXPECT_EQ(eng.resources().texture(std::string("gui/maps/") + scene), t) << "made once";
        pics[scene] = t;
    }
    const int total = kMapPictureWidth * kMapPictureHeight;
    // The two maps differ nearly everywhere; on one map a mode adds only its objects.
    EXPECT_GT(differing(*pics["TDM_mars"], *pics["TDM_ceres"]), total / 2);
    for (const char* map : {"mars", "ceres"}) {
        SCOPED_TRACE(map);
        const auto& tdm = *pics[std::string("TDM_") + map];
        for (const char* mode : {"DOM_", "PUSH_"}) {
            const int d = differing(tdm, *pics[mode + std::string(map)]);
            EXPECT_GT(d, 100) << mode << " shows its objects";
            EXPECT_LT(d, total / 10) << mode << " is the same arena";
        }
    }
    // The red spawn points (+z) are drawn on the left half, the blue ones on the right.
    auto redness = [](const engine::Texture& t, bool left) {
        int n = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = left ? 0 : t.width() / 2; x < (left ? t.width() / 2 : t.width()); ++x) {
                const engine::Color c = t.pixel(x, y);
                if (c.r > 0.7f && c.g < 0.3f && c.b < 0.3f) ++n;
            }
        return n;
    };
    EXPECT_GT(redness(*pics["TDM_ceres"], true), 20);
    EXPECT_EQ(redness(*pics["TDM_ceres"], false), 0);
    for (const char* none : {"gui/maps/???", "gui/maps/menu", "gui/maps/../scenes/TDM_mars", "gui/maps/"})
        EXPECT_FALSE(eng.resources().texture(none)) << none;
}

#include "platform/texture.hpp"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

using engine::Color;
using engine::Texture;

TEST(Texture, PixelsRoundTripAndEveryChangeBumpsTheVersion) {
    Texture t(3, 2);
    EXPECT_EQ(t.bytes().size(), 3u * 2u * 4u);
    auto v = t.version();
    t.setPixel(2, 1, Color::from255(10, 20, 30, 40));
    EXPECT_EQ(t.pixel(2, 1), Color::from255(10, 20, 30, 40));
    EXPECT_EQ(t.pixel(0, 0), (Color{0, 0, 0, 0}));
    EXPECT_GT(t.version(), v);
    v = t.version();
    t.fill(Color::from255(1, 2, 3));
    EXPECT_GT(t.version(), v);
    EXPECT_EQ(t.pixel(2, 1), Color::from255(1, 2, 3));
    // Out-of-range channels clamp rather than wrap.
    t.setPixel(0, 0, {2.f, -1.f, 0.5f, 1.f});
    EXPECT_EQ(t.pixel(0, 0), Color::from255(255, 0, 128));
}

TEST(Texture, OutsideAccessAndBadSizesAreSafe) {
    Texture t(2, 2, {1, 1, 1, 1});
    const auto v = t.version();
    t.setPixel(-1, 0, {0, 0, 0, 1});
    t.setPixel(0, 2, {0, 0, 0, 1});
    EXPECT_EQ(t.version(), v);
    EXPECT_EQ(t.pixel(5, 5), (Color{0, 0, 0, 0}));

    Texture tiny(0, -3);
    EXPECT_EQ(tiny.width(), 1);
    EXPECT_EQ(tiny.height(), 1);

    std::ostringstream err;
    const std::uint8_t bytes[7] = {};
    EXPECT_EQ(Texture::fromRgba(2, 1, bytes, err), nullptr);
    EXPECT_NE(err.str().find("needs 8 bytes"), std::string::npos) << err.str();
}

TEST(Texture, ACoverageTextureIsWhiteWithOneByteOfAlphaATexel) {
    std::ostringstream err;
    const std::uint8_t alpha[6] = {0, 64, 255, 10, 20, 30};
    auto t = Texture::fromCoverage(3, 2, alpha, err);
    ASSERT_NE(t, nullptr) << err.str();
    EXPECT_TRUE(t->isCoverage());
    EXPECT_EQ(t->bytes().size(), 6u);
    EXPECT_EQ(t->pixel(1, 0), Color::from255(255, 255, 255, 64));
    EXPECT_EQ(t->pixel(2, 1), Color::from255(255, 255, 255, 30));
    // Writes keep only the alpha, and still count as changes.
    auto v = t->version();
    t->setPixel(0, 1, Color::from255(10, 20, 30, 40));
    EXPECT_EQ(t->pixel(0, 1), Color::from255(255, 255, 255, 40));
    EXPECT_GT(t->version(), v);
    v = t->version();
    t->fill(Color::from255(0, 0, 0, 128));
    EXPECT_EQ(t->pixel(2, 0), Color::from255(255, 255, 255, 128));
    EXPECT_GT(t->version(), v);
    EXPECT_EQ(t->bytes().size(), 6u);

    EXPECT_EQ(Texture::fromCoverage(3, 3, alpha, err), nullptr);
    EXPECT_NE(err.str().find("needs 9 bytes"), std::string::npos) << err.str();
    EXPECT_FALSE(Texture(2, 2).isCoverage());
}

TEST(Texture, SolidIsOneByOneOfItsColour) {
    auto t = Texture::solid(Color::from255(30, 130, 30));
    EXPECT_EQ(t->width(), 1);
    EXPECT_EQ(t->height(), 1);
    EXPECT_EQ(t->pixel(0, 0), Color::from255(30, 130, 30));
}

TEST(Texture, LoadsPngAndReportsUnreadableFiles) {
    const auto dir = std::filesystem::temp_directory_path() / "zolt_texture_test";
    std::filesystem::create_directories(dir);
    // A 2×1 RGB picture: the loader adds an opaque alpha.
    const unsigned char rgb[6] = {255, 0, 0, 0, 0, 255};
    const auto png = dir / "two.png";
    ASSERT_TRUE(stbi_write_png(png.string().c_str(), 2, 1, 3, rgb, 6));
    std::ostringstream err;
    auto t = Texture::loadPng(png, err);
    ASSERT_NE(t, nullptr) << err.str();
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->pixel(0, 0), Color::from255(255, 0, 0));
    EXPECT_EQ(t->pixel(1, 0), Color::from255(0, 0, 255));

    const auto junk = dir / "junk.png";
    std::ofstream(junk) << "not a picture";
    EXPECT_EQ(Texture::loadPng(junk, err), nullptr);
    EXPECT_NE(err.str().find("junk.png"), std::string::npos);
    EXPECT_EQ(Texture::loadPng(dir / "missing.png", err), nullptr);
    EXPECT_NE(err.str().find("missing.png"), std::string::npos);
}

// Each level of a mipmap chain: the sides GL expects and the mean of the pixels it stands for.
TEST(Texture, HalvedPicturesAverageTheirPixelsAtGlsSizes) {
    struct Case {
        int w, h;
        std::vector<std::uint8_t> in;
        int outW, outH;
        std::vector<std::uint8_t> out;
    };
    const Case cases[] = {
        // Four pixels to one, channel by channel, rounded to the nearest.
        {2, 2, {0, 10, 255, 255, 4, 10, 255, 0, 8, 10, 0, 255, 13, 10, 0, 0}, 1, 1, {6, 10, 128, 128}},
        // A side of one stays one: a row halves along its length only.
        {4, 1, {0, 0, 0, 0, 100, 100, 100, 100, 200, 200, 200, 200, 40, 40, 40, 40}, 2, 1,
         {50, 50, 50, 50, 120, 120, 120, 120}},
        // An odd side rounds down and its last column is left out.
        {3, 1, {10, 10, 10, 10, 30, 30, 30, 30, 255, 255, 255, 255}, 1, 1, {20, 20, 20, 20}},
        {1, 1, {1, 2, 3, 4}, 1, 1, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        const auto out = engine::halvedRgba(c.w, c.h, c.in);
        EXPECT_EQ(out, c.out) << c.w << "x" << c.h;
        EXPECT_EQ(out.size(), std::size_t(c.outW) * c.outH * 4) << c.w << "x" << c.h;
    }
}

// A picture padded to sides that are powers of two: itself at the top left, its last column and
// row carried on to the canvas's edges, so clamped blending at its edges reads the same texels.
TEST(Texture, PaddedPicturesRepeatTheirLastColumnAndRow) {
    struct Case {
        int w, h, texel, canvasW, canvasH;
        std::vector<std::uint8_t> in, out;
    };
    const Case cases[] = {
        // Coverage, 3×2 onto 4×4: each row gains its last texel, the last row repeats twice.
        {3, 2, 1, 4, 4, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 3, 4, 5, 6, 6, 4, 5, 6, 6, 4, 5, 6, 6}},
        // Colour texels move whole: 1×1 onto 2×1.
        {1, 1, 4, 2, 1, {9, 8, 7, 6}, {9, 8, 7, 6, 9, 8, 7, 6}},
        // A canvas of the picture's own size is the picture.
        {2, 1, 1, 2, 1, {5, 7}, {5, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::paddedPixels(c.w, c.h, c.texel, c.in, c.canvasW, c.canvasH), c.out) << c.w << "x" << c.h;
    EXPECT_EQ(engine::powerOfTwoAtLeast(0), 1);
    EXPECT_EQ(engine::powerOfTwoAtLeast(1), 1);
    EXPECT_EQ(engine::powerOfTwoAtLeast(3), 4);
    EXPECT_EQ(engine::powerOfTwoAtLeast(512), 512);
    EXPECT_EQ(engine::powerOfTwoAtLeast(513), 1024);
}

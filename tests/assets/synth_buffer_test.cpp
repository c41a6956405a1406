// The synthesizer's looping buffer: whatever runs past the end must land on the start exactly as if
// the loop had been played twice, which is what makes the music and engine loops seamless.
#include "assets/synth_buffer.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace synth;

namespace {

constexpr int kRate = 22050;

// Renders the same strokes into a one-second loop and into a longer straight buffer.
template <class Strokes>
void expectLoopIsFoldedStraightRender(Strokes strokes) {
    // Both buffers share the rate and seed 7, so the noise strokes draw the same values. The
    // straight one lasts two seconds, leaving a full second past the loop's end for tails.
    SynthBuffer loop(1.0f, kRate, 7, true);
    SynthBuffer straight(2.0f, kRate, 7, false);
    strokes(loop);
    strokes(straight);
    // The index i + n reaches 2n - 1, so the straight buffer has to hold at least twice the loop's
    // samples.
    const int n = loop.size();
    for (int i = 0; i < n; ++i) {
        const float folded = straight.samples()[i] + straight.samples()[i + n];
        // ASSERT stops at the first bad sample instead of reporting up to 22050 of them. The
        // tolerance allows for floats being summed in a different order.
        ASSERT_NEAR(loop.samples()[i], folded, 1e-5f) << "sample " << i;
    }
}

TEST(SynthBuffer, StrokesPastTheEndWrapOntoTheStart) {
    expectLoopIsFoldedStraightRender([](SynthBuffer& b) {
        b.add(Tone{.start = 0.8f, .duration = 0.5f, .freq = 220.0f, .endFreq = 330.0f, .amp = 0.5f,
                   .env = {.attack = 0.01f, .decay = 0.3f, .release = 0.05f},
                   .partials = {{1, 1, 1}, {2, 0.5f, 2}}, .vibratoRate = 5.0f, .vibratoDepth = 0.01f});
        b.add(Tone{.start = 0.9f, .duration = 0.3f, .freq = 440.0f, .amp = 0.3f, .env = {}});
        b.add(Fm{.start = 0.7f, .duration = 0.6f, .freq = 500.0f, .ratio = 3.5f, .index = 2.0f, .indexDecay = 0.2f, .env = {}});
        b.add(Noise{.start = 0.95f, .duration = 0.2f, .amp = 0.4f, .env = {}, .mode = FilterMode::BandPass, .cutoff = 1000.0f,
                    .endCutoff = 3000.0f, .q = 2.0f});
    });
}

TEST(SynthBuffer, EchoesOfTheEndSoundAtTheStartOfALoop) {
    SynthBuffer loop(1.0f, kRate, 1, true);
    SynthBuffer straight(1.0f, kRate, 1, false);
    for (SynthBuffer* b : {&loop, &straight}) {
        // The short tone starts at 0.9 s, so its echoes at 1.1 s and 1.3 s belong at 0.1 s and 0.3
        // s of the loop.
        b->add(Tone{.start = 0.9f, .duration = 0.01f, .freq = 1000.0f, .amp = 0.5f, .env = {.attack = 0.0f}});
        b->echo(0.2f, 0.5f, 2);
    }
    // Energy is a sum of squares, so a gain of 0.5 leaves 0.25 of it, and two passes (gain 0.25)
    // leave 0.0625.
    auto energy = [](const SynthBuffer& b, float from, float to) {
        double e = 0;
        for (int i = int(from * kRate); i < int(to * kRate); ++i) e += b.samples()[i] * b.samples()[i];
        return e;
    };
    const double hit = energy(loop, 0.9f, 0.91f);
    EXPECT_NEAR(energy(loop, 0.1f, 0.11f), hit * 0.25, hit * 0.01) << "first echo, 0.2 s later across the seam";
    EXPECT_NEAR(energy(loop, 0.3f, 0.31f), hit * 0.0625, hit * 0.01) << "second echo";
    EXPECT_EQ(energy(straight, 0.0f, 0.5f), 0.0) << "a one-shot buffer must not wrap";
}

TEST(SynthBuffer, LowPassOfALoopHasNoStartUpTransient) {
    // a square wave of whole cycles: its filtered loop must start where its end leaves off
    SynthBuffer b(0.1f, kRate, 1, true);
    // The partials run at 100, 300 and 500 Hz, giving 10, 30 and 50 whole cycles in 0.1 s. Zero
    // attack and release keep the envelope from shaping the seam.
    b.add(Tone{.start = 0.0f, .duration = 0.1f, .freq = 100.0f, .amp = 0.5f, .env = {.attack = 0.0f, .release = 0.0f},
               .partials = {{1, 1, 1}, {3, 0.33f, 1}, {5, 0.2f, 1}}});
    b.add(Tone{.start = 0.0f, .duration = 0.1f, .freq = 10.0f, .amp = 0.5f, .env = {.attack = 0.0f, .release = 0.0f}});
    b.lowPass(50.0f);
    const auto& s = b.samples();
    const float step = std::fabs(s[1] - s[0]);
    // In a loop the last sample is the neighbour of the first, so they may differ by about one
    // ordinary step. The 1e-4 covers a nearly flat start.
    EXPECT_NEAR(s[0], s.back(), 4.0f * step + 1e-4f);
}

TEST(SynthBuffer, ToClipNormalisesAndSurvivesSilence) {
    SynthBuffer b(0.1f, kRate, 1, false);
    b.add(Tone{.start = 0.0f, .duration = 0.1f, .freq = 300.0f, .amp = 5.0f, .env = {}}); // far too loud on purpose
    auto clip = b.toClip("loud", 0.5f);
    int peak = 0;
    for (int16_t s : clip->samples) peak = std::max(peak, std::abs(int(s)));
    // Half of the 16-bit full scale, 0.5 * 32767, is about 16384.
    EXPECT_NEAR(peak, 16384, 20);
    EXPECT_EQ(clip->sampleRate, kRate);

    SynthBuffer silent(0.1f, kRate, 1, false);
    auto quiet = silent.toClip("quiet", 0.9f);
    EXPECT_EQ(quiet->samples.size(), static_cast<std::size_t>(0.1f * kRate + 0.5f));
    // Silence has no peak to scale up to 0.9, so the samples must stay zero.
    for (int16_t s : quiet->samples) ASSERT_EQ(s, 0);
}

TEST(SynthBuffer, SameSeedSameNoiseOtherSeedOtherNoise) {
    // The plain auto return type yields a value, so the result outlives the local buffer.
    auto render = [](std::uint32_t seed) {
        SynthBuffer b(0.2f, kRate, seed, false);
        b.add(Noise{.start = 0.0f, .duration = 0.2f, .env = {}});
        return b.samples();
    };
    EXPECT_EQ(render(3), render(3));
    EXPECT_NE(render(3), render(4));
}

} // namespace

// The generated sounds: every path the game loads exists, is audible, never clips, repeats exactly,
// and the loops join their end to their start without a click.
#include "assets/sound_synth.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/build_cache.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <map>
#include <set>

namespace {

double rms(const std::vector<int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(std::max<std::size_t>(1, to - from)));
}

// Generated once for the whole file; each clip is deterministic, so sharing them changes nothing.
const std::map<std::string, std::shared_ptr<engine::AudioClip>>& allClips() {
    static const auto clips = [] {
        std::map<std::string, std::shared_ptr<engine::AudioClip>> m;
        for (const std::string& name : synthesizedClipNames()) m[name] = synthesizeClip(name);
        return m;
    }();
    return clips;
}

TEST(SoundSynth, EveryPathTheGameLoadsIsThere) {
    const std::set<std::string> expected = {
        "music/menu", "music/reward", "music/battle", "sfx/tank", "sfx/hover", "sfx/shield", "sfx/targetted",
        "sfx/guns/1", "sfx/guns/2", "sfx/guns/3", "sfx/guns/4", "sfx/guns/5", "sfx/guns/6", "sfx/metal_stomp",
        "sfx/buy2", "sfx/click_reload", "sfx/click_special", "sfx/explosion", "sfx/laser", "sfx/respawn",
        "sfx/reward"};
    const auto names = synthesizedClipNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    EXPECT_EQ(names.size(), expected.size()) << "a name is listed twice";
}

TEST(SoundSynth, EveryClipIsAudibleAndStaysInsideSixteenBits) {
    for (const auto& [name, clip] : allClips()) {
        SCOPED_TRACE(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_GT(clip->length(), 0.05f);
        EXPECT_LE(clip->length(), 16.0f);
        EXPECT_GT(rms(clip->samples, 0, clip->samples.size()), 1000.0) << "too quiet to hear";
        const auto [lo, hi] = std::minmax_element(clip->samples.begin(), clip->samples.end());
        EXPECT_GT(*lo, -32767) << "clipped at the bottom";
        EXPECT_LT(*hi, 32767) << "clipped at the top";
        EXPECT_GT(*hi, 16000) << "not normalised: wastes the range";
        // no stuck offset: the average sits near zero
        double mean = 0;
        for (int16_t s : clip->samples) mean += s;
        EXPECT_LT(std::fabs(mean / clip->samples.size()), 600.0);
    }
}

TEST(SoundSynth, SamePathGivesTheSameSound) {
    for (const char* name : {"music/battle", "sfx/explosion", "sfx/tank"}) {
        auto again = synthesizeClip(name);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->samples, allClips().at(name)->samples) << name;
    }
}

TEST(SoundSynth, UnknownPathsGiveNothing) {
    for (const char* path : {"", "sfx/guns/0", "sfx/guns/7", "sfx/Tank", "music/menu/", "sfx/tank.wav", "music"})
        EXPECT_EQ(synthesizeClip(path), nullptr) << '"' << path << '"';
}

TEST(SoundSynth, LoopsAreLongEnoughAndJoinWithoutAClick) {
    struct Loop {
        const char* name;
        float minSeconds, maxSeconds;
    };
    for (const Loop& loop : {Loop{"music/menu", 8, 16}, Loop{"music/reward", 8, 16}, Loop{"music/battle", 8, 16},
                             Loop{"sfx/tank", 0.5f, 4}, Loop{"sfx/hover", 0.5f, 4}}) {
        SCOPED_TRACE(loop.name);
        const auto& s = allClips().at(loop.name)->samples;
        const float seconds = allClips().at(loop.name)->length();
        EXPECT_GE(seconds, loop.minSeconds);
        EXPECT_LE(seconds, loop.maxSeconds);
        // The step across the seam must be no bigger than the steps just before it. (The start itself
        // holds the first beat's onsets, so only the end is a fair yardstick.) A loop whose tails are
        // cut at the end instead of carried over to the start fails this clearly.
        const std::size_t n = s.size(), w = 441; // 20 ms
        double largest = 0;
        for (std::size_t i = n - w; i + 1 < n; ++i) largest = std::max(largest, std::fabs(double(s[i + 1]) - s[i]));
        const double seam = std::fabs(double(s[0]) - s[n - 1]);
        EXPECT_LE(seam, 1.25 * largest + 64.0) << "seam step " << seam << ", largest step before it " << largest;
        // and the loop does not fade out or in at its ends, which would pump on every repeat
        const double edges = rms(s, n - w * 5, n) + rms(s, 0, w * 5);
        EXPECT_GT(edges, 0.25 * 2 * rms(s, 0, n));
    }
}

TEST(SoundSynth, OneShotsStartAndEndInSilence) {
    const std::set<std::string> loops = {"music/menu", "music/reward", "music/battle", "sfx/tank", "sfx/hover"};
    for (const auto& [name, clip] : allClips()) {
        if (loops.count(name)) continue;
        SCOPED_TRACE(name);
        const auto& s = clip->samples;
        EXPECT_LT(std::abs(int(s.front())), 400) << "starts with a click";
        int tail = 0;
        for (std::size_t i = s.size() - 44; i < s.size(); ++i) tail = std::max(tail, std::abs(int(s[i])));
        EXPECT_LT(tail, 400) << "cut off before it died away";
    }
}

TEST(SoundSynth, SixDistinctGuns) {
    std::vector<std::shared_ptr<engine::AudioClip>> guns;
    for (int i = 1; i <= 6; ++i) guns.push_back(allClips().at("sfx/guns/" + std::to_string(i)));
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b) {
            const auto& x = guns[a]->samples;
            const auto& y = guns[b]->samples;
            const std::size_t n = std::min(x.size(), y.size());
            double xy = 0, xx = 0, yy = 0;
            for (std::size_t i = 0; i < n; ++i) {
                xy += double(x[i]) * y[i];
                xx += double(x[i]) * x[i];
                yy += double(y[i]) * y[i];
            }
            EXPECT_LT(std::fabs(xy) / std::sqrt(xx * yy), 0.8) << "guns " << a + 1 << " and " << b + 1 << " sound alike";
        }
}

} // namespace

// A simulated battle is a process of its own: its sounds come from the files an earlier run of
// the same build kept, and must be the sounds as made, to the sample.
TEST(SoundSynth, ASoundKeptInTheCacheFolderComesBackAsMade) {
    const auto dir = std::filesystem::temp_directory_path() / ("zolt-sound-cache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    for (const char* name : {"sfx/explosion", "music/reward"}) {
        SCOPED_TRACE(name);
        engine::BuildCache first(dir);
        ASSERT_NE(cachedClip(name, first), nullptr);
        EXPECT_EQ(first.counts().filesWritten, 1);
        engine::BuildCache later(dir); // the next run
        const auto kept = cachedClip(name, later);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(later.counts().fileHits, 1);
        EXPECT_EQ(kept->name, name);
        EXPECT_EQ(kept->sampleRate, allClips().at(name)->sampleRate);
        EXPECT_EQ(kept->samples, allClips().at(name)->samples);
    }
    EXPECT_EQ(cachedClip("sfx/nothing", *std::make_unique<engine::BuildCache>(dir)), nullptr);
    std::filesystem::remove_all(dir);
}

// What the player hears: OpenAL's wave writer records the mix to a file, and the recording must
// follow volume, pitch, distance and direction as the voices were told.
#include <unistd.h>
#include "platform/audio_device.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

using engine::AudioClip;
using engine::AudioDevice;
using engine::VoiceId;

namespace {

// One folder per process: ctest runs these tests side by side.
const std::filesystem::path kScratch = std::string(ZOLT_TEST_OUT_DIR "/wave_scratch-") + std::to_string(getpid());
// OpenAL learns this path once per process, so all recordings of a run share it and each has to be
// read back before the next device opens.
const std::filesystem::path kWaveFile = kScratch / "recorded.wav";

// Both channel lists have the same length; a mono file fills them with the same samples.
struct Recording {
    int channels = 0;
    int rate = 0;
    std::vector<float> left, right; // -1..1
};

// Built byte by byte, so neither the machine's byte order nor alignment matters: 44 AC 00 00 in
// hex gives 44100. The top byte is widened to unsigned first, since shifting it as an int could
// run into the sign bit.
std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Reads 16-bit or float WAV; a header whose sizes were never filled in means "to the end of the file".
std::optional<Recording> readWave(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    Recording rec;
    int bits = 0;
    bool isFloat = false;
    // Chunks begin after the 12 bytes of "RIFF", the size and "WAVE". Each has a 4-byte name and a
    // 4-byte size, then its data, so field offsets below count from the chunk's name.
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        std::size_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            std::uint16_t tag = le16(chunk + 8);
            rec.channels = le16(chunk + 10);
            rec.rate = static_cast<int>(le32(chunk + 12));
            bits = le16(chunk + 22);
            if (tag == 0xFFFE && size >= 40) tag = le16(chunk + 32); // extensible: sub-format GUID
            // Format tag 3 marks IEEE float samples in a WAV header.
            isFloat = tag == 3;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            std::size_t start = pos + 8;
            std::size_t end = (size == 0 || start + size > bytes.size()) ? bytes.size() : start + size;
            // Channels and bits come from the "fmt " chunk, so it must stand before "data";
            // otherwise this is 0 and the file is rejected, which also keeps the loop below from
            // stepping by nothing.
            const int frameBytes = rec.channels * bits / 8;
            if (frameBytes <= 0) return std::nullopt;
            // Only whole frames are read, so a cut-off frame at the end is dropped. With 16-bit
            // stereo a frame is 4 bytes and the right sample sits 2 bytes in.
            for (std::size_t f = start; f + frameBytes <= end; f += frameBytes) {
                for (int c = 0; c < std::min(rec.channels, 2); ++c) {
                    const unsigned char* s = bytes.data() + f + c * bits / 8;
                    float v = 0.0f;
                    if (isFloat && bits == 32) {
                        // The bits are copied, not converted: they already form a float.
                        std::uint32_t u = le32(s);
                        std::memcpy(&v, &u, 4);
                    } else if (bits == 16) {
                        v = static_cast<int16_t>(le16(s)) / 32768.0f;
                    }
                    (c == 0 ? rec.left : rec.right).push_back(v);
                }
                if (rec.channels == 1) rec.right.push_back(rec.left.back());
            }
            return rec;
        }
        // Chunks are padded to an even length and the size leaves the pad byte out: a size of 5
        // moves on by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return std::nullopt;
}

std::shared_ptr<const AudioClip> sineClip(float freq) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "sine";
    clip->sampleRate = 22050;
    clip->samples.resize(22050); // one second of a whole number of cycles: a seamless loop
    for (std::size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = static_cast<int16_t>(16000.0 * std::sin(2.0 * 3.14159265358979 * freq * i / 22050.0));
    return clip;
}

// The steady middle of what was heard: leading silence and the start and end ramps cut off.
struct Heard {
    double rmsLeft = 0, rmsRight = 0;
    std::vector<float> mono;
    int rate = 0;
};

Heard steadyPart(const Recording& rec) {
    Heard h;
    h.rate = rec.rate;
    const std::size_t n = std::min(rec.left.size(), rec.right.size());
    // Start values that no sample has touched yet: if everything stays below the threshold, first
    // remains n and last 0, and the function returns with an empty mono list. The mute test relies
    // on that.
    std::size_t first = n, last = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (std::fabs(rec.left[i]) > 1e-3f || std::fabs(rec.right[i]) > 1e-3f) {
            first = std::min(first, i);
            last = i;
        }
    if (first >= last) return h;
    // A fifth is cut from each end of the audible span: of 17640 samples 3528 go on either side
    // and 10584 remain. Even the shortest span that gets here keeps one sample, so count below is
    // never zero.
    const std::size_t margin = (last - first) / 5;
    double l = 0, r = 0;
    for (std::size_t i = first + margin; i < last - margin; ++i) {
        l += rec.left[i] * rec.left[i];
        r += rec.right[i] * rec.right[i];
        h.mono.push_back(0.5f * (rec.left[i] + rec.right[i]));
    }
    const double count = static_cast<double>(h.mono.size());
    h.rmsLeft = std::sqrt(l / count);
    h.rmsRight = std::sqrt(r / count);
    return h;
}

// Averages the energy of the two channels, not their amplitudes, so a sound on one side alone
// still counts.
double rms(const Heard& h) { return std::sqrt(0.5 * (h.rmsLeft * h.rmsLeft + h.rmsRight * h.rmsRight)); }

// The frequency with the most energy, by a coarse then a fine scan of single-bin transforms.
double dominantFrequency(const Heard& h) {
    // Each probed frequency walks over all these samples, so the cap bounds the cost of the scan;
    // 8192 samples at 44100 Hz are about 0.19 s.
    const std::size_t n = std::min<std::size_t>(h.mono.size(), 8192);
    auto power = [&](double f) {
        double re = 0, im = 0;
        for (std::size_t i = 0; i < n; ++i) {
            double a = 2.0 * 3.14159265358979 * f * i / h.rate;
            re += h.mono[i] * std::cos(a);
            im += h.mono[i] * std::sin(a);
        }
        return re * re + im * im;
    };
    double best = 0, bestPower = -1;
    for (double f = 100; f <= 3000; f += 20)
        if (double p = power(f); p > bestPower) bestPower = p, best = f;
    // Kept apart because best may change during the fine scan, and the loop's bounds must not move
    // with it. With no samples every power is 0, so the result is the first frequency tried, 100.
    const double coarse = best;
    for (double f = coarse - 20; f <= coarse + 20; f += 1)
        if (double p = power(f); p > bestPower) bestPower = p, best = f;
    return best;
}

class WaveOutputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::filesystem::create_directories(kScratch);
        const auto conf = kScratch / "alsoft.conf";
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before a device opens and reads it.
        std::ofstream(conf) << "[general]\n"
                               "drivers = wave\n"
                               "channels = stereo\n"
                               "sample-type = int16\n"
                               "frequency = 44100\n"
                               "hrtf = false\n"
                               "[wave]\n"
                               "file = " << kWaveFile.string() << "\n";
        // OpenAL reads its configuration once, at the first device opening of the process.
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        // This variable takes precedence over the drivers line in the file, so a value left in the
        // environment would keep the wave writer from being chosen.
        unsetenv("ALSOFT_DRIVERS");
    }

    // Plays one looping voice set up by `setup` for a moment of real time and returns what was recorded.
    std::optional<Heard> record(const std::function<void(AudioDevice&, VoiceId)>& setup) {
        std::ostringstream log;
        auto device = AudioDevice::open(false, log);
        if (device->isSilent()) {
            skipReason = "OpenAL's wave writer did not open: " + log.str();
            return std::nullopt;
        }
        VoiceId v = device->createVoice();
        device->setClip(v, sineClip(440.0f));
        device->setLoop(v, true);
        // Runs before play() so that the recording holds the settings from its first sound on.
        setup(*device, v);
        device->play(v);
        // Twenty rounds of 20 ms record about 0.4 s, and update() is told the same time that was
        // slept.
        for (int i = 0; i < 20; ++i) { // the writer mixes in real time
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            device->update(0.02f);
        }
        device.reset(); // closing the device finishes the file
        auto rec = readWave(kWaveFile);
        if (!rec) {
            ADD_FAILURE() << "the wave writer left no readable file at " << kWaveFile;
            return std::nullopt;
        }
        return steadyPart(*rec);
    }

    // Tells the two empty results of record() apart: filled in when the wave writer is not
    // available, empty when a failure has already been reported.
    std::string skipReason;
};

// A macro, because the skip and the return have to leave the test body itself. The optional stays
// in the test's scope under its own name, since var is only a reference into it.
#define RECORD_OR_SKIP(var, setup)                  \
    auto var##Opt = record(setup);                  \
    if (!var##Opt) {                                \
        if (!skipReason.empty()) GTEST_SKIP() << skipReason; \
        return;                                     \
    }                                               \
    const Heard& var = *var##Opt

TEST_F(WaveOutputTest, VolumeScalesTheAmplitude) {
    RECORD_OR_SKIP(full, [](AudioDevice& d, VoiceId v) { d.setVolume(v, 1.0f); });
    RECORD_OR_SKIP(half, [](AudioDevice& d, VoiceId v) { d.setVolume(v, 0.5f); });
    // Guards the division below: two silent recordings would have no meaningful ratio.
    ASSERT_GT(rms(full), 0.01) << "nothing was heard at full volume";
    EXPECT_NEAR(rms(half) / rms(full), 0.5, 0.05);
}

TEST_F(WaveOutputTest, PitchTwoDoublesTheFrequency) {
    RECORD_OR_SKIP(normal, [](AudioDevice& d, VoiceId v) { d.setPitch(v, 1.0f); });
    RECORD_OR_SKIP(doubled, [](AudioDevice& d, VoiceId v) { d.setPitch(v, 2.0f); });
    const double f1 = dominantFrequency(normal);
    const double f2 = dominantFrequency(doubled);
    EXPECT_NEAR(f1, 440.0, 10.0);
    EXPECT_NEAR(f2 / f1, 2.0, 0.05);
}

TEST_F(WaveOutputTest, DistanceRollsOffAsMinDistanceOverDistance) {
    // Returns a setup for one distance. z is captured by value because the parameter is gone by
    // the time record() calls the setup.
    auto at = [](float z) {
        return [z](AudioDevice& d, VoiceId v) {
            d.setListener({0, 0, 0}, engine::Quat(1, 0, 0, 0));
            d.setRolloff(v, 5.0f, 100.0f, true);
            d.setPosition(v, {0, 0, z});
        };
    };
    RECORD_OR_SKIP(near, at(3.0f));
    RECORD_OR_SKIP(far, at(20.0f));
    RECORD_OR_SKIP(beyondMax, at(400.0f));
    // Inside the minimum distance of 5 the sound is at full level, so z = 3 is the reference. At
    // 20 it falls to 5/20 = 0.25; 400 is treated as 100, which gives 0.05.
    EXPECT_NEAR(rms(far) / rms(near), 5.0 / 20.0, 0.04);
    EXPECT_NEAR(rms(beyondMax) / rms(near), 5.0 / 100.0, 0.02) << "held at the maximum distance";
}

TEST_F(WaveOutputTest, RightIsRightAndTheListenerTurns) {
    RECORD_OR_SKIP(onTheRight, [](AudioDevice& d, VoiceId v) {
        d.setListener({0, 0, 0}, engine::Quat(1, 0, 0, 0));
        d.setRolloff(v, 5.0f, 100.0f, true);
        d.setPosition(v, {5, 0, 0});
    });
    EXPECT_GT(onTheRight.rmsRight, 2.0 * onTheRight.rmsLeft) << "+x is the listener's right";

    // A quarter turn of positive yaw faces the listener along +x: a sound straight ahead before is now on the left.
    RECORD_OR_SKIP(turned, [](AudioDevice& d, VoiceId v) {
        d.setListener({0, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        d.setRolloff(v, 5.0f, 100.0f, true);
        d.setPosition(v, {0, 0, 5});
    });
    EXPECT_GT(turned.rmsLeft, 2.0 * turned.rmsRight);

    RECORD_OR_SKIP(flat, [](AudioDevice& d, VoiceId v) {
        // The listener stands 95 to the right of the voice, so a spatial voice would come from the
        // left; equal channels show that it is not placed.
        d.setListener({100, 0, 0}, engine::Quat(1, 0, 0, 0));
        d.setPosition(v, {5, 0, 0}); // not spatial: place and listener do not matter
    });
    EXPECT_NEAR(flat.rmsLeft / flat.rmsRight, 1.0, 0.05);
}

TEST_F(WaveOutputTest, MasterMuteSilencesTheMix) {
    auto opt = record([](AudioDevice& d, VoiceId) { d.setMasterMute(true); });
    if (!opt) {
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        return;
    }
    EXPECT_TRUE(opt->mono.empty()) << "something was heard with the master mute on";
}

} // namespace

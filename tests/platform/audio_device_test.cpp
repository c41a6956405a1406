// Voice states must be the same whether or not a sound card plays them: every test runs on the
// silent device and on OpenAL's own silent output driver, which goes through the real OpenAL path.
#include "platform/audio_device.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

using engine::AudioClip;
using engine::AudioDevice;
using engine::VoiceId;
using engine::VoiceState;

namespace {

// Drives the audio device through its public calls and checks the voice states, positions and
// one-shot counts that it reports. Time moves through update() alone, so no test here waits on a
// real clock. Sine clips of a chosen length feed the voices, which lets expected positions be
// worked out by hand in seconds. The fixture opens a fresh device with one voice for each test,
// and its tests run once per backend. Messages go to a string stream, where tests search and count
// them.
std::shared_ptr<const AudioClip> toneClip(float seconds, const std::string& name = "tone") {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = 22050;
    clip->samples.resize(static_cast<std::size_t>(seconds * clip->sampleRate));
    for (std::size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * 3.14159265 * 440.0 * i / 22050.0));
    return clip;
}

// Each search starts one character past the last hit, not past the whole word, so overlapping hits
// count too: "aa" is found twice in "aaa".
int countOccurrences(const std::string& text, const std::string& word) {
    int n = 0;
    for (auto pos = text.find(word); pos != std::string::npos; pos = text.find(word, pos + 1)) ++n;
    return n;
}

enum class Backend { Silent, OpenAlNullDriver };

class AudioDeviceTest : public ::testing::TestWithParam<Backend> {
protected:
    // The final 0 given to setenv keeps an ALSOFT_DRIVERS value already in the environment, so a
    // driver chosen outside the test wins.
    void SetUp() override {
        // OpenAL's silent driver: the real library path with no card. Read once per process.
        setenv("ALSOFT_DRIVERS", "null", 0);
        device = AudioDevice::open(GetParam() == Backend::Silent, log);
        ASSERT_NE(device, nullptr);
        // A device that was asked for OpenAL but reports itself silent would only repeat the
        // Silent run, so the test is skipped instead of passing without touching OpenAL.
        if (GetParam() == Backend::OpenAlNullDriver && device->isSilent())
            GTEST_SKIP() << "OpenAL's null driver did not open: " << log.str();
        voice = device->createVoice();
    }

    // Declared before the device because members are destroyed in reverse order: the device was
    // opened on this stream, so the stream has to outlive it.
    std::ostringstream log;
    std::unique_ptr<AudioDevice> device;
    VoiceId voice = 0;
};

TEST_P(AudioDeviceTest, PlayPauseResumeStop) {
    device->setClip(voice, toneClip(1.0f));
    EXPECT_EQ(device->state(voice), VoiceState::Stopped);
    device->play(voice);
    EXPECT_TRUE(device->isPlaying(voice));
    device->update(0.25f);
    EXPECT_NEAR(device->playbackPosition(voice), 0.25f, 1e-5f);

    device->pause(voice);
    EXPECT_EQ(device->state(voice), VoiceState::Paused);
    EXPECT_FALSE(device->isPlaying(voice));
    device->update(0.5f);
    EXPECT_NEAR(device->playbackPosition(voice), 0.25f, 1e-5f) << "a paused voice must hold its place";

    device->play(voice); // resumes
    device->update(0.25f);
    EXPECT_NEAR(device->playbackPosition(voice), 0.5f, 1e-5f);

    // play() means two things here: on a paused voice it goes on from the held place, on a playing
    // voice it jumps back to 0.
    device->play(voice); // while playing: from the top
    EXPECT_NEAR(device->playbackPosition(voice), 0.0f, 1e-6f);
    device->update(0.1f);

    device->stop(voice);
    EXPECT_EQ(device->state(voice), VoiceState::Stopped);
    EXPECT_EQ(device->playbackPosition(voice), 0.0f);
    device->play(voice);
    EXPECT_EQ(device->playbackPosition(voice), 0.0f) << "after stop, play starts over";
    EXPECT_TRUE(device->isPlaying(voice));
}

TEST_P(AudioDeviceTest, ClipEndsOrWrapsByPitchAndLoop) {
    struct Case {
        float pitch;
        bool loop;
        float elapsed;
        VoiceState state;
        float position;
    };
    // The expected position is elapsed time times pitch. A looping clip wraps at its one second:
    // 1.0 s at pitch 2.5 is 2.5 s of sound, which leaves 0.5. A clip that does not loop stops once
    // the product passes 1 and then reads 0, as with 0.6 s at pitch 2, which makes 1.2.
    const Case cases[] = {
        {1.0f, false, 0.9f, VoiceState::Playing, 0.9f},
        {1.0f, false, 1.1f, VoiceState::Stopped, 0.0f},
        {2.0f, false, 0.6f, VoiceState::Stopped, 0.0f}, // twice as fast: over after half a second
        {0.5f, false, 1.5f, VoiceState::Playing, 0.75f},
        {1.0f, true, 2.25f, VoiceState::Playing, 0.25f},
        {2.5f, true, 1.0f, VoiceState::Playing, 0.5f},
    };
    auto clip = toneClip(1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " loop " << c.loop << " after " << c.elapsed);
        // A new voice per case keeps pitch, loop and position of the case before from leaking in.
        VoiceId v = device->createVoice();
        device->setClip(v, clip);
        device->setPitch(v, c.pitch);
        device->setLoop(v, c.loop);
        device->play(v);
        // uneven frames, as a real frame loop gives
        float left = c.elapsed;
        for (float dt : {0.016f, 0.033f, 0.02f}) {
            while (left > 1e-6f) {
                float step = std::min(dt, left);
                device->update(step);
                left -= step;
            }
        }
        EXPECT_EQ(device->state(v), c.state);
        // Wider than the tolerance of the single-step tests, because the position is reached over
        // many small steps and their rounding adds up.
        EXPECT_NEAR(device->playbackPosition(v), c.position, 2e-3f);
        device->destroyVoice(v);
    }
}

TEST_P(AudioDeviceTest, ChangingTheClipStopsButTheSameClipKeepsPlaying) {
    auto music = toneClip(2.0f, "music");
    device->setClip(voice, music);
    device->play(voice);
    device->update(0.5f);
    // Setting the clip the voice already holds must change nothing, so a caller may repeat the
    // call without cutting the sound.
    device->setClip(voice, music);
    EXPECT_TRUE(device->isPlaying(voice));
    EXPECT_NEAR(device->playbackPosition(voice), 0.5f, 1e-5f);

    // A different clip takes effect at once but leaves the voice stopped; it needs a new play() to
    // be heard.
    device->setClip(voice, toneClip(2.0f, "other"));
    EXPECT_EQ(device->state(voice), VoiceState::Stopped);
    EXPECT_EQ(device->clip(voice)->name, "other");
}

TEST_P(AudioDeviceTest, OneShotsOverlapAndEndOnTheirOwn) {
    auto engineLoop = toneClip(1.0f, "engine");
    device->setClip(voice, engineLoop);
    device->setLoop(voice, true);
    device->play(voice);

    device->playOneShot(voice, toneClip(0.1f, "click"), 0.5f);
    device->playOneShot(voice, toneClip(0.5f, "shot"), 1.0f);
    device->playOneShot(voice, toneClip(0.5f, "shot"), 1.0f);
    EXPECT_EQ(device->activeOneShots(voice), 3);
    EXPECT_NEAR(device->playbackPosition(voice), 0.0f, 1e-6f) << "a one-shot must not restart the voice's clip";

    // After 0.2 s the 0.1 s click is over and both shots have 0.3 s left. Pausing freezes that
    // rest, so a whole second passes without ending them, and 0.31 s after resuming they are gone.
    device->update(0.2f);
    EXPECT_EQ(device->activeOneShots(voice), 2) << "the short click is over";
    device->pause(voice);
    device->update(1.0f);
    EXPECT_EQ(device->activeOneShots(voice), 2) << "paused one-shots wait";
    device->play(voice);
    device->update(0.31f);
    EXPECT_EQ(device->activeOneShots(voice), 0);
    EXPECT_TRUE(device->isPlaying(voice)) << "the looping clip plays on";

    device->playOneShot(voice, toneClip(0.5f), 1.0f);
    device->stop(voice);
    EXPECT_EQ(device->activeOneShots(voice), 0) << "stop silences one-shots too";
}

TEST_P(AudioDeviceTest, OneShotsAloneDoNotCountAsPlayingAndAreCapped) {
    auto shot = toneClip(1.0f);
    // Asks for five more than the limit; the count must stay at the limit however many are
    // requested.
    for (int i = 0; i < AudioDevice::kMaxOneShotsPerVoice + 5; ++i) device->playOneShot(voice, shot, 1.0f);
    EXPECT_EQ(device->activeOneShots(voice), AudioDevice::kMaxOneShotsPerVoice);
    // No clip was set on this voice, and isPlaying() answers for the voice's own clip, not for its
    // one-shots.
    EXPECT_FALSE(device->isPlaying(voice));
    device->update(1.01f);
    EXPECT_EQ(device->activeOneShots(voice), 0);
}

TEST_P(AudioDeviceTest, VoicesAreIndependentAndHandlesAreNotReused) {
    VoiceId other = device->createVoice();
    EXPECT_NE(other, voice);
    device->setClip(voice, toneClip(1.0f));
    device->setClip(other, toneClip(1.0f));
    device->play(voice);
    device->play(other);
    device->pause(other);
    device->update(0.3f);
    EXPECT_NEAR(device->playbackPosition(voice), 0.3f, 1e-5f);
    EXPECT_NEAR(device->playbackPosition(other), 0.0f, 1e-6f);

    const std::size_t before = device->voiceCount();
    device->destroyVoice(other);
    EXPECT_EQ(device->voiceCount(), before - 1);
    EXPECT_FALSE(device->isPlaying(other));
    // A destroyed voice's number must not come back at the next creation, or a caller still
    // holding the old handle would steer someone else's voice.
    EXPECT_NE(device->createVoice(), other);
}

TEST_P(AudioDeviceTest, BadInputIsRefusedWithAMessageAndTheOldValueKept) {
    device->setClip(voice, toneClip(1.0f));
    device->setVolume(voice, 0.6f);
    device->setPitch(voice, 1.5f);

    // Volume has two rules: NaN is refused and the old 0.6 stays, while finite values outside the
    // range are clamped, so 3 becomes 1 and -1 becomes 0.
    device->setVolume(voice, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(device->volume(voice), 0.6f);
    device->setVolume(voice, 3.0f);
    EXPECT_FLOAT_EQ(device->volume(voice), 1.0f);
    device->setVolume(voice, -1.0f);
    EXPECT_FLOAT_EQ(device->volume(voice), 0.0f);
    // Pitch is not clamped: zero, negative and infinite values are refused and 1.5 stays.
    for (float bad : {0.0f, -2.0f, std::numeric_limits<float>::infinity()}) {
        device->setPitch(voice, bad);
        EXPECT_FLOAT_EQ(device->pitch(voice), 1.5f) << bad;
    }
    device->setRolloff(voice, 0.0f, -5.0f, true); // replaced by safe distances
    // A quaternion of all zeros describes no rotation, and the next line passes no clip; both
    // calls simply have to be survived.
    device->setListener({0, 0, 0}, engine::Quat(0, 0, 0, 0));
    device->playOneShot(voice, nullptr, 1.0f);
    device->play(voice);
    device->update(-1.0f);
    device->update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_NEAR(device->playbackPosition(voice), 0.0f, 1e-6f) << "a bad frame time must not move playback";

    // unknown handles: ignored, with defaults read back
    device->play(9999);
    device->setVolume(9999, 0.5f);
    EXPECT_FALSE(device->isPlaying(9999));
    EXPECT_EQ(device->volume(9999), 0.0f);
    EXPECT_EQ(device->clip(9999), nullptr);
    device->destroyVoice(9999);
    EXPECT_NE(log.str().find("unknown voice 9999"), std::string::npos);
}

TEST_P(AudioDeviceTest, ClipsThatCannotPlayEndAtOnce) {
    device->play(voice); // no clip at all
    EXPECT_FALSE(device->isPlaying(voice));

    // A clip without samples has nothing to play, so the voice must have stopped by the end of the
    // first frame even though play() was called.
    auto empty = std::make_shared<AudioClip>();
    empty->name = "empty";
    device->setClip(voice, empty);
    device->play(voice);
    device->update(0.016f);
    EXPECT_EQ(device->state(voice), VoiceState::Stopped);

    // Copied because toneClip() hands out a const clip. It keeps its samples but has no rate, so
    // length() must give 0 instead of dividing by zero, and a one-shot of it is not counted.
    auto noRate = std::make_shared<AudioClip>(*toneClip(1.0f));
    noRate->sampleRate = 0;
    EXPECT_EQ(noRate->length(), 0.0f);
    device->playOneShot(voice, noRate, 1.0f);
    EXPECT_EQ(device->activeOneShots(voice), 0);
}

TEST_P(AudioDeviceTest, RepeatedMistakesDoNotFloodTheLog) {
    // Lines written while the device opened are counted first, so the limit below applies to the
    // 500 mistakes alone.
    const std::string before = log.str();
    const auto linesBefore = std::count(before.begin(), before.end(), '\n');
    for (int i = 0; i < 500; ++i) device->setVolume(424242, 1.0f);
    const std::string text = log.str();
    EXPECT_LT(std::count(text.begin(), text.end(), '\n') - linesBefore, 30);
    EXPECT_EQ(countOccurrences(text, "suppressed"), 1);
}

TEST_P(AudioDeviceTest, MasterMuteLeavesVoicesAlone) {
    device->setClip(voice, toneClip(1.0f));
    device->play(voice);
    device->setMasterMute(true);
    EXPECT_TRUE(device->masterMute());
    // Muting must not stop time: the voice moves on 0.5 s as if it were heard, so unmuting later
    // would find it at the right place.
    device->update(0.5f);
    EXPECT_TRUE(device->isPlaying(voice));
    EXPECT_NEAR(device->playbackPosition(voice), 0.5f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioDeviceTest,
                         ::testing::Values(Backend::Silent, Backend::OpenAlNullDriver),
                         [](const auto& info) { return info.param == Backend::Silent ? "Silent" : "OpenAlNullDriver"; });

// Stands outside the fixture since it needs no second backend and must own the log from the moment
// of opening.
TEST(AudioDeviceOpen, SilentDeviceSaysSoOnce) {
    std::ostringstream log;
    auto device = AudioDevice::open(true, log);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isSilent());
    EXPECT_EQ(countOccurrences(log.str(), "silent"), 1) << log.str();
    VoiceId v = device->createVoice();
    device->setClip(v, toneClip(0.5f));
    device->play(v);
    device->update(0.6f);
    EXPECT_EQ(countOccurrences(log.str(), "silent"), 1) << "playing must not repeat the notice";
}

} // namespace

/*
 * Keeps the books for all voices: a setter checks its value, stores it in the voice and then
 * pushes it to the OpenAL source, if there is an output. update() moves positions by frame time
 * and decides from them when clips and one-shots end, so it has to be called regularly. A
 * one-shot's source belongs to its shot, then to m_ringing or m_freeSources, and must sit in just
 * one of these places at a time.
 */
#include "platform/audio_device.hpp"

#include "platform/openal_output.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace engine {

namespace {

constexpr int kMaxWarnings = 20;

bool finite(float v) { return std::isfinite(v); }

} // namespace

// A card that fails to open is logged and leaves output null, which is what makes the device
// silent, so callers get a usable object either way.
std::unique_ptr<AudioDevice> AudioDevice::open(bool silent, std::ostream& log) {
    std::unique_ptr<OpenAlOutput> output;
    if (silent) {
        log << "audio: running silent (sound switched off)\n";
    } else {
        output = OpenAlOutput::open(log);
        if (output)
            log << "audio: playing on '" << output->deviceName() << "'\n";
        else
            log << "audio: running silent; the game plays on without sound\n";
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<AudioDevice>(new AudioDevice(log, std::move(output)));
}

AudioDevice::AudioDevice(std::ostream& log, std::unique_ptr<OpenAlOutput> output)
    : m_log(log), m_output(std::move(output)) {}

// The body runs before m_output is destroyed, so the output can still delete sources. They are
// spread over voices, one-shots, m_ringing and m_freeSources, and a new place to keep them would
// need its own loop here.
AudioDevice::~AudioDevice() {
    if (!m_output) return;
    for (auto& [id, voice] : m_voices) {
        for (auto& shot : voice.oneShots) m_output->deleteSource(shot.source);
        m_output->deleteSource(voice.source);
    }
    for (auto& [source, clip] : m_ringing) m_output->deleteSource(source);
    for (unsigned source : m_freeSources) m_output->deleteSource(source);
}

// The first 20 messages are logged, the 21st call logs the notice instead, and later ones return
// at once. The counter is mutable so that const getters can warn too.
void AudioDevice::warn(const std::string& message) const {
    if (m_warnings > kMaxWarnings) return;
    ++m_warnings;
    if (m_warnings > kMaxWarnings)
        m_log << "audio: further warnings suppressed\n";
    else
        m_log << "audio: " << message << "\n";
}

// The pointer leads straight into m_voices: it survives the adding of other voices, but not the
// erasing of this one.
AudioDevice::Voice* AudioDevice::find(VoiceId id, const char* what) {
    auto it = m_voices.find(id);
    if (it == m_voices.end()) {
        warn(std::string(what) + " on unknown voice " + std::to_string(id) + " ignored");
        return nullptr;
    }
    return &it->second;
}

const AudioDevice::Voice* AudioDevice::find(VoiceId id, const char* what) const {
    auto it = m_voices.find(id);
    if (it == m_voices.end()) {
        warn(std::string(what) + " on unknown voice " + std::to_string(id) + " ignored");
        return nullptr;
    }
    return &it->second;
}

// Takes a freed source before asking for a new one. Without an output it returns 0, which the rest
// of the class reads as no source.
unsigned AudioDevice::takeSource() {
    if (!m_output) return 0;
    if (!m_freeSources.empty()) {
        unsigned s = m_freeSources.back();
        m_freeSources.pop_back();
        return s;
    }
    return m_output->createSource();
}

// Sends the whole set of values each time, so the source matches the voice whichever setter ran
// last.
void AudioDevice::pushParams(const Voice& voice) {
    if (!m_output || voice.source == 0) return;
    OpenAlOutput::SourceParams p;
    p.gain = voice.volume;
    p.pitch = voice.pitch;
    p.loop = voice.loop;
    p.spatial = voice.spatial;
    p.position = voice.worldPosition;
    p.minDistance = voice.minDistance;
    p.maxDistance = voice.maxDistance;
    m_output->apply(voice.source, p);
}

void AudioDevice::pushOneShotParams(const Voice& voice, const OneShot& shot) {
    if (!m_output || shot.source == 0) return;
    OpenAlOutput::SourceParams p;
    // volumeScale has no upper limit, so the product needs its own clamp: volume 0.5 with scale 3
    // gives 1.5 and plays at 1.
    p.gain = std::clamp(voice.volume * shot.volumeScale, 0.0f, 1.0f);
    p.pitch = voice.pitch;
    // One-shots ignore the voice's loop flag; a looping source would not come to a stop and would
    // stay in m_ringing.
    p.loop = false;
    p.spatial = voice.spatial;
    p.position = voice.worldPosition;
    p.minDistance = voice.minDistance;
    p.maxDistance = voice.maxDistance;
    m_output->apply(shot.source, p);
}

// Moves the source out of the shot and zeroes it there, so releasing the same shot twice does no
// harm. A ringing source keeps a reference to its clip; a cut one gives up its clip and can be
// reused at once.
void AudioDevice::releaseOneShot(OneShot& shot, bool letItRingOut) {
    if (!m_output || shot.source == 0) return;
    if (letItRingOut) {
        // The frames say it is over; the card may have a few milliseconds left, so do not cut it.
        m_ringing.emplace_back(shot.source, shot.clip);
    } else {
        m_output->setClip(shot.source, nullptr);
        m_freeSources.push_back(shot.source);
    }
    shot.source = 0;
}

// Ids count up from 1 and are not given out again, so a stale id ends in find()'s warning instead
// of reaching another voice.
VoiceId AudioDevice::createVoice() {
    VoiceId id = m_nextId++;
    Voice& voice = m_voices[id];
    if (m_output) {
        voice.source = m_output->createSource();
        pushParams(voice);
    }
    return id;
}

void AudioDevice::destroyVoice(VoiceId id) {
    Voice* voice = find(id, "destroyVoice");
    if (!voice) return;
    if (m_output) {
        for (auto& shot : voice->oneShots) releaseOneShot(shot, false);
        // One-shot sources return to the pool, while the voice's own source is deleted. Both must
        // come before the erase, which destroys the voice holding their ids.
        m_output->deleteSource(voice->source);
    }
    m_voices.erase(id);
}

void AudioDevice::setClip(VoiceId id, std::shared_ptr<const AudioClip> clip) {
    Voice* voice = find(id, "setClip");
    if (!voice) return;
    // A clip with a generator makes its samples now, so the check below sees the real ones and the
    // cost falls here, not in play().
    if (clip) clip->ensureLoaded();
    if (clip && (clip->samples.empty() || clip->sampleRate <= 0))
        warn("clip '" + clip->name + "' holds no playable samples; it will be silent");
    // The same clip again leaves playback running. Pointers are compared, so a second clip object
    // with equal samples still counts as a change.
    if (voice->clip == clip) return;
    voice->clip = std::move(clip);
    voice->state = VoiceState::Stopped;
    voice->position = 0.0f;
    if (m_output) m_output->setClip(voice->source, voice->clip);
}

std::shared_ptr<const AudioClip> AudioDevice::clip(VoiceId id) const {
    const Voice* voice = find(id, "clip");
    return voice ? voice->clip : nullptr;
}

void AudioDevice::setVolume(VoiceId id, float volume) {
    Voice* voice = find(id, "setVolume");
    if (!voice) return;
    // std::clamp lets NaN through because its comparisons come out false, so this test has to come
    // first.
    if (!finite(volume)) {
        warn("volume that is not a number ignored");
        return;
    }
    voice->volume = std::clamp(volume, 0.0f, 1.0f);
    pushParams(*voice);
    for (const auto& shot : voice->oneShots) pushOneShotParams(*voice, shot);
}

float AudioDevice::volume(VoiceId id) const {
    const Voice* voice = find(id, "volume");
    return voice ? voice->volume : 0.0f;
}

void AudioDevice::setPitch(VoiceId id, float pitch) {
    Voice* voice = find(id, "setPitch");
    if (!voice) return;
    // With a pitch of 0 the position would stand still and with a negative one run backwards, so
    // advance() would not see the clip end.
    if (!finite(pitch) || pitch <= 0.0f) {
        warn("pitch " + std::to_string(pitch) + " is not playable; kept " + std::to_string(voice->pitch));
        return;
    }
    // Values above 10 are stored as 10, and pitch() reports the capped value.
    voice->pitch = std::min(pitch, 10.0f);
    pushParams(*voice);
    for (const auto& shot : voice->oneShots) pushOneShotParams(*voice, shot);
}

float AudioDevice::pitch(VoiceId id) const {
    const Voice* voice = find(id, "pitch");
    return voice ? voice->pitch : 1.0f;
}

void AudioDevice::setLoop(VoiceId id, bool loop) {
    Voice* voice = find(id, "setLoop");
    if (!voice) return;
    voice->loop = loop;
    pushParams(*voice);
}

bool AudioDevice::loop(VoiceId id) const {
    const Voice* voice = find(id, "loop");
    return voice ? voice->loop : false;
}

void AudioDevice::setPosition(VoiceId id, Vec3 position) {
    Voice* voice = find(id, "setPosition");
    if (!voice) return;
    if (!finite(position.x) || !finite(position.y) || !finite(position.z)) {
        warn("voice position that is not a number ignored");
        return;
    }
    voice->worldPosition = position;
    pushParams(*voice);
    for (const auto& shot : voice->oneShots) pushOneShotParams(*voice, shot);
}

void AudioDevice::setRolloff(VoiceId id, float minDistance, float maxDistance, bool spatial) {
    Voice* voice = find(id, "setRolloff");
    if (!voice) return;
    // The minimum is repaired first because the maximum is measured against it: -2 and 0.5 become
    // 1 and 1.
    if (!finite(minDistance) || minDistance <= 0.0f) {
        warn("roll-off minimum distance " + std::to_string(minDistance) + " replaced by 1");
        minDistance = 1.0f;
    }
    if (!finite(maxDistance) || maxDistance < minDistance) {
        warn("roll-off maximum distance below the minimum; set to the minimum");
        maxDistance = minDistance;
    }
    voice->minDistance = minDistance;
    voice->maxDistance = maxDistance;
    voice->spatial = spatial;
    pushParams(*voice);
    for (const auto& shot : voice->oneShots) pushOneShotParams(*voice, shot);
}

void AudioDevice::setListener(Vec3 position, Quat rotation) {
    // Stored before the output check, so listenerPosition() answers the same on a silent device.
    m_listenerPosition = position;
    if (!m_output) return;
    // Normalising divides by this length, so a value near zero or not finite is replaced by the
    // identity rotation, written with w first.
    float len = glm::length(glm::vec4(rotation.x, rotation.y, rotation.z, rotation.w));
    if (!std::isfinite(len) || len < 1e-6f) {
        warn("listener rotation is not a rotation; kept facing forward");
        rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    } else {
        rotation = glm::normalize(rotation);
    }
    m_output->setListener(position, rotation);
}

void AudioDevice::play(VoiceId id) {
    Voice* voice = find(id, "play");
    if (!voice) return;
    // Held one-shots resume before the clip is looked at, so this works on a voice that has no
    // clip of its own, though the warning below still follows.
    if (voice->oneShotsPaused) {
        voice->oneShotsPaused = false;
        if (m_output)
            for (const auto& shot : voice->oneShots) m_output->play(shot.source);
    }
    if (!voice->clip) {
        warn("play on voice " + std::to_string(id) + " without a clip");
        return;
    }
    if (voice->state != VoiceState::Paused) voice->position = 0.0f;
    voice->state = VoiceState::Playing;
    if (m_output) m_output->play(voice->source);
}

// The clip and the one-shots pause separately: a stopped voice still holds its one-shots. With
// none active the flag stays false, so a one-shot fired afterwards sounds at once.
void AudioDevice::pause(VoiceId id) {
    Voice* voice = find(id, "pause");
    if (!voice) return;
    if (voice->state == VoiceState::Playing) {
        voice->state = VoiceState::Paused;
        if (m_output) m_output->pause(voice->source);
    }
    if (!voice->oneShots.empty() && !voice->oneShotsPaused) {
        voice->oneShotsPaused = true;
        if (m_output)
            for (const auto& shot : voice->oneShots) m_output->pause(shot.source);
    }
}

void AudioDevice::stop(VoiceId id) {
    Voice* voice = find(id, "stop");
    if (!voice) return;
    voice->state = VoiceState::Stopped;
    voice->position = 0.0f;
    // Left set, this flag would hold the next one-shot silent until a play().
    voice->oneShotsPaused = false;
    if (m_output) {
        m_output->stop(voice->source);
        // Sources must be released before clear(), which throws away the only record of their ids.
        for (auto& shot : voice->oneShots) releaseOneShot(shot, false);
    }
    voice->oneShots.clear();
}

bool AudioDevice::isPlaying(VoiceId id) const {
    const Voice* voice = find(id, "isPlaying");
    return voice != nullptr && voice->state == VoiceState::Playing;
}

VoiceState AudioDevice::state(VoiceId id) const {
    const Voice* voice = find(id, "state");
    return voice ? voice->state : VoiceState::Stopped;
}

float AudioDevice::playbackPosition(VoiceId id) const {
    const Voice* voice = find(id, "playbackPosition");
    return voice ? voice->position : 0.0f;
}

void AudioDevice::playOneShot(VoiceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    Voice* voice = find(id, "playOneShot");
    if (!voice) return;
    if (!clip) {
        warn("one-shot without a clip on voice " + std::to_string(id) + " ignored");
        return;
    }
    if (!finite(volumeScale) || volumeScale < 0.0f) {
        warn("one-shot volume " + std::to_string(volumeScale) + " replaced by 0");
        volumeScale = 0.0f;
    }
    // length() also runs a pending generator, so the samples exist from here on.
    if (clip->length() <= 0.0f) return; // nothing to hear, nothing to track
    // Shots are appended, so the front one is the oldest. At 16 it is cut off rather than left to
    // ring, which puts its source in the pool for takeSource() below.
    if (static_cast<int>(voice->oneShots.size()) >= kMaxOneShotsPerVoice) {
        releaseOneShot(voice->oneShots.front(), false);
        voice->oneShots.erase(voice->oneShots.begin());
    }
    OneShot shot;
    shot.clip = std::move(clip);
    shot.volumeScale = volumeScale;
    shot.source = takeSource();
    if (m_output && shot.source != 0) {
        m_output->setClip(shot.source, shot.clip);
        pushOneShotParams(*voice, shot);
        // While the voice's one-shots are paused, a new one is tracked but held, and starts with
        // the others at the next play().
        if (!voice->oneShotsPaused) m_output->play(shot.source);
    }
    voice->oneShots.push_back(std::move(shot));
}

int AudioDevice::activeOneShots(VoiceId id) const {
    const Voice* voice = find(id, "activeOneShots");
    return voice ? static_cast<int>(voice->oneShots.size()) : 0;
}

// Ends sounds by counted time, not by asking the card, so a silent device behaves the same. The
// voice's clip and its one-shots are stepped separately.
void AudioDevice::advance(Voice& voice, float dt) {
    if (voice.state == VoiceState::Playing) {
        float length = voice.clip ? voice.clip->length() : 0.0f;
        // Positions are seconds of clip, not of real time: a 0.1 s frame at pitch 2 moves this by
        // 0.2.
        voice.position += dt * voice.pitch;
        // A missing or empty clip stops on its first frame; this also keeps a zero length away
        // from fmod below.
        if (length <= 0.0f) {
            voice.state = VoiceState::Stopped;
            voice.position = 0.0f;
        } else if (voice.position >= length) {
            if (voice.loop) {
                // Keeps the overshoot so loops stay in time: a 2 s clip at 1.9 s stepped by 0.25
                // reaches 2.15 and goes on from 0.15. It also holds when one long frame spans
                // several rounds.
                voice.position = std::fmod(voice.position, length);
            } else {
                voice.state = VoiceState::Stopped; // the card ends its own copy at the same point
                voice.position = 0.0f;
            }
        }
    }
    if (voice.oneShotsPaused) return;
    for (auto& shot : voice.oneShots) {
        shot.position += dt * voice.pitch;
        if (shot.position >= shot.clip->length()) releaseOneShot(shot, true);
    }
    // Must use the same test as the loop above, so that just the released shots go. A wider test
    // here would lose source ids, a narrower one would keep spent shots.
    std::erase_if(voice.oneShots, [](const OneShot& s) { return s.position >= s.clip->length(); });
}

void AudioDevice::update(float dtSeconds) {
    // Negative time would move positions backwards and NaN would spoil them for good, so such a
    // frame counts as no time passed.
    if (!finite(dtSeconds) || dtSeconds < 0.0f) {
        warn("frame time " + std::to_string(dtSeconds) + " treated as 0");
        dtSeconds = 0.0f;
    }
    for (auto& [id, voice] : m_voices) advance(voice, dtSeconds);
    if (!m_output) return;
    // A source returns to the pool only when the card reports it stopped, and its clip is detached
    // first, so takeSource() does not hand out one still sounding. erase() gives the next
    // iterator, hence no step in that branch.
    for (auto it = m_ringing.begin(); it != m_ringing.end();) {
        if (m_output->isStopped(it->first)) {
            m_output->setClip(it->first, nullptr);
            m_freeSources.push_back(it->first);
            it = m_ringing.erase(it);
        } else {
            ++it;
        }
    }
    m_output->collectUnusedBuffers();
}

// Only the master gain changes, so the voices' own volumes need no restoring on unmute. The flag
// is kept on a silent device too.
void AudioDevice::setMasterMute(bool mute) {
    m_masterMute = mute;
    if (m_output) m_output->setMasterGain(mute ? 0.0f : 1.0f);
}

} // namespace engine

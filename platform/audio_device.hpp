#pragma once
// Sound output: voices (sound sources) with clip, volume, pitch, loop and distance roll-off.
// Every voice's state is kept here in full, so game logic sees the same playing / paused / stopped
// states and playback positions with or without a sound card; OpenAL only makes it audible.
#include "platform/audio_clip.hpp"
#include "platform/types.hpp"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class OpenAlOutput;

// Handle of one voice; 0 is never a valid voice.
using VoiceId = int;

enum class VoiceState { Stopped, Playing, Paused };

class AudioDevice {
public:
    // More overlapping one-shots than this on one voice drop the oldest, as a real mixer would run out.
    static constexpr int kMaxOneShotsPerVoice = 16;

    // Opens the sound card through OpenAL, or the silent twin when asked to or when no device opens.
    // The log stream must outlive the device.
    static std::unique_ptr<AudioDevice> open(bool silent, std::ostream& log);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // True when nothing is heard (no card, or asked to be silent); voices still behave the same.
    bool isSilent() const { return m_output == nullptr; }

    // A fresh voice: no clip, volume 1, pitch 1, no loop, not spatial (heard as if at the listener).
    VoiceId createVoice();
    // Silences the voice and its one-shots and forgets the handle.
    void destroyVoice(VoiceId id);
    // Assigning a different clip stops the voice, as a source switching tracks starts over.
    void setClip(VoiceId id, std::shared_ptr<const AudioClip> clip);
    // The clip a voice plays, so callers can tell whether a switch is needed.
    std::shared_ptr<const AudioClip> clip(VoiceId id) const;
    // Volume 0..1; one-shots on the voice are scaled by it too.
    void setVolume(VoiceId id, float volume);
    // Volume as last set (after clamping), the value fades step from.
    float volume(VoiceId id) const;
    // Playback speed and pitch together; the engine loops sit between 0.5 and 2.5.
    void setPitch(VoiceId id, float pitch);
    // Pitch as last set, the value engine sounds blend from.
    float pitch(VoiceId id) const;
    // A looping clip plays until paused or stopped; otherwise the voice stops at the clip's end.
    void setLoop(VoiceId id, bool loop);
    // Whether the clip repeats.
    bool loop(VoiceId id) const;
    // Where a spatial voice sits in the world (x right, y up, z forward).
    void setPosition(VoiceId id, Vec3 position);
    // Logarithmic roll-off: full volume within minDistance, then minDistance / distance, held beyond
    // maxDistance. spatial = false plays the voice at the listener, unaffected by distance.
    void setRolloff(VoiceId id, float minDistance, float maxDistance, bool spatial);
    // The ears: where the camera is and which way it looks.
    void setListener(Vec3 position, Quat rotation);
    // Where the ears are now: the origin until a camera places them.
    Vec3 listenerPosition() const { return m_listenerPosition; }
    // Starts the clip; resumes it when paused, restarts it when already playing.
    void play(VoiceId id);
    // Holds the clip and the voice's one-shots where they are, for a later play().
    void pause(VoiceId id);
    // Ends the clip and every one-shot on the voice; the next play() starts from the beginning.
    void stop(VoiceId id);
    // Whether the voice's own clip is playing; one-shots do not count, so a click on a music voice
    // cannot keep a fade waiting.
    bool isPlaying(VoiceId id) const;
    // The full state of the voice's own clip.
    VoiceState state(VoiceId id) const;
    // Seconds into the clip (already scaled by pitch), as far as the frames have advanced it.
    float playbackPosition(VoiceId id) const;
    // Fires a clip over whatever the voice plays, at volume x volumeScale, with the voice's pitch and place.
    void playOneShot(VoiceId id, std::shared_ptr<const AudioClip> clip, float volumeScale);
    // One-shots still sounding on the voice.
    int activeOneShots(VoiceId id) const;
    // Advances every voice by the real frame time (not the game's time scale: sound keeps real pace).
    void update(float dtSeconds);
    // Silences everything heard without changing any voice's state.
    void setMasterMute(bool mute);
    // Whether the master mute is on.
    bool masterMute() const { return m_masterMute; }
    // Number of live voices, to spot leaks.
    std::size_t voiceCount() const { return m_voices.size(); }

private:
    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        float position = 0.0f;
        float volumeScale = 1.0f;
        unsigned source = 0;
    };
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceState state = VoiceState::Stopped;
        float position = 0.0f;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool spatial = false;
        Vec3 worldPosition{0.0f};
        float minDistance = 1.0f;
        float maxDistance = 500.0f;
        bool oneShotsPaused = false;
        unsigned source = 0;
        std::vector<OneShot> oneShots;
    };

    AudioDevice(std::ostream& log, std::unique_ptr<OpenAlOutput> output);
    Voice* find(VoiceId id, const char* what);
    const Voice* find(VoiceId id, const char* what) const;
    void warn(const std::string& message) const;
    void pushParams(const Voice& voice);
    void pushOneShotParams(const Voice& voice, const OneShot& shot);
    void releaseOneShot(OneShot& shot, bool letItRingOut);
    void advance(Voice& voice, float dt);
    unsigned takeSource();

    std::ostream& m_log;
    std::unique_ptr<OpenAlOutput> m_output;
    std::unordered_map<VoiceId, Voice> m_voices;
    VoiceId m_nextId = 1;
    bool m_masterMute = false;
    Vec3 m_listenerPosition{0.0f};
    mutable int m_warnings = 0;
    std::vector<unsigned> m_freeSources;
    // One-shot sources whose sound the frames count as over but the card may still be finishing.
    std::vector<std::pair<unsigned, std::shared_ptr<const AudioClip>>> m_ringing;
};

} // namespace engine

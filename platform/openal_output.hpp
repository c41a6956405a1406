#pragma once
// The audible half of the audio device: OpenAL sources and one cached buffer per clip.
// Knows nothing of voices; the audio device tells it what each source should do.
#include "platform/audio_clip.hpp"
#include "platform/types.hpp"

#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class OpenAlOutput {
public:
    struct SourceParams {
        float gain = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool spatial = false;
        Vec3 position{0.0f};
        float minDistance = 1.0f;
        float maxDistance = 500.0f;
    };

    // The default OpenAL device, or nullptr (with the reason on the log) when none opens.
    static std::unique_ptr<OpenAlOutput> open(std::ostream& log);
    ~OpenAlOutput();
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    // What OpenAL calls the opened device, for the start-up log line.
    const std::string& deviceName() const { return m_deviceName; }
    // A new source, or 0 when the mixer has none left (the sound is then simply not heard).
    unsigned createSource();
    // Gives a source back to OpenAL.
    void deleteSource(unsigned source);
    // Stops the source and attaches the clip's cached buffer (none for a null or empty clip).
    void setClip(unsigned source, const std::shared_ptr<const AudioClip>& clip);
    // Volume, pitch, loop and place of one source, converted to OpenAL's right-handed axes.
    void apply(unsigned source, const SourceParams& params);
    // Starts, resumes (when paused) or restarts (when playing) the source.
    void play(unsigned source);
    // Holds the source where it is.
    void pause(unsigned source);
    // Ends the source's sound.
    void stop(unsigned source);
    // Whether the source has gone quiet on its own or was stopped.
    bool isStopped(unsigned source) const;
    // The listener's place and facing in the game's left-handed axes.
    void setListener(Vec3 position, Quat rotation);
    // Whole-output gain: 0 for the master mute.
    void setMasterGain(float gain);
    // Frees the buffers of clips nobody holds any more.
    void collectUnusedBuffers();

private:
    struct CachedBuffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };

    OpenAlOutput(std::ostream& log, void* device, void* context, std::string name);
    unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip);
    void checkError(const char* where);

    std::ostream& m_log;
    void* m_device = nullptr;  // ALCdevice*
    void* m_context = nullptr; // ALCcontext*
    std::string m_deviceName;
    std::unordered_map<const AudioClip*, CachedBuffer> m_buffers;
    int m_errorsLogged = 0;
};

} // namespace engine

/*
 * Drives OpenAL through one device and one context, which open() makes current before the object
 * exists and which the later AL calls rely on. setClip() asks bufferFor() for a clip's samples as
 * an OpenAL buffer, uploaded on first use and then reused, while collectUnusedBuffers() deletes
 * those whose clip has died. Source 0 stands for a sound that got no source, and the source
 * methods accept it and do nothing. OpenAL holds an error until it is read, so calls here read it
 * to keep it from being blamed on a later one.
 */
#include "platform/openal_output.hpp"

#include <AL/al.h>
#include <AL/alc.h>

#include <ostream>
#include <utility>

namespace engine {

namespace {

ALCdevice* asDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* asContext(void* p) { return static_cast<ALCcontext*>(p); }

// The game's axes are left-handed (z forward); OpenAL's are right-handed (-z forward).
// Mirroring z keeps right on the right and forward in front.
void toAl(Vec3 v, ALfloat out[3]) {
    // A point at (1, 2, 3) in the game becomes (1, 2, -3) for OpenAL.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

} // namespace

std::unique_ptr<OpenAlOutput> OpenAlOutput::open(std::ostream& log) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        log << "audio: no OpenAL device could be opened\n";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        log << "audio: OpenAL device opened but no context could be made current\n";
        // The context has to go before its device, since a device that still owns a context cannot
        // be closed.
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Drops an error left by the set-up, so the first createSource() does not take it for its own
    // failure.
    alGetError();
    return std::unique_ptr<OpenAlOutput>(
        new OpenAlOutput(log, device, context, name != nullptr ? name : "unnamed device"));
}

OpenAlOutput::OpenAlOutput(std::ostream& log, void* device, void* context, std::string name)
    : m_log(log), m_device(device), m_context(context), m_deviceName(std::move(name)) {}

OpenAlOutput::~OpenAlOutput() {
    // Deleting buffers needs a current context, so they go first; then the context is released,
    // destroyed, and its device closed last.
    for (auto& [key, cached] : m_buffers) {
        ALuint b = cached.buffer;
        alDeleteBuffers(1, &b);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(asContext(m_context));
    alcCloseDevice(asDevice(m_device));
}

void OpenAlOutput::checkError(const char* where) {
    // Read even once the ten-line log limit, shared with createSource(), is reached, because
    // reading is what clears the error.
    ALenum err = alGetError();
    if (err != AL_NO_ERROR && m_errorsLogged < 10) {
        ++m_errorsLogged;
        m_log << "audio: OpenAL error 0x" << std::hex << err << std::dec << " in " << where << "\n";
    }
}

unsigned OpenAlOutput::createSource() {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        if (m_errorsLogged < 10) {
            ++m_errorsLogged;
            m_log << "audio: the mixer has no free source; a sound will not be heard\n";
        }
        return 0;
    }
    return source;
}

void OpenAlOutput::deleteSource(unsigned source) {
    if (source == 0) return;
    ALuint s = source;
    // A source must be stopped before its buffer can be changed. Detaching the buffer leaves it
    // free for collectUnusedBuffers() to delete.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    alDeleteSources(1, &s);
    checkError("deleteSource");
}

unsigned OpenAlOutput::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    // Loading comes before the checks because they and the upload read the clip's samples and
    // rate.
    if (clip) clip->ensureLoaded();
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    auto it = m_buffers.find(clip.get());
    if (it != m_buffers.end()) {
        // The key is a bare address, which a new clip may reuse after the old one dies. Only a
        // weak pointer that still locks to this very clip proves the buffer holds its samples.
        if (it->second.clip.lock() == clip) return it->second.buffer;
        // Same address, new clip: the old one died and its buffer was not yet collected.
        ALuint old = it->second.buffer;
        alDeleteBuffers(1, &old);
        m_buffers.erase(it);
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // OpenAL copies the samples, so the buffer does not depend on the clip staying alive. The size
    // is in bytes: 1000 samples make 2000.
    alBufferData(buffer, AL_FORMAT_MONO16, clip->samples.data(),
                 static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        // Clears what the clean-up may have raised, so setClip() does not report it a second time.
        // Nothing is cached, so the next setClip() with this clip tries the upload again.
        alGetError();
        m_log << "audio: OpenAL refused the samples of clip '" << clip->name << "'\n";
        return 0;
    }
    // Holds the clip weakly, so the cache never keeps it alive and its end can be noticed.
    m_buffers[clip.get()] = CachedBuffer{clip, buffer};
    return buffer;
}

void OpenAlOutput::setClip(unsigned source, const std::shared_ptr<const AudioClip>& clip) {
    if (source == 0) return;
    alSourceStop(source);
    // Buffer 0, returned for a clip without usable samples, detaches whatever the source held
    // before.
    alSourcei(source, AL_BUFFER, static_cast<ALint>(bufferFor(clip)));
    checkError("setClip");
}

void OpenAlOutput::apply(unsigned source, const SourceParams& p) {
    if (source == 0) return;
    alSourcef(source, AL_GAIN, p.gain);
    alSourcef(source, AL_PITCH, p.pitch);
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // Both branches set the relative flag and the rolloff, so a source can switch between spatial
    // and flat without keeping a leftover value.
    if (p.spatial) {
        ALfloat pos[3];
        toAl(p.position, pos);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcefv(source, AL_POSITION, pos);
        // Gain falls as minDistance / distance: with a minDistance of 1, a sound 4 m away plays at
        // a quarter. Closer than minDistance it grows no louder, and past maxDistance it fades no
        // further.
        alSourcef(source, AL_REFERENCE_DISTANCE, p.minDistance);
        alSourcef(source, AL_MAX_DISTANCE, p.maxDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        const ALfloat zero[3] = {0.0f, 0.0f, 0.0f};
        // Relative to the listener at zero offset, the sound stays centred wherever the listener
        // goes.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcefv(source, AL_POSITION, zero);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    checkError("apply");
}

void OpenAlOutput::play(unsigned source) {
    if (source == 0) return;
    alSourcePlay(source);
    checkError("play");
}

void OpenAlOutput::pause(unsigned source) {
    if (source == 0) return;
    alSourcePause(source);
    checkError("pause");
}

void OpenAlOutput::stop(unsigned source) {
    if (source == 0) return;
    alSourceStop(source);
    checkError("stop");
}

bool OpenAlOutput::isStopped(unsigned source) const {
    if (source == 0) return true;
    // Preset so that a query which writes nothing reads as stopped.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // A source that was never played counts as stopped too; a paused one does not.
    return state == AL_STOPPED || state == AL_INITIAL;
}

void OpenAlOutput::setListener(Vec3 position, Quat rotation) {
    ALfloat pos[3];
    toAl(position, pos);
    Vec3 forward = rotation * Vec3(0.0f, 0.0f, 1.0f);
    Vec3 up = rotation * Vec3(0.0f, 1.0f, 0.0f);
    // OpenAL wants six floats, forward then up. An unrotated listener gives (0, 0, -1) and (0, 1,
    // 0).
    ALfloat orientation[6];
    toAl(forward, orientation);
    toAl(up, orientation + 3);
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_ORIENTATION, orientation);
    checkError("setListener");
}

void OpenAlOutput::setMasterGain(float gain) {
    alListenerf(AL_GAIN, gain);
    checkError("setMasterGain");
}

void OpenAlOutput::collectUnusedBuffers() {
    for (auto it = m_buffers.begin(); it != m_buffers.end();) {
        if (it->second.clip.expired()) {
            ALuint b = it->second.buffer;
            alDeleteBuffers(1, &b);
            // OpenAL refuses to delete a buffer a source still uses, so the entry stays until a
            // later call succeeds.
            if (alGetError() != AL_NO_ERROR) {
                ++it; // still attached somewhere; try again next frame
                continue;
            }
            it = m_buffers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine

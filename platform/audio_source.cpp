/*
 * Gives a game object one voice on the audio device. The fields hold the settings, and
 * ensureVoice() makes the voice on first need and copies them over; later changes go to both.
 * m_voice is -1 while there is no voice, and pause(), stop() and isPlaying() then leave the device
 * alone.
 */
#include "platform/audio_source.hpp"

#include "platform/audio_clip.hpp"
#include "platform/audio_device.hpp"
#include "platform/engine.hpp"
#include "platform/game_object.hpp"

namespace engine {

AudioSource::AudioSource() = default;

AudioSource::~AudioSource()
{
    // Covers a source destroyed without onDestroy(), which would have set m_voice to -1. The
    // device is reached through the scene, so an engine must still be attached.
    if (m_voice >= 0 && scene().engine()) engine().audio().destroyVoice(m_voice);
}

void AudioSource::describe(FieldTable& f)
{
    f.field("clip", &AudioSource::m_clip)
        .field("volume", &AudioSource::m_volume)
        .field("pitch", &AudioSource::m_pitch)
        .field("loop", &AudioSource::m_loop)
        .field("playOnAwake", &AudioSource::m_playOnAwake)
        .field("spatialBlend", &AudioSource::m_spatialBlend)
        .field("minDistance", &AudioSource::m_minDistance)
        .field("maxDistance", &AudioSource::m_maxDistance);
}

void AudioSource::ensureVoice()
{
    if (m_voice >= 0) return;
    auto& a = engine().audio();
    m_voice = a.createVoice();
    a.setClip(m_voice, m_clip);
    a.setVolume(m_voice, m_volume);
    a.setPitch(m_voice, m_pitch);
    a.setLoop(m_voice, m_loop);
    // The device knows only on or off, so the blend is cut at 0.5: a blend of 0.5 is heard
    // everywhere, 0.6 rolls off.
    a.setRolloff(m_voice, m_minDistance, m_maxDistance, m_spatialBlend > 0.5f);
}

// Makes no voice by itself, unlike setSpatial(); without one the fields wait for ensureVoice().
void AudioSource::setDistanceRolloff(bool on, float minDistance)
{
    m_spatialBlend = on ? 1.f : 0.f;
    m_minDistance = minDistance;
    if (m_voice >= 0) engine().audio().setRolloff(m_voice, m_minDistance, m_maxDistance, on);
}

void AudioSource::awake()
{
    ensureVoice();
    if (m_playOnAwake && m_clip) play();
}

void AudioSource::lateUpdate()
{
    if (m_voice >= 0 && m_spatialBlend > 0.5f) engine().audio().setPosition(m_voice, gameObject().position());
}

void AudioSource::onDestroy()
{
    if (m_voice >= 0) {
        engine().audio().destroyVoice(m_voice);
        // Keeps the destructor from destroying the same voice again.
        m_voice = -1;
    }
}

void AudioSource::setClip(std::shared_ptr<AudioClip> c)
{
    m_clip = std::move(c);
    ensureVoice();
    engine().audio().setClip(m_voice, m_clip);
}

void AudioSource::setVolume(float v)
{
    // The field keeps the value as given while the device clamps its own: after setVolume(3),
    // volume() returns 3 and the voice plays at 1.
    m_volume = v;
    ensureVoice();
    engine().audio().setVolume(m_voice, v);
}

void AudioSource::setSpatial(float minDistance, float maxDistance)
{
    m_spatialBlend = 1.f;
    m_minDistance = minDistance;
    m_maxDistance = maxDistance;
    ensureVoice();
    engine().audio().setRolloff(m_voice, m_minDistance, m_maxDistance, true);
    // Sent at once, as the voice would otherwise sound from its old place until the next
    // lateUpdate().
    engine().audio().setPosition(m_voice, gameObject().position());
}

void AudioSource::setPitch(float p)
{
    m_pitch = p;
    ensureVoice();
    engine().audio().setPitch(m_voice, p);
}

void AudioSource::setLoop(bool on)
{
    m_loop = on;
    ensureVoice();
    engine().audio().setLoop(m_voice, on);
}

void AudioSource::play()
{
    ensureVoice();
    engine().audio().play(m_voice);
}

void AudioSource::pause()
{
    if (m_voice >= 0) engine().audio().pause(m_voice);
}

void AudioSource::stop()
{
    if (m_voice >= 0) engine().audio().stop(m_voice);
}

bool AudioSource::isPlaying() const { return m_voice >= 0 && engine().audio().isPlaying(m_voice); }

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale)
{
    if (!c) return;
    ensureVoice();
    engine().audio().playOneShot(m_voice, c, volumeScale);
}

} // namespace engine

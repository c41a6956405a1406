#pragma once
// A sound source on an object: one clip with volume, pitch and loop, plus overlapping
// one-shots. It plays through the engine's audio device, or silently keeps the same
// state when the game runs without a sound card.
#include <memory>

#include "platform/component.hpp"
#include "platform/component_registry.hpp"

namespace engine {

struct AudioClip;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip() const { return m_clip; }
    void setClip(std::shared_ptr<AudioClip> c);
    float volume() const { return m_volume; }
    void setVolume(float v);
    float pitch() const { return m_pitch; }
    void setPitch(float p);
    bool loop() const { return m_loop; }
    void setLoop(bool on);
    // Starts the clip as soon as the source wakes (effects that sound once when they appear).
    void setPlayOnAwake(bool on) { m_playOnAwake = on; }
    // Places the sound in the world: full volume within minDistance, rolling off beyond it.
    void setSpatial(float minDistance, float maxDistance);
    // A sound heard from its place in the world, fading with distance beyond minDistance
    // (the vehicles' engines and guns); off: heard everywhere alike.
    void setDistanceRolloff(bool on, float minDistance);

    void play();
    void pause();
    void stop();
    bool isPlaying() const;
    // Plays a clip once over whatever the source plays, at volume × scale.
    void playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1.f);

    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;

    // The fields a scene file sets: clip, volume, pitch, loop, playOnAwake, spatialBlend,
    // minDistance, maxDistance.
    static void describe(FieldTable& fields);

private:
    void ensureVoice();
    int m_voice = -1;
    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1.f, m_pitch = 1.f;
    bool m_loop = false;
    bool m_playOnAwake = false;
    float m_spatialBlend = 0.f; // 0: heard everywhere alike, 1: rolls off with distance
    float m_minDistance = 1.f, m_maxDistance = 500.f;
};

} // namespace engine

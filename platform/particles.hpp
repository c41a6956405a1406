#pragma once
// CPU particle emitter for explosions, muzzle flashes, dust and sparks. It runs on game time
// (update with the scaled frame delta) and draws its random numbers from its own seeded source,
// so a replay with the same seed shows the same sparks.
#include "renderer3d.hpp"
#include "types.hpp"

#include <cstdint>
#include <random>
#include <vector>

namespace engine {

class ParticleEmitter {
public:
    struct Settings {
        float rate = 10;               // particles per second while playing (at most 100000)
        float lifetime = 1;            // seconds each particle lives
        float lifetimeJitter = 0;      // each life is shortened by a random 0..this fraction
        float speed = 1;               // units per second at birth
        float speedJitter = 0;         // a random 0..this is added to the speed
        float spreadDegrees = 180;     // half-angle of the cone around the emitter's forward (+z); 180 is all round
        float radius = 0;              // particles are born anywhere within this sphere
        float startSize = 0.5f, endSize = 0.5f;
        Color startColor{1, 1, 1, 1};
        Color endColor{1, 1, 1, 0};    // colour and opacity blend toward this over a particle's life
        Vec3 gravity{0, 0, 0};
        int maxParticles = 1000;
    };

    // Each effect gets its own seed so replays repeat it exactly.
    explicit ParticleEmitter(uint32_t seed = 1);
    ParticleEmitter(uint32_t seed, const Settings& settings);

    // Settings may be changed at any time; they apply to particles born afterwards (colour and size to all).
    Settings& settings() { return m_settings; }
    const Settings& settings() const { return m_settings; }
    // Where new particles are born and which way the cone points, in world space.
    void setPose(Vec3 position, Quat rotation);

    // Starts the continuous stream at `rate`.
    void play();
    // Ends the stream; the particles already out live on unless cleared.
    void stop(bool clearParticles = false);
    bool isPlaying() const { return m_playing; }
    // A burst of particles at once (explosions), whether or not the stream is playing.
    void emit(int count);
    // Ages and moves the particles, then adds the stream's new ones; a zero or bad delta does nothing.
    void update(float dt);

    size_t particleCount() const { return m_particles.size(); }
    // True while anything is left to show, so one-shot effects know when to remove themselves.
    bool isAlive() const { return m_playing || !m_particles.empty(); }
    // Adds the current particles, with colour and size for their age, to the renderer's list.
    void appendParticles(std::vector<Renderer3D::Particle>& out) const;

private:
    struct Live {
        Vec3 position;
        Vec3 velocity;
        float age;
        float life;
    };
    float random01();

    Settings m_settings;
    std::mt19937 m_random;
    Vec3 m_position{0};
    Quat m_rotation{1, 0, 0, 0};
    bool m_playing = false;
    float m_pending = 0;   // fraction of a particle owed by the stream
    std::vector<Live> m_particles;
};

} // namespace engine

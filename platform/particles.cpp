/*
 * Simulates particles on the CPU: emit() gives birth to them from the current pose and settings,
 * update() ages, moves and removes them and feeds the stream through emit(), and appendParticles()
 * turns age into size and colour for drawing. All randomness comes from one seeded generator, so a
 * repeat needs the same calls with the same values in the same order. Adding, dropping or
 * reordering a draw changes every later particle.
 */
#include "particles.hpp"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Particles per second; a faster stream is a slip in an effect's settings.
constexpr float kMaxRate = 100000.0f;

Color mix(Color a, Color b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

ParticleEmitter::ParticleEmitter(uint32_t seed) : m_random(seed) {}

ParticleEmitter::ParticleEmitter(uint32_t seed, const Settings& settings) : m_settings(settings), m_random(seed) {}

void ParticleEmitter::setPose(Vec3 position, Quat rotation)
{
    m_position = position;
    const float len = glm::length(glm::vec4(rotation.x, rotation.y, rotation.z, rotation.w));
    // A rotation too short or not finite to normalise falls back to no rotation, leaving the cone
    // along +z.
    m_rotation = len > 1e-6f && std::isfinite(len) ? rotation / len : Quat{1, 0, 0, 0};
}

void ParticleEmitter::play()
{
    m_playing = true;
}

void ParticleEmitter::stop(bool clearParticles)
{
    m_playing = false;
    // Forgets the owed fraction, so a later play() starts counting from zero.
    m_pending = 0;
    if (clearParticles)
        m_particles.clear();
}

// Uniform in [0, 1) from the top 24 bits, the same on every standard library.
float ParticleEmitter::random01()
{
    // A float holds 24 bits exactly, so the largest result is 16777215/16777216; using all 32 bits
    // could round up to 1.
    return static_cast<float>(m_random() >> 8) * (1.0f / 16777216.0f);
}

void ParticleEmitter::emit(int count)
{
    const Settings& s = m_settings;
    // With a cap of 1000 and 990 alive, a burst of 50 gives 10. If the cap was lowered below the
    // live count, room is negative and none are born.
    const int room = std::max(s.maxParticles, 0) - static_cast<int>(m_particles.size());
    count = std::min(count, room);
    const float spread = glm::radians(std::clamp(finiteOr(s.spreadDegrees, 180.0f), 0.0f, 180.0f));
    // Equal steps in the cosine cover equal areas of a sphere. At 180 degrees this is -1 and
    // directions go all round; at 90 it is 0, a half sphere.
    const float cosSpread = std::cos(spread);
    for (int i = 0; i < count; ++i) {
        // Uniform over the cap of the cone around +z.
        const float cosTheta = 1.0f - random01() * (1.0f - cosSpread);
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = random01() * glm::two_pi<float>();
        const Vec3 dir = m_rotation * Vec3{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        const float speed = finiteOr(s.speed, 0.0f) + random01() * std::max(finiteOr(s.speedJitter, 0.0f), 0.0f);

        Vec3 offset{0};
        const float radius = std::max(finiteOr(s.radius, 0.0f), 0.0f);
        if (radius > 0.0f) {
            const float z = random01() * 2.0f - 1.0f, a = random01() * glm::two_pi<float>();
            const float rr = std::sqrt(std::max(0.0f, 1.0f - z * z));
            // The cube root spreads births evenly through the volume: a draw of 0.125 lands at
            // half the radius, which encloses an eighth of the sphere.
            offset = Vec3{rr * std::cos(a), rr * std::sin(a), z} * (radius * std::cbrt(random01()));
        }
        const float jitter = std::clamp(finiteOr(s.lifetimeJitter, 0.0f), 0.0f, 1.0f);
        // A lifetime of 2 with jitter 0.5 gives lives from just above 1 up to 2 seconds.
        const float life = std::max(finiteOr(s.lifetime, 0.0f), 0.0f) * (1.0f - random01() * jitter);
        // Keeps life above zero, which appendParticles() divides by.
        if (life <= 0.0f)
            continue;
        m_particles.push_back({m_position + offset, dir * speed, 0.0f, life});
    }
}

void ParticleEmitter::update(float dt)
{
    if (!std::isfinite(dt) || dt <= 0.0f)
        return;
    const Vec3 gravity = m_settings.gravity;
    for (Live& p : m_particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(m_particles, [](const Live& p) { return p.age >= p.life; });

    // Runs after removal, so expired particles have freed their room and new ones start at age 0,
    // unmoved.
    if (m_playing) {
        // The stream never owes more than the cap holds, so no rate and no frame length can
        // overflow the count.
        const float room = static_cast<float>(std::max(m_settings.maxParticles, 0));
        m_pending += std::clamp(finiteOr(m_settings.rate, 0.0f), 0.0f, kMaxRate) * dt;
        m_pending = std::min(m_pending, room + 1.0f);
        // Only whole particles are born and the rest carries over: rate 10 at 0.25 s owes 2.5,
        // giving 2 now and 3 next time.
        const int count = static_cast<int>(std::floor(m_pending));
        m_pending -= static_cast<float>(count);
        emit(count);
    }
}

void ParticleEmitter::appendParticles(std::vector<Renderer3D::Particle>& out) const
{
    const Settings& s = m_settings;
    out.reserve(out.size() + m_particles.size());
    for (const Live& p : m_particles) {
        // An age of 0.5 in a life of 2 gives 0.25, a quarter of the way from start to end values.
        const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        out.push_back({p.position, s.startSize + (s.endSize - s.startSize) * t, mix(s.startColor, s.endColor, t)});
    }
}

} // namespace engine

// The particle emitter: streams and bursts, lifetimes, colour over life, caps and replayability.
#include "platform/particles.hpp"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

using engine::Color;
using engine::ParticleEmitter;
using engine::Renderer3D;
using engine::Vec3;

namespace {

std::vector<Renderer3D::Particle> snapshot(const ParticleEmitter& e)
{
    std::vector<Renderer3D::Particle> out;
    e.appendParticles(out);
    return out;
}

} // namespace

TEST(Particles, StreamEmitsAtItsRateAndParticlesDieAtTheEndOfLife)
{
    ParticleEmitter::Settings s;
    s.rate = 25;
    s.lifetime = 1.0f;
    ParticleEmitter e(7, s);
    EXPECT_FALSE(e.isAlive());
    e.play();
    // 0.5 s in frames of 0.02 s: the fractional particles owed carry over between frames.
    for (int i = 0; i < 25; ++i)
        e.update(0.02f);
    EXPECT_NEAR(static_cast<double>(e.particleCount()), 12.0, 1.0);
    for (int i = 0; i < 50; ++i)
        e.update(0.02f);
    // At 1.5 s the first ones have died as new ones arrive: about one second's worth are alive.
    EXPECT_NEAR(static_cast<double>(e.particleCount()), 25.0, 1.0);

    e.stop();
    EXPECT_TRUE(e.isAlive()) << "stopping lets the particles already out fade";
    e.update(0.5f);
    EXPECT_GT(e.particleCount(), 0u);
    e.update(0.6f);
    EXPECT_EQ(e.particleCount(), 0u);
    EXPECT_FALSE(e.isAlive());

    // A paused game (delta 0) or a broken delta changes nothing.
    e.emit(3);
    e.update(0.0f);
    e.update(NAN);
    e.update(-1.0f);
    EXPECT_EQ(e.particleCount(), 3u);
    e.stop(true);
    EXPECT_EQ(e.particleCount(), 0u);
}

TEST(Particles, BurstMovesOutInsideTheConeAndFadesOverLife)
{
    ParticleEmitter::Settings s;
    s.speed = 4;
    s.spreadDegrees = 20;
    s.lifetime = 2;
    s.startColor = Color{1, 0.5f, 0, 1};
    s.endColor = Color{0.2f, 0.2f, 0.2f, 0};
    s.startSize = 1;
    s.endSize = 3;
    ParticleEmitter e(3, s);
    // Pointing the emitter along +x (yaw 90): every particle flies within 20 degrees of +x.
    e.setPose({10, 0, 0}, glm::angleAxis(glm::radians(90.0f), Vec3{0, 1, 0}));
    e.emit(50);
    e.update(1.0f);   // half of the life
    const auto ps = snapshot(e);
    ASSERT_EQ(ps.size(), 50u);
    for (const auto& p : ps) {
        const Vec3 d = p.position - Vec3{10, 0, 0};
        EXPECT_NEAR(glm::length(d), 4.0f, 1e-3f);
        EXPECT_GE(glm::dot(glm::normalize(d), Vec3{1, 0, 0}), std::cos(glm::radians(20.0f)) - 1e-4f);
        EXPECT_NEAR(p.color.r, 0.6f, 1e-4f);
        EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
        EXPECT_NEAR(p.size, 2.0f, 1e-4f);
    }
}

TEST(Particles, GravityCapAndSeedsBehave)
{
    ParticleEmitter::Settings s;
    s.speed = 0;
    s.gravity = {0, -10, 0};
    s.maxParticles = 5;
    s.lifetime = 10;
    ParticleEmitter e(1, s);
    e.emit(8);
    EXPECT_EQ(e.particleCount(), 5u) << "the cap holds against a burst";
    e.update(0.5f);
    for (const auto& p : snapshot(e))
        EXPECT_NEAR(p.position.y, -2.5f, 1e-4f);   // semi-implicit Euler over one step: -10 * 0.5 * 0.5

    // The same seed replays the same sparks; another seed does not.
    ParticleEmitter::Settings spray;
    spray.speed = 2;
    spray.speedJitter = 3;
    spray.radius = 0.5f;
    spray.lifetimeJitter = 0.5f;
    auto run = [&](uint32_t seed) {
        ParticleEmitter x(seed, spray);
        x.play();
        x.emit(20);
        for (int i = 0; i < 30; ++i)
            x.update(0.02f);
        return snapshot(x);
    };
    const auto a = run(42), b = run(42), c = run(43);
    ASSERT_EQ(a.size(), b.size());
    bool differs = a.size() != c.size();
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        if (i < c.size() && a[i].position != c[i].position)
            differs = true;
    }
    EXPECT_TRUE(differs);
}

TEST(Particles, AnAbsurdRateOrBurstFillsTheCapAndNoMore)
{
    struct Case {
        float rate;
        int burst;
        float dt;
        size_t expected;
    } cases[] = {
        {1e30f, 0, 1.0f, 1000},          // one wrong exponent in an effect's file
        {3e38f, 0, 3e38f, 1000},         // and an absurd frame on top
        {INFINITY, 0, 1.0f, 0},          // not a rate at all: the stream stays dry
        {0, 2147483647, 0.02f, 1000},    // the largest burst a file can hold
    };
    for (const auto& c : cases) {
        ParticleEmitter::Settings s;
        s.rate = c.rate;
        s.lifetime = 10;
        ParticleEmitter e(3, s);
        e.play();
        e.emit(c.burst);
        e.update(c.dt);
        EXPECT_EQ(e.particleCount(), c.expected) << c.rate << " " << c.burst;
        e.update(c.dt);
        EXPECT_LE(e.particleCount(), 1000u);
    }
}

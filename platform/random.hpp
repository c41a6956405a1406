#pragma once
// The game's random numbers. Each system draws from a stream of its own, derived from the
// run's seed and the stream's name, so a new spark effect never shifts what a bot decides,
// and the same seed replays the same run. The ranges are computed here, not by the standard
// library's distributions, so a seed gives the same numbers with every compiler.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>

namespace engine {

// The names of the game's streams; a bot's own stream is bot(n).
namespace stream {
inline constexpr std::string_view loading = "loading";   // the loading cover's lines
inline constexpr std::string_view spawning = "spawning"; // tiers, skins and spawn points
inline constexpr std::string_view effects = "effects";   // particles, shakes and other looks
inline constexpr std::string_view driving = "driving";   // the player's vehicle: the hover's bob
inline constexpr std::string_view rewards = "rewards";   // reward rows and the reward box
inline constexpr std::string_view menus = "menus";       // the garage: goodbyes, quick battles, the randomizer
inline std::string bot(int index) { return "bot/" + std::to_string(index); }
} // namespace stream

class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 1);

    // A float in the closed range [a, b].
    float range(float a, float b);
    // An integer in the half-open range [a, b); a when the range is empty.
    int range(int a, int b);
    // 32 raw bits, e.g. to seed a particle emitter.
    uint32_t next() { return m_engine(); }

private:
    std::mt19937 m_engine;
};

class RandomStreams {
public:
    explicit RandomStreams(uint64_t seed) : m_seed(seed) {}
    uint64_t seed() const { return m_seed; }
    // The named stream; made from the seed and the name on first use, then kept.
    RandomStream& get(std::string_view name);

private:
    uint64_t m_seed;
    std::map<std::string, RandomStream, std::less<>> m_streams;
};

} // namespace engine

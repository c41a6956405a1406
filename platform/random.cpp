#include "platform/random.hpp"

namespace engine {

namespace {
// FNV-1a: a stable number for a stream's name.
uint64_t nameHash(std::string_view name)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::mt19937 seeded(uint64_t seed)
{
    std::seed_seq seq{uint32_t(seed), uint32_t(seed >> 32)};
    return std::mt19937(seq);
}
} // namespace

RandomStream::RandomStream(uint64_t seed) : m_engine(seeded(seed)) {}

float RandomStream::range(float a, float b)
{
    // 24 bits over [0, 1] inclusive of both ends.
    const float u = float(m_engine() >> 8) * (1.0f / 16777215.0f);
    return a + (b - a) * u;
}

int RandomStream::range(int a, int b)
{
    if (b <= a) return a;
    const uint64_t span = uint64_t(int64_t(b) - int64_t(a));
    // Rejection keeps every value equally likely.
    const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t x;
    do x = m_engine();
    while (x >= limit);
    return int(int64_t(a) + int64_t(x % span));
}

RandomStream& RandomStreams::get(std::string_view name)
{
    if (auto it = m_streams.find(name); it != m_streams.end()) return it->second;
    // Mix the run's seed with the name so streams differ from each other and from run to run.
    const uint64_t mixed = m_seed * 0x9E3779B97F4A7C15ull ^ nameHash(name);
    return m_streams.emplace(std::string(name), RandomStream(mixed)).first->second;
}

} // namespace engine

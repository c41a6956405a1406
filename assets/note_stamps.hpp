#pragma once
// Music repeats itself: the same note on the same instrument comes back bar after bar. A stamp is
// such a note drawn once at full level and then mixed in wherever it recurs, at its own level,
// which keeps a whole music loop cheap to build.
#include "assets/synth_buffer.hpp"

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace synth {

class NoteStamps {
public:
    explicit NoteStamps(SynthBuffer& target) : m_target(target) {}

    // Mixes the note named by (kind, midi, length) into the target at time t and level amp.
    // draw(buffer) renders the note at time 0 and level 1 into a buffer of exactly `length` seconds;
    // it runs only the first time that note is asked for.
    template <class Draw>
    void play(const char* kind, float midi, float length, float t, float amp, Draw&& draw) {
        Key key{kind, std::lround(midi * 100.0f), std::lround(length * m_target.rate())};
        auto it = m_stamps.find(key);
        if (it == m_stamps.end()) {
            SynthBuffer stamp(length, m_target.rate(), seedOf(key), false);
            draw(stamp);
            it = m_stamps.emplace(std::move(key), std::move(stamp)).first;
        }
        m_target.mix(it->second, t, amp);
    }

private:
    using Key = std::tuple<std::string, long, long>;

    static std::uint32_t seedOf(const Key& key) {
        std::uint32_t h = 2166136261u; // FNV-1a over the key, so every stamp has its own noise
        for (char c : std::get<0>(key)) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        h = (h ^ static_cast<std::uint32_t>(std::get<1>(key))) * 16777619u;
        h = (h ^ static_cast<std::uint32_t>(std::get<2>(key))) * 16777619u;
        return h;
    }

    SynthBuffer& m_target;
    std::map<Key, SynthBuffer> m_stamps;
};

} // namespace synth

#pragma once
// A sound held in memory: mono 16-bit samples at one sample rate.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<int16_t> samples; // mono

    // Seconds of sound at pitch 1; a clip with no valid rate lasts nothing rather than forever.
    float length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

} // namespace engine

#pragma once
// A sound held in memory: mono 16-bit samples at one sample rate. A clip may be made on
// first use (long music loops are synthesised when they first play, behind the loading
// cover, not at start-up).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    mutable std::vector<int16_t> samples; // mono
    // Makes the samples the first time they are needed; empty once they exist.
    mutable std::function<std::vector<int16_t>()> generator;

    // Runs the generator if the samples are not made yet.
    void ensureLoaded() const
    {
        if (generator) {
            samples = generator();
            generator = nullptr;
        }
    }

    // Seconds of sound at pitch 1; a clip with no valid rate lasts nothing rather than forever.
    float length() const {
        ensureLoaded();
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

} // namespace engine

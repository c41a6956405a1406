#pragma once
// A small additive / FM / filtered-noise synthesizer writing into one float buffer.
// Every sound of the game is built from these few strokes; a looping buffer wraps what runs past
// its end back onto its start, so tails and echoes cross the seam and the loop has no click.
#include "platform/audio_clip.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace synth {

// Loudness over one note. A decay of 0 holds the level; attack and release are linear ramps.
struct Envelope {
    float attack = 0.002f;
    float decay = 0.0f;    // time constant in seconds of the exponential fall
    float release = 0.01f; // ramp to silence at the end of the note
    float tremoloRate = 0.0f;
    float tremoloDepth = 0.0f; // 0..1
};

// One overtone of a tone: frequency ratio, level, and how much faster than the base it fades.
struct Partial {
    float ratio = 1.0f;
    float amp = 1.0f;
    float decayScale = 1.0f;
};

struct Tone {
    float start = 0.0f;
    float duration = 0.1f;
    float freq = 440.0f;
    float endFreq = 0.0f; // glide target (exponential); 0 keeps the pitch
    float amp = 0.5f;
    Envelope env;
    std::vector<Partial> partials{Partial{}};
    float vibratoRate = 0.0f;
    float vibratoDepth = 0.0f; // fraction of the frequency
};

// Two-operator frequency modulation: bells, zaps and buzzes.
struct Fm {
    float start = 0.0f;
    float duration = 0.5f;
    float freq = 440.0f;
    float endFreq = 0.0f;
    float ratio = 2.0f;      // modulator frequency / carrier frequency
    float index = 2.0f;      // modulation depth in radians at the start
    float indexDecay = 0.0f; // time constant of the depth's fall; 0 holds it
    float amp = 0.5f;
    Envelope env;
};

enum class FilterMode { LowPass, BandPass, HighPass };

struct Noise {
    float start = 0.0f;
    float duration = 0.1f;
    float amp = 0.5f;
    Envelope env;
    FilterMode mode = FilterMode::LowPass;
    float cutoff = 2000.0f;
    float endCutoff = 0.0f; // glide target (exponential); 0 keeps the cutoff
    float q = 0.707f;
};

class SynthBuffer {
public:
    // seed fixes the noise, so every build of a sound is the same sound.
    SynthBuffer(float seconds, int sampleRate, std::uint32_t seed, bool wrap);

    int size() const { return static_cast<int>(m_data.size()); }
    int rate() const { return m_rate; }
    // Exact length in seconds (the buffer holds a whole number of samples).
    float seconds() const { return static_cast<float>(m_data.size()) / static_cast<float>(m_rate); }

    // Adds a tone of harmonic (or inharmonic) partials.
    void add(const Tone& tone);
    // Adds an FM voice.
    void add(const Fm& fm);
    // Adds filtered white noise.
    void add(const Noise& noise);
    // Adds another buffer's sound starting at start seconds, scaled by gain (wrapping if this one loops).
    void mix(const SynthBuffer& source, float start, float gain);
    // Repeats the whole buffer after delay seconds, taps times, each feedback times softer.
    void echo(float delay, float feedback, int taps);
    // A gentle one-pole low-pass over the whole buffer, for warmth.
    void lowPass(float cutoff);
    // A random value in [lo, hi] from the buffer's own seeded source.
    float random(float lo, float hi);
    // Scales the loudest sample to peak (0..1 of full scale) and converts to a 16-bit clip.
    std::shared_ptr<engine::AudioClip> toClip(std::string name, float peak) const;
    // Direct access to the mix, for checks.
    const std::vector<float>& samples() const { return m_data; }

private:
    int firstSample(float start) const;
    int sampleCount(float duration) const;
    float& at(long index);

    int m_rate;
    bool m_wrap;
    std::uint32_t m_seed;
    std::vector<float> m_data;
};

// Frequency of a MIDI note number (69 = A 440 Hz).
float noteFrequency(float midiNote);

} // namespace synth

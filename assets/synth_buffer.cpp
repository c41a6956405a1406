/*
 * Renders strokes sample by sample and sums them into a float buffer, which toClip finally scales
 * to 16 bits. Each add converts seconds to sample positions, clips or wraps them, then multiplies
 * an oscillator or filter output by a decaying level and a Shape. Oscillators share one sine table
 * and keep phase as a 32-bit integer, whose overflow is the wrap to the next turn. Noise also
 * advances the buffer's seed, so the order of noise strokes changes the result. Echo and lowPass
 * work on what is already in the buffer, so strokes added later escape them.
 */
#include "assets/synth_buffer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace synth {

namespace {

constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;
constexpr double kPhaseUnits = 4294967296.0; // one full turn of a 32-bit phase

// The extra last entry repeats the start of the turn, so interpolation can read idx + 1 even from
// the last step without a bounds check.
const std::array<float, kTableSize + 1>& sineTable() {
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i)
            t[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kTableSize));
        return t;
    }();
    return table;
}

// The top 12 bits of the phase pick the table entry; the low 20 bits become the fraction between
// it and the next.
inline float sine(const float* table, std::uint32_t phase) {
    std::uint32_t idx = phase >> (32 - kTableBits);
    float frac = static_cast<float>(phase & ((1u << (32 - kTableBits)) - 1u)) * (1.0f / (1u << (32 - kTableBits)));
    return table[idx] + (table[idx + 1] - table[idx]) * frac;
}

// Turns a frequency into phase units per sample: 5 Hz at 22050 Hz gives about 973915. Callers also
// take a result of 0 to mean that the vibrato or tremolo is off.
inline std::uint32_t phaseStep(double freq, int rate) {
    double inc = freq / rate * kPhaseUnits;
    if (inc <= 0.0 || inc >= kPhaseUnits / 2) return 0; // silent at or past the Nyquist limit
    return static_cast<std::uint32_t>(inc);
}

// The loudness shape shared by every stroke: attack ramp, release ramp and tremolo (no decay).
class Shape {
public:
    Shape(const Envelope& env, int count, int rate)
        : m_count(count), m_attack(env.attack > 0 ? env.attack * rate : 0.0f),
          m_release(static_cast<int>(env.release * rate)), m_tremDepth(std::clamp(env.tremoloDepth, 0.0f, 1.0f)),
          m_tremStep(phaseStep(env.tremoloRate, rate)) {}

    // Call once per sample, in order from 0, because the tremolo phase advances inside. A zero
    // attack or release never passes its comparison, so neither division meets a zero. Where the
    // ramps overlap in a short note they multiply.
    float at(int n, const float* table) {
        float g = 1.0f;
        if (n < m_attack) g = n / m_attack;
        int fromEnd = m_count - n;
        if (fromEnd < m_release) g *= static_cast<float>(fromEnd) / static_cast<float>(m_release);
        if (m_tremStep != 0) {
            // Swings the gain between 1 - depth and 1, so tremolo only ever lowers the level: a
            // depth of 0.2 moves between 0.8 and 1.
            g *= 1.0f - m_tremDepth * 0.5f * (1.0f - sine(table, m_tremPhase));
            m_tremPhase += m_tremStep;
        }
        return g;
    }

private:
    int m_count;
    float m_attack;
    int m_release;
    float m_tremDepth;
    std::uint32_t m_tremStep;
    std::uint32_t m_tremPhase = 0;
};

// Factor that, applied once per sample, brings the level to 1/e after timeConstant / scale
// seconds. A scale of 2 therefore halves the fade time, and a time constant of 0 gives 1, which
// holds the level.
float decayPerSample(float timeConstant, float scale, int rate) {
    if (timeConstant <= 0.0f) return 1.0f;
    return static_cast<float>(std::exp(-scale / (static_cast<double>(timeConstant) * rate)));
}

// Equal ratios per sample make the glide even in pitch: 160 to 40 Hz passes 80 Hz halfway.
// Returning exactly 1.0 for no glide matters, since the tone code compares against it to pick its
// faster path.
double glidePerSample(float from, float to, int count) {
    if (to <= 0.0f || from <= 0.0f || count <= 1) return 1.0;
    return std::pow(static_cast<double>(to) / from, 1.0 / count);
}

} // namespace

float noteFrequency(float midiNote) {
    return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f);
}

// At least one sample is always allocated, so the modulo in at() never divides by zero. A zero
// seed is replaced because the xorshift in random() would stay at zero forever. m_rate must stay
// declared before m_data, whose length is computed from it.
SynthBuffer::SynthBuffer(float seconds, int sampleRate, std::uint32_t seed, bool wrap)
    : m_rate(sampleRate > 0 ? sampleRate : 22050), m_wrap(wrap), m_seed(seed != 0 ? seed : 0x9e3779b9u),
      m_data(static_cast<std::size_t>(std::max(1L, std::lround(std::max(0.0f, seconds) * m_rate))), 0.0f) {}

int SynthBuffer::firstSample(float start) const {
    return static_cast<int>(std::lround(std::max(0.0f, start) * m_rate));
}

int SynthBuffer::sampleCount(float duration) const {
    return static_cast<int>(std::lround(std::max(0.0f, duration) * m_rate));
}

// Folds positions past the end back to the start. Strokes in a buffer that doesn't wrap shorten
// their count first, so they never reach the modulo. Negative indices aren't handled; firstSample
// keeps starts at 0 or later.
float& SynthBuffer::at(long index) {
    long n = static_cast<long>(m_data.size());
    if (index >= n) index %= n;
    return m_data[static_cast<std::size_t>(index)];
}

float SynthBuffer::random(float lo, float hi) {
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 17;
    m_seed ^= m_seed << 5;
    // Uses the top 24 bits, which a float holds exactly, divided by 2^24.
    return lo + (hi - lo) * static_cast<float>(m_seed >> 8) * (1.0f / 16777216.0f);
}

void SynthBuffer::add(const Tone& tone) {
    const float* table = sineTable().data();
    int first = firstSample(tone.start);
    int count = sampleCount(tone.duration);
    // A start beyond the end makes the count negative, and the check below then drops the stroke.
    if (!m_wrap) count = std::min(count, size() - first);
    if (count <= 0 || tone.partials.empty()) return;

    struct Osc {
        double ratio;
        float level;
        float decay;
        std::uint32_t phase;
        std::uint32_t step; // fixed step when the tone neither glides nor wavers
    };
    double baseStep = tone.freq / m_rate * kPhaseUnits;
    const double glide = glidePerSample(tone.freq, tone.endFreq, count);
    const std::uint32_t vibStep = phaseStep(tone.vibratoRate, m_rate);
    std::vector<Osc> oscs;
    for (const Partial& p : tone.partials) {
        double inc = baseStep * p.ratio;
        std::uint32_t fixed = inc < kPhaseUnits / 2 ? static_cast<std::uint32_t>(inc) : 0u;
        // A steady partial too high for the sample rate has a step of 0 and is muted here. With
        // glide or vibrato the level is kept, because the pitch may come back into range during
        // the note.
        float level = fixed != 0 || glide != 1.0 || vibStep != 0 ? p.amp * tone.amp : 0.0f;
        oscs.push_back({p.ratio, level, decayPerSample(tone.env.decay, p.decayScale, m_rate), 0u, fixed});
    }

    Shape shape(tone.env, count, m_rate);
    if (glide == 1.0 && vibStep == 0) {
        // steady partials: render in blocks, one partial at a time, which keeps the loops tight
        constexpr int kBlock = 256;
        float block[kBlock];
        for (int n0 = 0; n0 < count; n0 += kBlock) {
            const int len = std::min(kBlock, count - n0);
            std::fill(block, block + len, 0.0f);
            for (Osc& o : oscs) {
                if (o.level < 1e-6f) continue; // faded out for good
                std::uint32_t phase = o.phase;
                float level = o.level;
                for (int i = 0; i < len; ++i) {
                    block[i] += level * sine(table, phase);
                    phase += o.step;
                    level *= o.decay;
                }
                o.phase = phase;
                o.level = level;
            }
            // The shape is applied to the summed block, not per partial, so its tremolo phase
            // still advances exactly once per sample.
            for (int i = 0; i < len; ++i) at(static_cast<long>(first) + n0 + i) += block[i] * shape.at(n0 + i, table);
        }
        return;
    }
    std::uint32_t vibPhase = 0;
    for (int n = 0; n < count; ++n) {
        double step = baseStep;
        if (vibStep != 0) {
            // Vibrato bends only this sample's step, leaving baseStep to the glide, so the
            // wavering never accumulates into drift.
            step *= 1.0 + tone.vibratoDepth * sine(table, vibPhase);
            vibPhase += vibStep;
        }
        float sum = 0.0f;
        for (Osc& o : oscs) {
            double inc = step * o.ratio;
            // A partial above the limit is silent and holds its phase, but its level keeps
            // decaying, so it returns at the loudness it would have had.
            if (inc < kPhaseUnits / 2) {
                sum += o.level * sine(table, o.phase);
                o.phase += static_cast<std::uint32_t>(inc);
            }
            o.level *= o.decay;
        }
        at(static_cast<long>(first) + n) += sum * shape.at(n, table);
        baseStep *= glide;
    }
}

void SynthBuffer::add(const Fm& fm) {
    const float* table = sineTable().data();
    int first = firstSample(fm.start);
    int count = sampleCount(fm.duration);
    if (!m_wrap) count = std::min(count, size() - first);
    if (count <= 0) return;

    Shape shape(fm.env, count, m_rate);
    float level = fm.amp;
    const float levelDecay = decayPerSample(fm.env.decay, 1.0f, m_rate);
    // Converts radians to phase units, 2^32 per 2π, so the modulator can be added straight to the
    // carrier phase.
    float index = fm.index * static_cast<float>(kPhaseUnits / (2.0 * std::numbers::pi));
    const float indexDecay = decayPerSample(fm.indexDecay, 1.0f, m_rate);
    double step = fm.freq / m_rate * kPhaseUnits;
    const double glide = glidePerSample(fm.freq, fm.endFreq, count);
    std::uint32_t carrier = 0;
    std::uint32_t modulator = 0;
    for (int n = 0; n < count; ++n) {
        float mod = sine(table, modulator) * index;
        // The modulation is negative for half of each cycle. Going through a signed 64-bit integer
        // makes it wrap to a backward phase shift; converting a negative float straight to
        // unsigned is undefined.
        float v = sine(table, carrier + static_cast<std::uint32_t>(static_cast<std::int64_t>(mod)));
        at(static_cast<long>(first) + n) += v * level * shape.at(n, table);
        double mstep = step * fm.ratio;
        if (step < kPhaseUnits / 2) carrier += static_cast<std::uint32_t>(step);
        if (mstep < kPhaseUnits / 2) modulator += static_cast<std::uint32_t>(mstep);
        level *= levelDecay;
        index *= indexDecay;
        step *= glide;
    }
}

void SynthBuffer::add(const Noise& noise) {
    const float* table = sineTable().data();
    int first = firstSample(noise.start);
    int count = sampleCount(noise.duration);
    if (!m_wrap) count = std::min(count, size() - first);
    if (count <= 0) return;

    Shape shape(noise.env, count, m_rate);
    float level = noise.amp;
    const float levelDecay = decayPerSample(noise.env.decay, 1.0f, m_rate);
    double cutoff = noise.cutoff;
    const double glide = glidePerSample(noise.cutoff, noise.endCutoff, count);
    // k is the damping, the inverse of q; the floor on q keeps k at 20 or less.
    const float k = 1.0f / std::max(0.05f, noise.q);
    float a1 = 0, a2 = 0, a3 = 0;
    float ic1 = 0, ic2 = 0;
    for (int n = 0; n < count; ++n) {
        if ((n & 31) == 0) { // the filter follows its glide every 32 samples
            // The upper clamp, 9922.5 Hz at 22050 Hz, keeps tan away from its pole at half the
            // sample rate. The first pass has n = 0, so the coefficients are set before they are
            // used.
            double fc = std::clamp(cutoff, 20.0, 0.45 * m_rate);
            float g = static_cast<float>(std::tan(std::numbers::pi * fc / m_rate));
            a1 = 1.0f / (1.0f + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
        }
        float v0 = random(-1.0f, 1.0f);
        // One step of a state-variable filter: v1 is the band-pass and v2 the low-pass output,
        // while ic1 and ic2 carry the state to the next sample. The high-pass is what remains of
        // the input after both are taken away.
        float v3 = v0 - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        float out = noise.mode == FilterMode::LowPass    ? v2
                    : noise.mode == FilterMode::BandPass ? k * v1
                                                         : v0 - k * v1 - v2;
        at(static_cast<long>(first) + n) += out * level * shape.at(n, table);
        level *= levelDecay;
        cutoff *= glide;
    }
}

// Samples are added one for one without resampling, so both buffers need the same rate to keep the
// source's pitch and length.
void SynthBuffer::mix(const SynthBuffer& source, float start, float gain) {
    const long first = firstSample(start);
    long count = source.size();
    if (!m_wrap) count = std::min(count, static_cast<long>(size()) - first);
    for (long i = 0; i < count; ++i) at(first + i) += gain * source.m_data[static_cast<std::size_t>(i)];
}

void SynthBuffer::echo(float delay, float feedback, int taps) {
    long d = std::lround(std::max(0.0f, delay) * m_rate);
    long n = size();
    if (d <= 0 || taps <= 0) return;
    // Taps read this untouched copy, so they don't echo each other. With feedback 0.5 the repeats
    // come at 0.5, 0.25 and 0.125.
    const std::vector<float> dry = m_data;
    float gain = 1.0f;
    for (int t = 1; t <= taps; ++t) {
        gain *= feedback;
        // In a loop of 100 samples with d = 30, the fourth tap shifts by 120 % 100 = 20, so sample
        // 5 takes dry sample 85. Without wrapping, a shift past the end adds nothing.
        const long shift = m_wrap ? (d * t) % n : d * t;
        // samples whose echo source lies before the start take it from the loop's end, if it loops
        for (long i = shift; i < n; ++i) m_data[static_cast<std::size_t>(i)] += gain * dry[static_cast<std::size_t>(i - shift)];
        if (m_wrap)
            for (long i = 0; i < std::min(shift, n); ++i)
                m_data[static_cast<std::size_t>(i)] += gain * dry[static_cast<std::size_t>(i - shift + n)];
    }
}

void SynthBuffer::lowPass(float cutoff) {
    // Share of the gap to the input closed per sample: a 1000 Hz cutoff at 22050 Hz gives about
    // 0.25.
    const float a = 1.0f - static_cast<float>(std::exp(-2.0 * std::numbers::pi * cutoff / m_rate));
    float y = 0.0f;
    if (m_wrap) // settle on the loop's own tail first, so the start joins the end
        for (float x : m_data) y += a * (x - y);
    for (float& x : m_data) {
        y += a * (x - y);
        x = y;
    }
}

std::shared_ptr<engine::AudioClip> SynthBuffer::toClip(std::string name, float peak) const {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = m_rate;
    float loudest = 0.0f;
    for (float x : m_data) loudest = std::max(loudest, std::fabs(x));
    // Quiet mixes are raised as well as loud ones lowered, so stroke levels matter only relative
    // to each other. An all-silent buffer gets scale 0 instead of a division by zero.
    const float scale = loudest > 0.0f ? std::clamp(peak, 0.0f, 1.0f) * 32767.0f / loudest : 0.0f;
    clip->samples.resize(m_data.size());
    for (std::size_t i = 0; i < m_data.size(); ++i)
        clip->samples[i] = static_cast<int16_t>(std::clamp(std::lrint(m_data[i] * scale), -32767L, 32767L));
    return clip;
}

} // namespace synth

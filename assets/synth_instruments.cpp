/*
 * Builds drum hits and pitched notes by filling in one or more strokes and adding them to the
 * caller's buffer at t seconds. The functions keep no state of their own; clipping, wrapping and
 * rendering happen in the buffer. Drums mostly combine noise with short tones, while the notes
 * turn a MIDI number into a frequency and get their timbre from partials or FM. Drums with noise
 * draw on the buffer's random sequence, so reordering them alters the samples.
 */
#include "assets/synth_instruments.hpp"

namespace synth {

void kick(SynthBuffer& b, float t, float amp) {
    // The pitch falls two octaves over the hit, passing 80 Hz at its middle, while the level fades
    // with a 0.11 s time constant.
    b.add(Tone{.start = t, .duration = kKickLength, .freq = 160.0f, .endFreq = 40.0f, .amp = amp,
               .env = {.attack = 0.001f, .decay = 0.11f, .release = 0.04f}});
    b.add(Noise{.start = t, .duration = 0.015f, .amp = amp * 0.25f,
                .env = {.attack = 0.0005f, .decay = 0.004f, .release = 0.004f},
                .mode = FilterMode::HighPass, .cutoff = 2500.0f});
}

void snare(SynthBuffer& b, float t, float amp) {
    // A q below 1 keeps the band wide, so this reads as a rattle rather than a pitch; the short
    // falling tone below supplies the body.
    b.add(Noise{.start = t, .duration = kSnareLength, .amp = amp,
                .env = {.attack = 0.001f, .decay = 0.07f, .release = 0.05f},
                .mode = FilterMode::BandPass, .cutoff = 2200.0f, .q = 0.6f});
    b.add(Tone{.start = t, .duration = 0.12f, .freq = 200.0f, .endFreq = 160.0f, .amp = amp * 0.6f,
               .env = {.attack = 0.001f, .decay = 0.04f, .release = 0.03f}});
}

void clap(SynthBuffer& b, float t, float amp) {
    // Bursts start at 0, 11 and 22 ms and last 20 ms each, so neighbours overlap by 9 ms.
    for (int i = 0; i < 3; ++i)
        b.add(Noise{.start = t + 0.011f * i, .duration = 0.02f, .amp = amp * 0.8f,
                    .env = {.attack = 0.0005f, .decay = 0.006f, .release = 0.004f},
                    .mode = FilterMode::BandPass, .cutoff = 1300.0f, .q = 1.2f});
    // The tail takes over at 33 ms, where a fourth burst would fall, and ends 2 ms before
    // kClapLength. That constant must exceed 0.035 or the tail has no samples and is dropped.
    b.add(Noise{.start = t + 0.033f, .duration = kClapLength - 0.035f, .amp = amp,
                .env = {.attack = 0.001f, .decay = 0.06f, .release = 0.05f},
                .mode = FilterMode::BandPass, .cutoff = 1300.0f, .q = 1.0f});
}

void rim(SynthBuffer& b, float t, float amp) {
    // The high q narrows the noise to a ringing band, unlike the snare's wide one.
    b.add(Noise{.start = t, .duration = kRimLength, .amp = amp,
                .env = {.attack = 0.0005f, .decay = 0.012f, .release = 0.01f},
                .mode = FilterMode::BandPass, .cutoff = 2600.0f, .q = 3.0f});
    b.add(Tone{.start = t, .duration = kRimLength, .freq = 820.0f, .amp = amp * 0.4f,
               .env = {.attack = 0.0005f, .decay = 0.015f, .release = 0.01f}});
}

void hat(SynthBuffer& b, float t, float amp, bool open) {
    // Open and closed differ in both length and decay; changing the length alone would leave the
    // added time almost silent.
    b.add(Noise{.start = t, .duration = open ? kOpenHatLength : kClosedHatLength, .amp = amp,
                .env = {.attack = 0.0005f, .decay = open ? 0.08f : 0.018f, .release = 0.02f},
                .mode = FilterMode::HighPass, .cutoff = 7000.0f});
}

void crash(SynthBuffer& b, float t, float amp) {
    b.add(Noise{.start = t, .duration = kCrashLength, .amp = amp,
                .env = {.attack = 0.001f, .decay = 0.45f, .release = 0.3f},
                .mode = FilterMode::HighPass, .cutoff = 4500.0f});
}

void tom(SynthBuffer& b, float t, float freq, float amp) {
    // Falls to 0.6 of the starting pitch, so 100 Hz ends near 60 Hz.
    b.add(Tone{.start = t, .duration = kTomLength, .freq = freq, .endFreq = freq * 0.6f, .amp = amp,
               .env = {.attack = 0.001f, .decay = 0.12f, .release = 0.05f}});
}

void electricPiano(SynthBuffer& b, float t, float dur, float midi, float amp) {
    // Higher partials fade sooner, mellowing the note as it rings: time constants are 0.8, 0.32
    // and 0.2 s. Tremolo moves the gain between 0.8 and 1.
    b.add(Tone{.start = t, .duration = dur, .freq = noteFrequency(midi), .amp = amp,
               .env = {.attack = 0.003f, .decay = 0.8f, .release = 0.08f, .tremoloRate = 5.0f, .tremoloDepth = 0.2f},
               .partials = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.3f, 2.5f}, {3.0f, 0.1f, 4.0f}}});
}

void softBass(SynthBuffer& b, float t, float dur, float midi, float amp) {
    b.add(Tone{.start = t, .duration = dur, .freq = noteFrequency(midi), .amp = amp,
               .env = {.attack = 0.005f, .decay = 0.7f, .release = 0.05f},
               .partials = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.35f, 1.5f}, {3.0f, 0.1f, 2.0f}}});
}

void sawBass(SynthBuffer& b, float t, float dur, float midi, float amp) {
    // Levels follow roughly 1/n, as in a sawtooth. The fifth partial fades in about 0.1 s against
    // 0.25 s for the first, so the bright edge goes first.
    b.add(Tone{.start = t, .duration = dur, .freq = noteFrequency(midi), .amp = amp,
               .env = {.attack = 0.003f, .decay = 0.25f, .release = 0.03f},
               .partials = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.5f, 1.4f}, {3.0f, 0.33f, 1.8f},
                            {4.0f, 0.25f, 2.2f}, {5.0f, 0.2f, 2.6f}}});
}

void pad(SynthBuffer& b, float t, float dur, float midi, float amp) {
    // Without decay, only the ramps shape the note. They need 1.1 s together; a shorter note never
    // reaches full level, and one of 1 s peaks at about 0.83 of amp.
    b.add(Tone{.start = t, .duration = dur, .freq = noteFrequency(midi), .amp = amp,
               .env = {.attack = 0.5f, .decay = 0.0f, .release = 0.6f},
               .partials = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.15f, 1.0f}}});
}

void bell(SynthBuffer& b, float t, float midi, float amp) {
    // The ratio of 3.5 puts overtones off the harmonic series, giving a metallic ring. The
    // modulation fades faster than the loudness, so the sound settles towards a plain sine.
    b.add(Fm{.start = t, .duration = kBellLength, .freq = noteFrequency(midi), .ratio = 3.5f, .index = 2.2f,
             .indexDecay = 0.25f, .amp = amp, .env = {.attack = 0.001f, .decay = 0.45f, .release = 0.2f}});
}

void pluck(SynthBuffer& b, float t, float dur, float midi, float amp) {
    b.add(Tone{.start = t, .duration = dur, .freq = noteFrequency(midi), .amp = amp,
               .env = {.attack = 0.002f, .decay = 0.22f, .release = 0.04f},
               .partials = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.5f, 1.5f}, {3.0f, 0.3f, 2.0f}, {4.0f, 0.2f, 2.5f}}});
}

void squareLead(SynthBuffer& b, float t, float dur, float midi, float amp) {
    // Only odd partials, near 1/n, give the hollow square-wave colour. The vibrato moves a 440 Hz
    // note by about 2.6 Hz either way and sends the tone through the slower per-sample path.
    b.add(Tone{.start = t, .duration = dur, .freq = noteFrequency(midi), .amp = amp,
               .env = {.attack = 0.01f, .decay = 1.5f, .release = 0.06f},
               .partials = {{1.0f, 1.0f, 1.0f}, {3.0f, 0.33f, 1.0f}, {5.0f, 0.2f, 1.2f}, {7.0f, 0.12f, 1.4f}},
               .vibratoRate = 5.5f, .vibratoDepth = 0.006f});
}

void brassStab(SynthBuffer& b, float t, float dur, float midi, float amp) {
    // The 12 ms attack is the slowest of the decaying notes here, softening the onset.
    b.add(Tone{.start = t, .duration = dur, .freq = noteFrequency(midi), .amp = amp,
               .env = {.attack = 0.012f, .decay = 0.35f, .release = 0.05f},
               .partials = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.6f, 1.2f}, {3.0f, 0.4f, 1.5f}, {4.0f, 0.25f, 1.8f}}});
}

} // namespace synth

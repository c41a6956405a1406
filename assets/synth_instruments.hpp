#pragma once
// The instruments the music and effects are played on: each one adds a single note or hit.
#include "assets/synth_buffer.hpp"

namespace synth {

// Sample rate of every generated sound.
constexpr int kSampleRate = 22050;

// A tempo grid snapped to whole samples, so a loop of whole bars is a whole number of samples.
struct Grid {
    int samplesPerBeat;
    // Seconds at a beat count from the loop start.
    float at(float beats) const { return beats * static_cast<float>(samplesPerBeat) / kSampleRate; }
    static Grid fromBpm(float bpm) { return Grid{static_cast<int>(60.0f * kSampleRate / bpm + 0.5f)}; }
};

// How long each fixed-length hit rings, for callers that keep rendered copies.
constexpr float kKickLength = 0.3f;
constexpr float kSnareLength = 0.25f;
constexpr float kClapLength = 0.24f;
constexpr float kRimLength = 0.05f;
constexpr float kOpenHatLength = 0.25f;
constexpr float kClosedHatLength = 0.06f;
constexpr float kCrashLength = 1.6f;
constexpr float kTomLength = 0.3f;
constexpr float kBellLength = 1.2f;

// Drums
void kick(SynthBuffer& b, float t, float amp);
void snare(SynthBuffer& b, float t, float amp);
void clap(SynthBuffer& b, float t, float amp);
void rim(SynthBuffer& b, float t, float amp);
void hat(SynthBuffer& b, float t, float amp, bool open);
void crash(SynthBuffer& b, float t, float amp);
void tom(SynthBuffer& b, float t, float freq, float amp);
// Pitched voices; midi is a MIDI note number, dur in seconds.
void electricPiano(SynthBuffer& b, float t, float dur, float midi, float amp);
void softBass(SynthBuffer& b, float t, float dur, float midi, float amp);
void sawBass(SynthBuffer& b, float t, float dur, float midi, float amp);
void pad(SynthBuffer& b, float t, float dur, float midi, float amp);
void bell(SynthBuffer& b, float t, float midi, float amp);
void pluck(SynthBuffer& b, float t, float dur, float midi, float amp);
void squareLead(SynthBuffer& b, float t, float dur, float midi, float amp);
void brassStab(SynthBuffer& b, float t, float dur, float midi, float amp);

} // namespace synth

#include "assets/music_synth.hpp"

#include "assets/synth_instruments.hpp"

#include <array>

namespace synth {

namespace {

struct Chord {
    float bass;
    std::array<float, 4> notes;
};

struct MelodyNote {
    float beat; // from the loop start
    float midi;
    float length; // in beats
};

} // namespace

std::shared_ptr<engine::AudioClip> menuMusic() {
    const Grid g = Grid::fromBpm(88.0f);
    const int bars = 4;
    SynthBuffer b(g.at(bars * 4.0f), kSampleRate, 0x6a7a61u, true);
    const std::array<Chord, bars> chords = {{
        {45, {57, 60, 64, 71}}, // Am9
        {38, {53, 57, 60, 64}}, // Dm9
        {41, {55, 57, 60, 64}}, // Fmaj9
        {40, {55, 59, 62, 64}}, // Em7
    }};
    for (int bar = 0; bar < bars; ++bar) {
        const float b0 = bar * 4.0f;
        const Chord& c = chords[bar];
        // electric piano: on the one, a push before three, and a lighter answer
        for (float n : c.notes) {
            electricPiano(b, g.at(b0), g.at(1.4f), n, 0.11f);
            electricPiano(b, g.at(b0 + 1.5f), g.at(0.45f), n, 0.05f);
            electricPiano(b, g.at(b0 + 2.5f), g.at(1.3f), n, 0.08f);
        }
        for (int i = 0; i < 3; ++i) pad(b, g.at(b0), g.at(4.0f), c.notes[i] + 12.0f, 0.035f);
        softBass(b, g.at(b0), g.at(1.4f), c.bass, 0.32f);
        softBass(b, g.at(b0 + 1.75f), g.at(0.4f), c.bass, 0.22f);
        softBass(b, g.at(b0 + 2.5f), g.at(0.8f), c.bass + 7.0f, 0.26f);
        softBass(b, g.at(b0 + 3.5f), g.at(0.4f), c.bass + 12.0f, 0.2f);
        kick(b, g.at(b0), 0.45f);
        kick(b, g.at(b0 + 2.5f), 0.35f);
        if (bar == bars - 1) kick(b, g.at(b0 + 3.75f), 0.25f);
        rim(b, g.at(b0 + 1.0f), 0.16f);
        rim(b, g.at(b0 + 3.0f), 0.16f);
        for (int e = 0; e < 8; ++e) {
            const float swing = (e % 2) ? 0.08f : 0.0f;
            hat(b, g.at(b0 + e * 0.5f + swing), (e % 2) ? 0.05f : 0.035f, false);
        }
    }
    const std::array<MelodyNote, 9> melody = {{
        {2.5f, 76, 0.5f}, {3.0f, 79, 1.0f}, {4.5f, 77, 1.0f}, {6.0f, 76, 1.5f},
        {10.5f, 72, 0.5f}, {11.0f, 74, 1.0f}, {12.5f, 71, 1.0f}, {14.0f, 67, 1.0f}, {15.0f, 69, 1.0f},
    }};
    for (const MelodyNote& m : melody) bell(b, g.at(m.beat), m.midi, 0.07f);
    b.echo(g.at(0.75f), 0.3f, 3);
    b.lowPass(4500.0f);
    return b.toClip("music/menu", 0.8f);
}

std::shared_ptr<engine::AudioClip> rewardMusic() {
    const Grid g = Grid::fromBpm(120.0f);
    const int bars = 4;
    SynthBuffer b(g.at(bars * 4.0f), kSampleRate, 0x7e3a12u, true);
    const std::array<Chord, bars> chords = {{
        {48, {72, 76, 79, 84}}, // C
        {45, {69, 72, 76, 81}}, // Am
        {41, {69, 72, 77, 81}}, // F
        {43, {71, 74, 79, 83}}, // G
    }};
    const std::array<int, 8> arp = {0, 1, 2, 3, 2, 3, 1, 2};
    for (int bar = 0; bar < bars; ++bar) {
        const float b0 = bar * 4.0f;
        const Chord& c = chords[bar];
        for (int e = 0; e < 8; ++e) {
            const float t = b0 + e * 0.5f;
            bell(b, g.at(t), c.notes[arp[e]], e == 0 ? 0.12f : 0.085f);
            softBass(b, g.at(t), g.at(0.45f), c.bass + ((e % 2) ? 12.0f : 0.0f), 0.24f);
        }
        for (int q = 0; q < 4; ++q)
            for (int i = 0; i < 3; ++i) pluck(b, g.at(b0 + q + 0.5f), g.at(0.35f), c.notes[i] - 12.0f, 0.06f);
        kick(b, g.at(b0), 0.5f);
        kick(b, g.at(b0 + 2.0f), 0.5f);
        if (bar % 2 == 1) kick(b, g.at(b0 + 2.5f), 0.35f);
        clap(b, g.at(b0 + 1.0f), 0.3f);
        clap(b, g.at(b0 + 3.0f), 0.3f);
        for (int s = 0; s < 16; ++s) hat(b, g.at(b0 + s * 0.25f), (s % 4 == 2) ? 0.07f : 0.035f, s % 4 == 2);
    }
    // sparkles into the turn of the loop
    bell(b, g.at(15.5f), 96.0f, 0.06f);
    bell(b, g.at(15.75f), 100.0f, 0.05f);
    b.echo(g.at(0.5f), 0.25f, 2);
    return b.toClip("music/reward", 0.8f);
}

std::shared_ptr<engine::AudioClip> battleMusic() {
    const Grid g = Grid::fromBpm(140.0f);
    const int bars = 8;
    SynthBuffer b(g.at(bars * 4.0f), kSampleRate, 0xba771eu, true);
    const std::array<float, bars> roots = {38, 38, 34, 36, 38, 38, 34, 33}; // Dm Dm Bb C | Dm Dm Bb A
    for (int bar = 0; bar < bars; ++bar) {
        const float b0 = bar * 4.0f;
        const float r = roots[bar];
        for (int e = 0; e < 8; ++e) {
            const bool octave = e == 3 || e == 7;
            sawBass(b, g.at(b0 + e * 0.5f), g.at(0.45f), r + (octave ? 12.0f : 0.0f), e % 2 ? 0.2f : 0.26f);
        }
        const bool major = bar == 7; // A major pulls back to D minor at the seam
        const std::array<float, 3> stab = {r + 12.0f, r + 19.0f, r + (major ? 28.0f : 24.0f)};
        for (float n : stab) {
            brassStab(b, g.at(b0), g.at(0.4f), n, 0.07f);
            brassStab(b, g.at(b0 + 1.5f), g.at(0.3f), n, 0.06f);
        }
        for (int q = 0; q < 4; ++q) kick(b, g.at(b0 + q), 0.55f);
        snare(b, g.at(b0 + 1.0f), 0.32f);
        snare(b, g.at(b0 + 3.0f), 0.32f);
        if (bar % 2 == 1) snare(b, g.at(b0 + 3.75f), 0.16f);
        for (int s = 0; s < 16; ++s) hat(b, g.at(b0 + s * 0.25f), (s % 2) ? 0.06f : 0.03f, s % 4 == 2);
    }
    crash(b, 0.0f, 0.18f);
    crash(b, g.at(16.0f), 0.14f);
    // a rising wash into the second half
    b.add(Noise{.start = g.at(12.0f), .duration = g.at(4.0f), .amp = 0.12f, .env = {.attack = 1.5f, .release = 0.05f},
                .mode = FilterMode::BandPass, .cutoff = 400.0f, .endCutoff = 5000.0f, .q = 1.5f});
    const std::array<MelodyNote, 26> lead = {{
        {16.0f, 74, 1.0f}, {17.0f, 77, 0.5f}, {17.5f, 74, 0.5f}, {18.0f, 81, 1.0f}, {19.0f, 79, 0.5f}, {19.5f, 77, 0.5f},
        {20.0f, 76, 0.5f}, {20.5f, 77, 0.5f}, {21.0f, 76, 0.5f}, {21.5f, 72, 0.5f}, {22.0f, 74, 2.0f},
        {24.0f, 77, 1.0f}, {25.0f, 74, 0.5f}, {25.5f, 77, 0.5f}, {26.0f, 82, 1.0f}, {27.0f, 81, 0.5f}, {27.5f, 77, 0.5f},
        {28.0f, 76, 1.0f}, {29.0f, 73, 0.5f}, {29.5f, 76, 0.5f}, {30.0f, 81, 0.5f}, {30.5f, 79, 0.5f},
        {31.0f, 76, 0.25f}, {31.25f, 73, 0.25f}, {31.5f, 69, 0.25f}, {31.75f, 73, 0.25f},
    }};
    for (const MelodyNote& m : lead) squareLead(b, g.at(m.beat), g.at(m.length * 0.95f), m.midi, 0.09f);
    const std::array<float, 4> fill = {210.0f, 175.0f, 145.0f, 120.0f};
    for (int i = 0; i < 4; ++i) tom(b, g.at(31.0f + i * 0.25f), fill[i], 0.3f);
    b.echo(g.at(0.75f), 0.2f, 2);
    return b.toClip("music/battle", 0.8f);
}

} // namespace synth

/*
 * Builds each loop as a score in code: a Grid turns beats into seconds at the loop's tempo, and a
 * Band stamps notes into one SynthBuffer sized to a whole number of four-beat bars. The bar loops
 * place the accompaniment, and tables of beats hold the melodies. Echo runs once the notes are in,
 * so that it repeats the whole mix, and toClip comes last. The buffers pass true as their last
 * argument, where the stamps pass false, because a tail running past the final bar has to come
 * back in at the start.
 */
#include "assets/music_synth.hpp"

#include "assets/note_stamps.hpp"
#include "assets/synth_instruments.hpp"

#include <array>

namespace synth {

namespace {

// Pitches are MIDI numbers, so adding 12 moves a note up an octave and 7 a fifth. The order of the
// notes matters: the loops pick some of them by index.
struct Chord {
    float bass;
    std::array<float, 4> notes;
};

// Beats count through the whole loop, not within a bar: 10.5 is the third bar's beat 2.5. A note
// ending after the last bar would run over the seam.
struct MelodyNote {
    float beat; // from the loop start
    float midi;
    float length; // in beats
};

// The instruments, each note drawn once and stamped wherever it recurs.
class Band {
public:
    // The stamps keep a reference to the target, so the buffer must outlive the Band; each loop
    // declares the buffer first for that reason.
    explicit Band(SynthBuffer& target) : m_stamps(target) {}
    void kick(float t, float amp) { drum("kick", kKickLength, t, amp, [](SynthBuffer& s) { synth::kick(s, 0, 1); }); }
    void snare(float t, float amp) { drum("snare", kSnareLength, t, amp, [](SynthBuffer& s) { synth::snare(s, 0, 1); }); }
    void clap(float t, float amp) { drum("clap", kClapLength, t, amp, [](SynthBuffer& s) { synth::clap(s, 0, 1); }); }
    void rim(float t, float amp) { drum("rim", kRimLength, t, amp, [](SynthBuffer& s) { synth::rim(s, 0, 1); }); }
    // Open and closed hats need separate names as well as lengths, since the stamp key knows
    // nothing of the open flag.
    void hat(float t, float amp, bool open) {
        drum(open ? "open hat" : "hat", open ? kOpenHatLength : kClosedHatLength, t, amp,
             [open](SynthBuffer& s) { synth::hat(s, 0, 1, open); });
    }
    void crash(float t, float amp) { drum("crash", kCrashLength, t, amp, [](SynthBuffer& s) { synth::crash(s, 0, 1); }); }
    // The frequency goes where other instruments put their MIDI number. It only has to tell one
    // tom from another, and the key rounds it to hundredths.
    void tom(float t, float freq, float amp) {
        m_stamps.play("tom", freq, kTomLength, t, amp, [freq](SynthBuffer& s) { synth::tom(s, 0, freq, 1); });
    }
    void bell(float t, float midi, float amp) {
        m_stamps.play("bell", midi, kBellLength, t, amp, [midi](SynthBuffer& s) { synth::bell(s, 0, midi, 1); });
    }
    using Voice = void (*)(SynthBuffer&, float, float, float, float);
    // Duration is part of the key, so a pitch held for two different lengths makes two stamps,
    // while the same note at another level reuses one. The voice therefore draws at time 0 and
    // level 1, and t and amp apply only when mixing. Capturing by reference works because play
    // runs the lambda before it returns and does not keep it.
    void note(const char* kind, Voice voice, float t, float dur, float midi, float amp) {
        m_stamps.play(kind, midi, dur, t, amp, [&](SynthBuffer& s) { voice(s, 0, dur, midi, 1); });
    }
    void electricPiano(float t, float dur, float midi, float amp) { note("piano", &synth::electricPiano, t, dur, midi, amp); }
    void softBass(float t, float dur, float midi, float amp) { note("soft bass", &synth::softBass, t, dur, midi, amp); }
    void sawBass(float t, float dur, float midi, float amp) { note("saw bass", &synth::sawBass, t, dur, midi, amp); }
    void pad(float t, float dur, float midi, float amp) { note("pad", &synth::pad, t, dur, midi, amp); }
    void pluck(float t, float dur, float midi, float amp) { note("pluck", &synth::pluck, t, dur, midi, amp); }
    void squareLead(float t, float dur, float midi, float amp) { note("lead", &synth::squareLead, t, dur, midi, amp); }
    void brassStab(float t, float dur, float midi, float amp) { note("stab", &synth::brassStab, t, dur, midi, amp); }

private:
    // Drums have no pitch, so the key's pitch is a constant 0 and the kind and length alone tell
    // them apart.
    template <class Draw>
    void drum(const char* kind, float length, float t, float amp, Draw draw) {
        m_stamps.play(kind, 0.0f, length, t, amp, draw);
    }
    NoteStamps m_stamps;
};

} // namespace

std::shared_ptr<engine::AudioClip> menuMusic() {
    const Grid g = Grid::fromBpm(88.0f);
    const int bars = 4;
    // Sixteen beats at 88 BPM last 16 * 60 / 88, about 10.91 seconds.
    SynthBuffer b(g.at(bars * 4.0f), kSampleRate, 0x6a7a61u, true);
    Band band(b);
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
            // The first and third strokes share a length, so they share a stamp and differ only in
            // level; the short middle one needs its own.
            band.electricPiano(g.at(b0), g.at(1.1f), n, 0.11f);
            band.electricPiano(g.at(b0 + 1.5f), g.at(0.4f), n, 0.05f);
            band.electricPiano(g.at(b0 + 2.5f), g.at(1.1f), n, 0.08f);
        }
        // Only the two middle notes, an octave up and held for the whole bar: 60 and 64 become 72
        // and 76 in the first.
        for (int i = 1; i < 3; ++i) band.pad(g.at(b0), g.at(4.0f), c.notes[i] + 12.0f, 0.045f);
        // The bass walks root, root, fifth, octave: 45, 45, 52, 57 in the first bar.
        band.softBass(g.at(b0), g.at(1.4f), c.bass, 0.32f);
        band.softBass(g.at(b0 + 1.75f), g.at(0.4f), c.bass, 0.22f);
        band.softBass(g.at(b0 + 2.5f), g.at(0.8f), c.bass + 7.0f, 0.26f);
        band.softBass(g.at(b0 + 3.5f), g.at(0.4f), c.bass + 12.0f, 0.2f);
        band.kick(g.at(b0), 0.45f);
        band.kick(g.at(b0 + 2.5f), 0.35f);
        // An extra kick at beat 15.75, a quarter beat before the loop starts over.
        if (bar == bars - 1) band.kick(g.at(b0 + 3.75f), 0.25f);
        band.rim(g.at(b0 + 1.0f), 0.16f);
        band.rim(g.at(b0 + 3.0f), 0.16f);
        for (int e = 0; e < 8; ++e) {
            // Off-beat hats come 0.08 of a beat late, about 55 ms at this tempo, and a little
            // louder, which gives the shuffle.
            const float swing = (e % 2) ? 0.08f : 0.0f;
            band.hat(g.at(b0 + e * 0.5f + swing), (e % 2) ? 0.05f : 0.035f, false);
        }
    }
    const std::array<MelodyNote, 9> melody = {{
        {2.5f, 76, 0.5f}, {3.0f, 79, 1.0f}, {4.5f, 77, 1.0f}, {6.0f, 76, 1.5f},
        {10.5f, 72, 0.5f}, {11.0f, 74, 1.0f}, {12.5f, 71, 1.0f}, {14.0f, 67, 1.0f}, {15.0f, 69, 1.0f},
    }};
    for (const MelodyNote& m : melody) band.bell(g.at(m.beat), m.midi, 0.07f);
    b.echo(g.at(0.75f), 0.32f, 2);
    return b.toClip("music/menu", 0.8f);
}

std::shared_ptr<engine::AudioClip> rewardMusic() {
    const Grid g = Grid::fromBpm(120.0f);
    const int bars = 4;
    SynthBuffer b(g.at(bars * 4.0f), kSampleRate, 0x7e3a12u, true);
    Band band(b);
    const std::array<Chord, bars> chords = {{
        {48, {72, 76, 79, 84}}, // C
        {45, {69, 72, 76, 81}}, // Am
        {41, {69, 72, 77, 81}}, // F
        {43, {71, 74, 79, 83}}, // G
    }};
    // Indices into Chord::notes, so each must stay below 4. Over the C chord they give 72, 76, 79,
    // 84, 79, 84, 76, 79.
    const std::array<int, 8> arp = {0, 1, 2, 3, 2, 3, 1, 2};
    for (int bar = 0; bar < bars; ++bar) {
        const float b0 = bar * 4.0f;
        const Chord& c = chords[bar];
        for (int e = 0; e < 8; ++e) {
            const float t = b0 + e * 0.5f;
            band.bell(g.at(t), c.notes[arp[e]], e == 0 ? 0.12f : 0.085f);
            // The bass bounces between root and octave on every half beat, 48 and 60 in the first
            // bar; 0.45 of a beat leaves a small gap before the next note.
            band.softBass(g.at(t), g.at(0.45f), c.bass + ((e % 2) ? 12.0f : 0.0f), 0.24f);
        }
        // Off-beat chords from the lower three notes, an octave down so that they sit under the
        // bells.
        for (int q = 0; q < 4; ++q)
            for (int i = 0; i < 3; ++i) band.pluck(g.at(b0 + q + 0.5f), g.at(0.35f), c.notes[i] - 12.0f, 0.06f);
        band.kick(g.at(b0), 0.5f);
        band.kick(g.at(b0 + 2.0f), 0.5f);
        if (bar % 2 == 1) band.kick(g.at(b0 + 2.5f), 0.35f);
        band.clap(g.at(b0 + 1.0f), 0.3f);
        band.clap(g.at(b0 + 3.0f), 0.3f);
        // Sixteenth hats, opening on s = 2, 6, 10 and 14, which are the off-beats 0.5, 1.5, 2.5
        // and 3.5.
        for (int s = 0; s < 16; ++s) band.hat(g.at(b0 + s * 0.25f), (s % 4 == 2) ? 0.07f : 0.035f, s % 4 == 2);
    }
    // sparkles into the turn of the loop
    band.bell(g.at(15.5f), 96.0f, 0.06f);
    band.bell(g.at(15.75f), 100.0f, 0.05f);
    b.echo(g.at(0.5f), 0.25f, 2);
    return b.toClip("music/reward", 0.8f);
}

std::shared_ptr<engine::AudioClip> battleMusic() {
    const Grid g = Grid::fromBpm(140.0f);
    const int bars = 8;
    SynthBuffer b(g.at(bars * 4.0f), kSampleRate, 0xba771eu, true);
    Band band(b);
    const std::array<float, bars> roots = {38, 38, 34, 36, 38, 38, 34, 33}; // Dm Dm Bb C | Dm Dm Bb A
    for (int bar = 0; bar < bars; ++bar) {
        const float b0 = bar * 4.0f;
        const float r = roots[bar];
        for (int e = 0; e < 8; ++e) {
            // The octave jumps fall on beats 1.5 and 3.5 of the bar.
            const bool octave = e == 3 || e == 7;
            band.sawBass(g.at(b0 + e * 0.5f), g.at(0.45f), r + (octave ? 12.0f : 0.0f), e % 2 ? 0.2f : 0.26f);
        }
        const bool major = bar == 7; // A major pulls back to D minor at the seam
        // Root, fifth and octave have no third, so the same shape serves minor and major bars. The
        // last bar swaps the octave for a major third: 33 gives 45, 52 and 61, and that C sharp
        // leads up to the D at the loop's start.
        const std::array<float, 3> stab = {r + 12.0f, r + 19.0f, r + (major ? 28.0f : 24.0f)};
        for (float n : stab) {
            band.brassStab(g.at(b0), g.at(0.4f), n, 0.07f);
            band.brassStab(g.at(b0 + 1.5f), g.at(0.3f), n, 0.06f);
        }
        for (int q = 0; q < 4; ++q) band.kick(g.at(b0 + q), 0.55f);
        band.snare(g.at(b0 + 1.0f), 0.32f);
        band.snare(g.at(b0 + 3.0f), 0.32f);
        if (bar % 2 == 1) band.snare(g.at(b0 + 3.75f), 0.16f);
        for (int s = 0; s < 16; ++s) band.hat(g.at(b0 + s * 0.25f), (s % 2) ? 0.06f : 0.03f, s % 4 == 2);
    }
    band.crash(0.0f, 0.18f);
    // Beat 16 opens the second half, where the lead comes in.
    band.crash(g.at(16.0f), 0.14f);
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
    // Notes sound for 95% of their written length, so that repeated or adjoining ones are heard as
    // separate strokes.
    for (const MelodyNote& m : lead) band.squareLead(g.at(m.beat), g.at(m.length * 0.95f), m.midi, 0.09f);
    const std::array<float, 4> fill = {210.0f, 175.0f, 145.0f, 120.0f};
    // Four falling toms on the last beat, a quarter beat apart, under the lead's final run.
    for (int i = 0; i < 4; ++i) band.tom(g.at(31.0f + i * 0.25f), fill[i], 0.3f);
    b.echo(g.at(0.75f), 0.2f, 2);
    return b.toClip("music/battle", 0.8f);
}

} // namespace synth

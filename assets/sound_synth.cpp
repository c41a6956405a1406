/*
 * Turns a path such as "sfx/guns/2" into a clip by running the recipe listed for it, and keeps the
 * result so that the work need not be repeated. keptClip looks in a map in memory first, then, if
 * given a BuildCache, among bytes stored under a key made from the running program and the path,
 * and draws only when both miss. synthesizeClip bypasses both and draws anew on each call. The
 * recipes share one shape: a buffer with its own length and seed, tones and noise added at times
 * in seconds, any filter or echo over the sum, and toClip last.
 */
#include "assets/sound_synth.hpp"

#include "assets/music_synth.hpp"
#include "assets/synth_instruments.hpp"

#include "platform/build_cache.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

using namespace synth;

namespace {

using Recipe = std::shared_ptr<engine::AudioClip> (*)();

// ---- engine loops: one second, every part periodic in whole hertz, noise cross-faded over the seam

std::shared_ptr<engine::AudioClip> tankEngine() {
    // One second long, so a part repeats exactly at the seam when its frequency and its tremolo
    // rate are whole numbers of hertz. A 32.5 Hz tone would end half a cycle out and click.
    SynthBuffer b(1.0f, kSampleRate, 0x7a4b01u, true);
    // diesel firing pulses at 32 Hz: a rich stack of harmonics, throbbing with the cylinders
    std::vector<Partial> pulses;
    // Level of each harmonic, lowest first: k = 0 is 32 Hz and k = 9 is 320 Hz. The loop below
    // runs to the same count of 10.
    const std::array<float, 10> levels = {1.0f, 0.8f, 0.65f, 0.5f, 0.45f, 0.3f, 0.22f, 0.15f, 0.1f, 0.07f};
    for (int k = 0; k < 10; ++k) pulses.push_back({static_cast<float>(k + 1), levels[k], 1.0f});
    // Attack and release are zero because any fade would be heard as a dip once per loop. The 8 Hz
    // tremolo swells once every four pulses.
    b.add(Tone{.start = 0.0f, .duration = 1.0f, .freq = 32.0f, .amp = 0.35f,
               .env = {.attack = 0.0f, .release = 0.0f, .tremoloRate = 8.0f, .tremoloDepth = 0.35f},
               .partials = pulses});
    // rumble and track clatter
    b.add(Noise{.start = 0.0f, .duration = 1.1f, .amp = 0.9f, .env = {.attack = 0.1f, .release = 0.1f},
                .mode = FilterMode::LowPass, .cutoff = 180.0f});
    // The 16 Hz tremolo also fits the second a whole number of times, so the wrapped tail beats in
    // step with the start it overlaps.
    b.add(Noise{.start = 0.0f, .duration = 1.1f, .amp = 0.12f,
                .env = {.attack = 0.1f, .release = 0.1f, .tremoloRate = 16.0f, .tremoloDepth = 0.8f},
                .mode = FilterMode::BandPass, .cutoff = 1100.0f, .q = 1.5f});
    // Comes after the sources because it filters what is already in the buffer, pulses and clatter
    // together.
    b.lowPass(2500.0f);
    return b.toClip("sfx/tank", 0.8f);
}

std::shared_ptr<engine::AudioClip> hoverEngine() {
    // The same seam rules hold here: tones, tremolo and vibrato use whole hertz without fades, and
    // the noise overlaps itself by 0.1 seconds.
    SynthBuffer b(1.0f, kSampleRate, 0x40fe12u, true);
    // turbine whine with a low fan hum beneath it
    b.add(Tone{.start = 0.0f, .duration = 1.0f, .freq = 180.0f, .amp = 0.25f,
               .env = {.attack = 0.0f, .release = 0.0f, .tremoloRate = 3.0f, .tremoloDepth = 0.2f},
               .partials = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.45f, 1.0f}, {3.0f, 0.2f, 1.0f}, {6.0f, 0.12f, 1.0f}},
               .vibratoRate = 2.0f, .vibratoDepth = 0.004f});
    b.add(Tone{.start = 0.0f, .duration = 1.0f, .freq = 60.0f, .amp = 0.25f, .env = {.attack = 0.0f, .release = 0.0f}});
    // rushing air, swelling as the body bobs
    b.add(Noise{.start = 0.0f, .duration = 1.1f, .amp = 0.7f,
                .env = {.attack = 0.1f, .release = 0.1f, .tremoloRate = 4.0f, .tremoloDepth = 0.35f},
                .mode = FilterMode::BandPass, .cutoff = 650.0f, .q = 0.8f});
    return b.toClip("sfx/hover", 0.8f);
}

// ---- effects

std::shared_ptr<engine::AudioClip> shield() {
    SynthBuffer b(1.0f, kSampleRate, 0x5e1d01u, false);
    // Shared by both sweeps, so they swell and pulse together.
    const Envelope env{.attack = 0.04f, .release = 0.45f, .tremoloRate = 16.0f, .tremoloDepth = 0.5f};
    const std::vector<Partial> glass = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.4f, 1.0f}, {3.0f, 0.2f, 1.0f}};
    b.add(Tone{.start = 0.0f, .duration = 0.9f, .freq = 220.0f, .endFreq = 880.0f, .amp = 0.3f, .env = env,
               .partials = glass, .vibratoRate = 12.0f, .vibratoDepth = 0.02f});
    // Starts about a fifth above the first sweep and also climbs two octaves. Its vibrato runs at
    // 9 Hz against 12, so the two drift against each other instead of sounding like one tone.
    b.add(Tone{.start = 0.0f, .duration = 0.9f, .freq = 331.0f, .endFreq = 1320.0f, .amp = 0.2f, .env = env,
               .partials = glass, .vibratoRate = 9.0f, .vibratoDepth = 0.02f});
    // The filter opens from 1000 to 5000 Hz over the same 0.9 seconds as the sweeps rise.
    b.add(Noise{.start = 0.0f, .duration = 0.9f, .amp = 0.15f, .env = {.attack = 0.1f, .release = 0.5f},
                .mode = FilterMode::BandPass, .cutoff = 1000.0f, .endCutoff = 5000.0f, .q = 2.0f});
    return b.toClip("sfx/shield", 0.85f);
}

std::shared_ptr<engine::AudioClip> targetted() {
    SynthBuffer b(0.25f, kSampleRate, 0x7a2601u, false);
    // Odd harmonics only, at falling levels, which gives a hollow square-like beep: 1400, 4200 and
    // 7000 Hz for the first one.
    const std::vector<Partial> square = {{1.0f, 1.0f, 1.0f}, {3.0f, 0.3f, 1.0f}, {5.0f, 0.15f, 1.0f}};
    b.add(Tone{.start = 0.0f, .duration = 0.07f, .freq = 1400.0f, .amp = 0.4f,
               .env = {.attack = 0.002f, .release = 0.01f}, .partials = square});
    // Starts 0.04 seconds after the first beep ends; without that gap the two would run into one.
    b.add(Tone{.start = 0.11f, .duration = 0.09f, .freq = 1870.0f, .amp = 0.4f,
               .env = {.attack = 0.002f, .release = 0.02f}, .partials = square});
    return b.toClip("sfx/targetted", 0.85f);
}

// Six guns, from a light cannon to a rail gun. The shared body: a falling thump and a noise blast.
void blast(SynthBuffer& b, float thumpFrom, float thumpTo, float thumpDecay, float noiseFrom, float noiseTo,
           float noiseDecay, float noiseAmp) {
    b.add(Tone{.start = 0.0f, .duration = thumpDecay * 5.0f, .freq = thumpFrom, .endFreq = thumpTo, .amp = 0.8f,
               .env = {.attack = 0.001f, .decay = thumpDecay, .release = 0.05f}});
    b.add(Noise{.start = 0.0f, .duration = noiseDecay * 6.0f, .amp = noiseAmp,
                .env = {.attack = 0.001f, .decay = noiseDecay, .release = 0.05f},
                .mode = FilterMode::LowPass, .cutoff = noiseFrom, .endCutoff = noiseTo});
}

// Each case sizes its buffer to the gun and returns its own clip. Numbers other than 1 to 5 fall
// to the rail gun, so the function returns a clip for any argument.
std::shared_ptr<engine::AudioClip> gun(int which) {
    switch (which) {
    case 1: { // light cannon
        SynthBuffer b(0.7f, kSampleRate, 0x600001u, false);
        blast(b, 180.0f, 55.0f, 0.1f, 5000.0f, 400.0f, 0.1f, 1.0f);
        // A very short high-passed burst on top of the body gives the shot its sharp edge.
        b.add(Noise{.start = 0.0f, .duration = 0.05f, .amp = 0.5f, .env = {.attack = 0.0005f, .decay = 0.012f},
                    .mode = FilterMode::HighPass, .cutoff = 2500.0f});
        return b.toClip("sfx/guns/1", 0.9f);
    }
    case 2: { // heavy cannon, with a slap back from the walls
        SynthBuffer b(1.4f, kSampleRate, 0x600002u, false);
        blast(b, 120.0f, 32.0f, 0.22f, 3000.0f, 180.0f, 0.25f, 1.2f);
        // Applied after blast, since it repeats only what the buffer already holds.
        b.echo(0.09f, 0.35f, 2);
        return b.toClip("sfx/guns/2", 0.9f);
    }
    case 3: { // autocannon: short crack with a metallic ping
        SynthBuffer b(0.35f, kSampleRate, 0x600003u, false);
        blast(b, 320.0f, 90.0f, 0.04f, 6000.0f, 1200.0f, 0.04f, 0.9f);
        // The second partial lies at 3552 Hz, not a whole multiple of 2400, and dies faster; that
        // makes it ring like metal rather than sound a note.
        b.add(Tone{.start = 0.0f, .duration = 0.3f, .freq = 2400.0f, .amp = 0.15f,
                   .env = {.attack = 0.0005f, .decay = 0.05f, .release = 0.05f},
                   .partials = {{1.0f, 1.0f, 1.0f}, {1.48f, 0.6f, 1.3f}}});
        return b.toClip("sfx/guns/3", 0.9f);
    }
    case 4: { // laser blaster: a falling zap
        SynthBuffer b(0.4f, kSampleRate, 0x600004u, false);
        b.add(Tone{.start = 0.0f, .duration = 0.35f, .freq = 2200.0f, .endFreq = 180.0f, .amp = 0.6f,
                   .env = {.attack = 0.001f, .decay = 0.12f, .release = 0.05f},
                   .partials = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.4f, 1.0f}, {3.0f, 0.2f, 1.0f}}});
        b.add(Fm{.start = 0.0f, .duration = 0.2f, .freq = 1200.0f, .endFreq = 300.0f, .ratio = 0.5f, .index = 4.0f,
                 .indexDecay = 0.05f, .amp = 0.3f, .env = {.attack = 0.001f, .decay = 0.06f, .release = 0.03f}});
        return b.toClip("sfx/guns/4", 0.9f);
    }
    case 5: { // plasma thrower: a buzzing FM burst
        SynthBuffer b(0.6f, kSampleRate, 0x600005u, false);
        b.add(Fm{.start = 0.0f, .duration = 0.55f, .freq = 600.0f, .endFreq = 150.0f, .ratio = 1.5f, .index = 6.0f,
                 .indexDecay = 0.2f, .amp = 0.6f, .env = {.attack = 0.002f, .decay = 0.15f, .release = 0.08f}});
        b.add(Noise{.start = 0.0f, .duration = 0.4f, .amp = 0.6f, .env = {.attack = 0.001f, .decay = 0.08f},
                    .mode = FilterMode::BandPass, .cutoff = 800.0f, .q = 1.0f});
        b.add(Tone{.start = 0.0f, .duration = 0.3f, .freq = 110.0f, .endFreq = 50.0f, .amp = 0.5f,
                   .env = {.attack = 0.001f, .decay = 0.08f, .release = 0.05f}});
        return b.toClip("sfx/guns/5", 0.9f);
    }
    default: { // rail gun: a short charge, a crack and a ringing barrel
        SynthBuffer b(0.9f, kSampleRate, 0x600006u, false);
        // The charge climbs three octaves, from 300 to 2400 Hz, and ends at 0.15 seconds, the
        // moment at which the crack, the ring and the thump below all start. Changing its length
        // means moving those three starts too.
        b.add(Tone{.start = 0.0f, .duration = 0.15f, .freq = 300.0f, .endFreq = 2400.0f, .amp = 0.15f,
                   .env = {.attack = 0.1f, .release = 0.01f}});
        b.add(Noise{.start = 0.15f, .duration = 0.1f, .amp = 0.8f, .env = {.attack = 0.0005f, .decay = 0.02f},
                    .mode = FilterMode::HighPass, .cutoff = 3000.0f});
        b.add(Tone{.start = 0.15f, .duration = 0.7f, .freq = 1500.0f, .endFreq = 60.0f, .amp = 0.5f,
                   .env = {.attack = 0.0005f, .decay = 0.15f, .release = 0.1f},
                   .partials = {{1.0f, 1.0f, 1.0f}, {2.76f, 0.5f, 1.5f}, {5.4f, 0.3f, 2.0f}}});
        b.add(Tone{.start = 0.15f, .duration = 0.5f, .freq = 90.0f, .endFreq = 40.0f, .amp = 0.6f,
                   .env = {.attack = 0.001f, .decay = 0.12f, .release = 0.05f}});
        return b.toClip("sfx/guns/6", 0.9f);
    }
    }
}

// A Recipe is a plain function pointer without arguments, so each gun number needs a named
// function for the table.
std::shared_ptr<engine::AudioClip> gun1() { return gun(1); }
std::shared_ptr<engine::AudioClip> gun2() { return gun(2); }
std::shared_ptr<engine::AudioClip> gun3() { return gun(3); }
std::shared_ptr<engine::AudioClip> gun4() { return gun(4); }
std::shared_ptr<engine::AudioClip> gun5() { return gun(5); }
std::shared_ptr<engine::AudioClip> gun6() { return gun(6); }

std::shared_ptr<engine::AudioClip> metalStomp() {
    SynthBuffer b(0.5f, kSampleRate, 0x570301u, false);
    b.add(Tone{.start = 0.0f, .duration = 0.3f, .freq = 110.0f, .endFreq = 50.0f, .amp = 0.7f,
               .env = {.attack = 0.001f, .decay = 0.07f, .release = 0.05f}});
    // struck steel: inharmonic partials, the high ones dying first
    b.add(Tone{.start = 0.0f, .duration = 0.5f, .freq = 220.0f, .amp = 0.3f,
               .env = {.attack = 0.0005f, .decay = 0.14f, .release = 0.05f},
               .partials = {{1.0f, 1.0f, 1.0f}, {2.41f, 0.8f, 1.4f}, {3.93f, 0.6f, 1.8f}, {5.87f, 0.4f, 2.3f},
                            {8.1f, 0.3f, 3.0f}}});
    b.add(Noise{.start = 0.0f, .duration = 0.06f, .amp = 0.5f, .env = {.attack = 0.0005f, .decay = 0.015f},
                .mode = FilterMode::BandPass, .cutoff = 2500.0f, .q = 1.5f});
    return b.toClip("sfx/metal_stomp", 0.9f);
}

std::shared_ptr<engine::AudioClip> buy() {
    SynthBuffer b(0.9f, kSampleRate, 0xb07202u, false);
    // Two bells a fifth apart, the second struck while the first still rings. They are drawn
    // straight into the buffer, as nothing here recurs often enough to need stamps.
    bell(b, 0.0f, 88.0f, 0.5f);  // E6
    bell(b, 0.09f, 95.0f, 0.5f); // B6
    b.add(Noise{.start = 0.0f, .duration = 0.3f, .amp = 0.08f, .env = {.attack = 0.001f, .decay = 0.06f},
                .mode = FilterMode::HighPass, .cutoff = 6000.0f});
    return b.toClip("sfx/buy2", 0.85f);
}

std::shared_ptr<engine::AudioClip> clickReload() {
    SynthBuffer b(0.12f, kSampleRate, 0xc11c01u, false);
    // Two identical clicks 0.05 seconds apart; each lasts 0.03, so there is silence between them.
    for (float t : {0.0f, 0.05f}) {
        b.add(Noise{.start = t, .duration = 0.03f, .amp = 0.8f, .env = {.attack = 0.0003f, .decay = 0.005f},
                    .mode = FilterMode::BandPass, .cutoff = 3000.0f, .q = 4.0f});
        b.add(Tone{.start = t, .duration = 0.03f, .freq = 1800.0f, .amp = 0.2f,
                   .env = {.attack = 0.0003f, .decay = 0.008f, .release = 0.005f}});
    }
    return b.toClip("sfx/click_reload", 0.8f);
}

std::shared_ptr<engine::AudioClip> clickSpecial() {
    SynthBuffer b(0.15f, kSampleRate, 0xc11c02u, false);
    const std::vector<Partial> square = {{1.0f, 1.0f, 1.0f}, {3.0f, 0.3f, 1.0f}};
    b.add(Tone{.start = 0.0f, .duration = 0.035f, .freq = 2000.0f, .amp = 0.4f,
               .env = {.attack = 0.001f, .decay = 0.02f, .release = 0.008f}, .partials = square});
    // Higher than the first beep and after a gap of 0.015 seconds, so the pair reads as a rising
    // double click.
    b.add(Tone{.start = 0.05f, .duration = 0.05f, .freq = 2600.0f, .amp = 0.4f,
               .env = {.attack = 0.001f, .decay = 0.025f, .release = 0.01f}, .partials = square});
    return b.toClip("sfx/click_special", 0.8f);
}

std::shared_ptr<engine::AudioClip> explosion() {
    SynthBuffer b(2.2f, kSampleRate, 0xe8901eu, false);
    b.add(Tone{.start = 0.0f, .duration = 1.2f, .freq = 90.0f, .endFreq = 28.0f, .amp = 1.0f,
               .env = {.attack = 0.002f, .decay = 0.35f, .release = 0.2f}});
    b.add(Noise{.start = 0.0f, .duration = 2.1f, .amp = 1.4f, .env = {.attack = 0.002f, .decay = 0.5f, .release = 0.4f},
                .mode = FilterMode::LowPass, .cutoff = 3500.0f, .endCutoff = 120.0f});
    // debris crackling as it falls
    for (int i = 0; i < 14; ++i) {
        // Drawn first because the level below depends on it. The factor 1.3 - t falls from 1.22
        // for the earliest crackle to 0.1 for the latest, and stays positive only while t is below
        // 1.3; raising the upper limit past that would flip the sign.
        float t = b.random(0.08f, 1.2f);
        b.add(Noise{.start = t, .duration = 0.05f, .amp = b.random(0.1f, 0.3f) * (1.3f - t),
                    .env = {.attack = 0.0005f, .decay = 0.01f}, .mode = FilterMode::BandPass,
                    .cutoff = b.random(800.0f, 3000.0f), .q = 2.0f});
    }
    // Comes after the debris so that the crackles are repeated along with the blast.
    b.echo(0.12f, 0.3f, 2);
    return b.toClip("sfx/explosion", 0.9f);
}

std::shared_ptr<engine::AudioClip> laserBeam() {
    // one second of charging, four seconds of beam, then it dies away
    SynthBuffer b(5.3f, kSampleRate, 0x1a5e01u, false);
    // Runs 0.05 seconds into the beam, fading out while the beam fades in, so there is no hole at
    // the one second mark.
    b.add(Tone{.start = 0.0f, .duration = 1.05f, .freq = 200.0f, .endFreq = 1200.0f, .amp = 0.25f,
               .env = {.attack = 0.8f, .release = 0.05f, .tremoloRate = 12.0f, .tremoloDepth = 0.4f},
               .partials = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.3f, 1.0f}}});
    std::vector<Partial> saw;
    // Harmonics at levels 1, 1/2, 1/3 and so on approximate a sawtooth. Stopping at the seventh
    // keeps the highest of them at 770 Hz.
    for (int k = 1; k <= 7; ++k) saw.push_back({static_cast<float>(k), 1.0f / k, 1.0f});
    // The start of 1.0 and length of 4.3 fill the buffer to 5.3 seconds, and the 0.3 second
    // release begins at 5.0, after exactly four seconds of beam. The two layers below use the same
    // span so that all die away together.
    b.add(Tone{.start = 1.0f, .duration = 4.3f, .freq = 110.0f, .amp = 0.3f,
               .env = {.attack = 0.02f, .release = 0.3f, .tremoloRate = 30.0f, .tremoloDepth = 0.3f},
               .partials = saw, .vibratoRate = 6.0f, .vibratoDepth = 0.01f});
    // A thin whistle four octaves above the beam. Its vibrato is 7 Hz against 6, which keeps it
    // from moving in lockstep with the beam.
    b.add(Tone{.start = 1.0f, .duration = 4.3f, .freq = 1760.0f, .amp = 0.08f, .env = {.attack = 0.02f, .release = 0.3f},
               .vibratoRate = 7.0f, .vibratoDepth = 0.01f});
    b.add(Noise{.start = 1.0f, .duration = 4.3f, .amp = 0.25f, .env = {.attack = 0.02f, .release = 0.3f},
                .mode = FilterMode::BandPass, .cutoff = 2500.0f, .q = 1.0f});
    return b.toClip("sfx/laser", 0.85f);
}

std::shared_ptr<engine::AudioClip> respawn() {
    SynthBuffer b(1.6f, kSampleRate, 0x4e5b01u, false);
    // Sweeps up three octaves, from 200 to 1600 Hz.
    b.add(Tone{.start = 0.0f, .duration = 1.0f, .freq = 200.0f, .endFreq = 1600.0f, .amp = 0.3f,
               .env = {.attack = 0.05f, .release = 0.1f, .tremoloRate = 20.0f, .tremoloDepth = 0.5f},
               .partials = {{1.0f, 1.0f, 1.0f}, {1.5f, 0.5f, 1.0f}, {2.0f, 0.3f, 1.0f}}});
    b.add(Noise{.start = 0.0f, .duration = 1.0f, .amp = 0.12f, .env = {.attack = 0.5f, .release = 0.1f},
                .mode = FilterMode::HighPass, .cutoff = 4000.0f});
    // The chord starts at 0.95 seconds, while the sweep is fading out, so the rise lands on it
    // without a pause.
    for (float n : {84.0f, 88.0f, 91.0f}) bell(b, 0.95f, n, 0.2f); // C E G
    return b.toClip("sfx/respawn", 0.85f);
}

std::shared_ptr<engine::AudioClip> rewardFanfare() {
    SynthBuffer b(1.6f, kSampleRate, 0x4e3a4du, false);
    const std::array<float, 4> arpeggio = {72.0f, 76.0f, 79.0f, 84.0f};
    // Notes start 0.1 seconds apart and last 0.12, so each overlaps the next slightly. The fourth
    // starts at 0.3, which puts the chord at 0.4 in step with the run.
    for (int i = 0; i < 4; ++i) brassStab(b, 0.1f * i, 0.12f, arpeggio[i], 0.25f);
    for (float n : {84.0f, 88.0f, 91.0f}) {
        brassStab(b, 0.4f, 0.8f, n, 0.18f);
        // Each brass note is doubled by a bell an octave higher.
        bell(b, 0.4f, n + 12.0f, 0.12f);
    }
    b.echo(0.15f, 0.25f, 2);
    return b.toClip("sfx/reward", 0.85f);
}

// The one list of known paths; lookups and the list of names both read it, so a new sound needs
// only a row here. Each path repeats the name its recipe gives to toClip, and the two must agree,
// because cachedClip names a restored clip after the path. The size must match the rows: a larger
// number would compile but leave null names, which the comparison in synthesizeClip cannot take.
const std::array<std::pair<const char*, Recipe>, 21>& recipes() {
    static const std::array<std::pair<const char*, Recipe>, 21> table = {{
        {"music/menu", &menuMusic},
        {"music/reward", &rewardMusic},
        {"music/battle", &battleMusic},
        {"sfx/tank", &tankEngine},
        {"sfx/hover", &hoverEngine},
        {"sfx/shield", &shield},
        {"sfx/targetted", &targetted},
        {"sfx/guns/1", &gun1},
        {"sfx/guns/2", &gun2},
        {"sfx/guns/3", &gun3},
        {"sfx/guns/4", &gun4},
        {"sfx/guns/5", &gun5},
        {"sfx/guns/6", &gun6},
        {"sfx/metal_stomp", &metalStomp},
        {"sfx/buy2", &buy},
        {"sfx/click_reload", &clickReload},
        {"sfx/click_special", &clickSpecial},
        {"sfx/explosion", &explosion},
        {"sfx/laser", &laserBeam},
        {"sfx/respawn", &respawn},
        {"sfx/reward", &rewardFanfare},
    }};
    return table;
}

} // namespace

// Compares the text of the path with each name in turn and returns nullptr when none matches.
// Nothing is stored here, so two calls give two separate clips.
std::shared_ptr<engine::AudioClip> synthesizeClip(std::string_view path) {
    for (const auto& [name, recipe] : recipes())
        if (path == name) return recipe();
    return nullptr;
}

// Returns copies in table order.
std::vector<std::string> synthesizedClipNames() {
    std::vector<std::string> names;
    for (const auto& entry : recipes()) names.emplace_back(entry.first);
    return names;
}

namespace {
// Clips are added but not removed, so one stays for the rest of the run once made. The lock covers
// each use of the map. The std::less<> comparison lets a string_view be looked up without first
// building a std::string.
struct KeptClips {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> clips;
};
// Built on first use, so it is ready even for a call made while other statics are still being set
// up.
KeptClips& keptClips() {
    static KeptClips kept;
    return kept;
}
} // namespace

namespace {

// Sounds kept by another build are not taken: the recipes or the instruments may differ. The
// program file itself tells one build from another.
uint64_t buildStamp() {
    // Worked out once per run, so the key stays the same even if the program file is replaced
    // while it runs. Zero means that there is no stamp.
    static const uint64_t stamp = [] {
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        // Where /proc/self/exe cannot be read, as on systems without it, the stamp is 0 and
        // cachedClip leaves the cache alone.
        if (ec) return uint64_t(0);
        const auto size = std::filesystem::file_size(self, ec);
        const auto time = std::filesystem::last_write_time(self, ec);
        if (ec) return uint64_t(0);
        return engine::Hasher().text(self.string()).value(uint64_t(size)).value(uint64_t(time.time_since_epoch().count())).digest();
    }();
    return stamp;
}

} // namespace

// A kept sound: its sample rate (4 bytes), then its samples.
std::shared_ptr<engine::AudioClip> cachedClip(std::string_view path, engine::BuildCache& cache) {
    const uint64_t stamp = buildStamp();
    // Without a stamp, sounds from different builds could not be told apart, so the clip is drawn
    // and not stored.
    if (stamp == 0) return synthesizeClip(path);
    // Hashes the stamp with the path, so a new build misses the old entries instead of having to
    // delete them.
    const uint64_t key = engine::Hasher().value(stamp).text(path).digest();
    // Takes only entries that can hold the 4-byte rate and whole 2-byte samples. An entry of 7
    // bytes fails the even test and the sound is drawn again.
    if (auto kept = cache.find("sound", key); kept && kept->size() >= 4 && kept->size() % 2 == 0) {
        // The bytes are still read below, so this relies on the result of find keeping them alive
        // on its own.
        cache.forget("sound", key);
        int32_t rate = 0;
        // Copied rather than read through a cast pointer, since a byte buffer promises no
        // alignment. The number is in the machine's own byte order, as it was written.
        std::memcpy(&rate, kept->data(), 4);
        // A rate of zero or less marks the entry as unusable; control then falls through, and the
        // fresh clip is stored under the same key.
        if (rate > 0) {
            auto clip = std::make_shared<engine::AudioClip>();
            clip->name = std::string(path);
            clip->sampleRate = rate;
            // The inverse of the size computed when storing: 4 + 2 * n bytes give back n samples.
            // Name, rate and samples are all that is restored, so anything more a recipe came to
            // set would need room in this format.
            clip->samples.resize((kept->size() - 4) / 2);
            std::memcpy(clip->samples.data(), kept->data() + 4, kept->size() - 4);
            return clip;
        }
    }
    auto clip = synthesizeClip(path);
    // An unknown path ends here, before anything is stored for it.
    if (!clip) return nullptr;
    engine::BuildCache::Bytes bytes(4 + 2 * clip->samples.size());
    // Copied into a 32-bit variable first, so that exactly four bytes are written whatever integer
    // type the clip uses.
    const int32_t rate = clip->sampleRate;
    std::memcpy(bytes.data(), &rate, 4);
    std::memcpy(bytes.data() + 4, clip->samples.data(), 2 * clip->samples.size());
    cache.store("sound", key, std::move(bytes));
    cache.forget("sound", key);
    return clip;
}

// Holds the lock while the clip is loaded or drawn, so two threads asking for the same sound get
// one clip and the work is done once; the price is that other callers wait meanwhile. The mutex is
// not recursive, so nothing called from here may call keptClip or clipKept. Callers share the
// returned clip, and a change made through one pointer is seen by all.
std::shared_ptr<engine::AudioClip> keptClip(std::string_view path, engine::BuildCache* cache) {
    KeptClips& k = keptClips();
    std::lock_guard guard(k.lock);
    if (auto it = k.clips.find(path); it != k.clips.end()) return it->second;
    const auto names = synthesizedClipNames();
    // Turns unknown paths away before the cache is asked about them.
    if (std::find(names.begin(), names.end(), path) == names.end()) return nullptr;
    // A null cache is allowed and means drawing directly.
    auto clip = cache ? cachedClip(path, *cache) : synthesizeClip(path);
    if (clip) k.clips.emplace(std::string(path), clip);
    return clip;
}

// Only looks and never starts a sound. While keptClip is drawing one, this waits for the lock, so
// true means that the clip is finished and in the map.
bool clipKept(std::string_view path) {
    KeptClips& k = keptClips();
    std::lock_guard guard(k.lock);
    return k.clips.find(path) != k.clips.end();
}

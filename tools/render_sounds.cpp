// Writes every generated sound to a WAV file so a person can listen to them.
// Usage: render_sounds [OUTPUT_FOLDER]   (default: ./sounds)
#include "assets/sound_synth.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>

namespace {

// Low byte first, as WAV requires, whatever the host's byte order: 0x1234 goes out as 34 12.
void put16(std::ofstream& out, std::uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

void put32(std::ofstream& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        char c = static_cast<char>((v >> (8 * i)) & 0xff);
        out.write(&c, 1);
    }
}

// Returns false when the file won't open or the stream has failed by the end. A stream error
// sticks, so the single test after the last sample also covers the earlier writes.
bool writeWav(const std::filesystem::path& file, const engine::AudioClip& clip) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. Three samples give 6 data bytes, so 42 here.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, static_cast<std::uint32_t>(clip.sampleRate));
    // Bytes per second: one channel of two-byte samples.
    put32(out, static_cast<std::uint32_t>(clip.sampleRate * 2));
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    // The cast keeps the sample's bit pattern, so -2 is written as fe ff.
    for (int16_t s : clip.samples) put16(out, static_cast<std::uint16_t>(s));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "sounds";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that already exists sets no error.
    if (ec) {
        std::cerr << "render_sounds: cannot create folder " << folder << ": " << ec.message() << "\n";
        return 1;
    }
    int failures = 0;
    for (const std::string& name : synthesizedClipNames()) {
        const auto t0 = std::chrono::steady_clock::now();
        auto clip = synthesizeClip(name);
        const auto t1 = std::chrono::steady_clock::now();
        if (!clip) {
            std::cerr << "render_sounds: no clip for " << name << "\n";
            // One bad clip doesn't stop the rest; it only turns the exit code to 1.
            ++failures;
            continue;
        }
        std::string fileName = name;
        // A slash would point into a subfolder that nobody creates, so "a/b" becomes a_b.wav.
        std::replace(fileName.begin(), fileName.end(), '/', '_');
        const auto file = folder / (fileName + ".wav");
        if (!writeWav(file, *clip)) {
            std::cerr << "render_sounds: cannot write " << file << "\n";
            ++failures;
            continue;
        }
        int peak = 0;
        // Taken as an int, since the magnitude of -32768 doesn't fit in int16_t.
        for (int16_t s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        std::cout << std::left << std::setw(20) << name << std::right << std::fixed << std::setprecision(2)
                  << std::setw(7) << clip->length() << " s  peak " << std::setw(5) << peak << "  built in "
                  << std::setprecision(1) << std::chrono::duration<double, std::milli>(t1 - t0).count() << " ms  -> "
                  << file.string() << "\n";
    }
    return failures == 0 ? 0 : 1;
}

#pragma once
// What is slow to make from data (a map's ground picture, its navigation mesh) is kept by a key
// made from that data: in memory for as long as the engine lives, so a second visit to a map costs
// nothing, and in files under the user's cache folder, so the next launch does not make it again.
// The files only ever save time: one that cannot be read, that fails its checksum or that belongs
// to other data is a miss and is made again; one that cannot be written is skipped, silently.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A 64-bit hash over bytes and values, for cache keys and checksums (not for secrets).
class Hasher {
public:
    explicit Hasher(uint64_t seed = 0x9e3779b97f4a7c15ull) : m_h(seed) {}
    Hasher& bytes(std::span<const uint8_t> data);
    Hasher& bytes(const void* data, size_t size)
    {
        return bytes(std::span<const uint8_t>(static_cast<const uint8_t*>(data), size));
    }
    Hasher& value(uint64_t v);
    Hasher& value(int v) { return value(uint64_t(uint32_t(v))); }
    Hasher& value(unsigned v) { return value(uint64_t(v)); }
    Hasher& value(float v);
    Hasher& text(std::string_view s);
    uint64_t digest() const;

private:
    uint64_t m_h;
    uint64_t m_count = 0;
};

class BuildCache {
public:
    using Bytes = std::vector<uint8_t>;

    // Files go into dir; without one the cache keeps things in memory only.
    explicit BuildCache(std::optional<std::filesystem::path> dir);

    // $XDG_CACHE_HOME/zolt, else $HOME/.cache/zolt; nothing when neither is an absolute folder.
    static std::optional<std::filesystem::path> defaultDir();

    // What was kept for kind and key: from memory, else from its file (then kept in memory too).
    std::shared_ptr<const Bytes> find(std::string_view kind, uint64_t key);
    // Keeps bytes for kind and key, in memory and in a file when the folder can take one.
    void store(std::string_view kind, uint64_t key, Bytes bytes);
    // Lets memory go of one thing (its file stays), for a maker that keeps what it made itself.
    void forget(std::string_view kind, uint64_t key) { m_memory.erase(std::pair{std::string(kind), key}); }
    // Forgets what is in memory (the files stay): what a fresh launch would see.
    void forgetMemory() { m_memory.clear(); }

    // The file that holds kind and key (whether or not it exists yet).
    std::optional<std::filesystem::path> fileFor(std::string_view kind, uint64_t key) const;

    // Where the finds were answered from, so tests can tell a warm start from a cold one.
    struct Counts {
        int memoryHits = 0, fileHits = 0, misses = 0, badFiles = 0, filesWritten = 0;
        Counts& operator+=(const Counts& o);
    };
    // Of every kind, or of the kinds named.
    Counts counts() const;
    Counts counts(std::initializer_list<std::string_view> kinds) const;

private:
    std::optional<Bytes> readFile(const std::filesystem::path& file, uint64_t key, Counts& counts);

    std::optional<std::filesystem::path> m_dir;
    std::map<std::pair<std::string, uint64_t>, std::shared_ptr<const Bytes>, std::less<>> m_memory;
    std::map<std::string, Counts, std::less<>> m_counts; // by kind
    int m_parts = 0; // files begun, for unique names of the parts being written
};

} // namespace engine

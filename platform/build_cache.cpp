/*
 * Keeps blocks of bytes under a kind and a 64-bit key, in a map in memory and in one checksummed
 * file per entry. Hasher is an incremental hash whose digest depends on the order of what it is
 * fed, and it also makes the checksum of the files. A lookup tries memory, then the file, and
 * copies a good file's bytes into memory; a store fills memory first and then tries the file. Both
 * take the path from fileFor, so without a folder, or with a kind that does not fit a file name,
 * memory is the only place used.
 */
#include "platform/build_cache.hpp"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

// --- the hash ----------------------------------------------------------------------------

namespace {

// Both multipliers are odd, so multiplying by them modulo 2^64 loses no information. Checksums in
// files already written depend on them and on the steps of mixWord: after a change those files no
// longer match.
constexpr uint64_t kMul1 = 0x9e3779b185ebca87ull;
constexpr uint64_t kMul2 = 0xc2b2ae3d27d4eb4full;

uint64_t mixWord(uint64_t h, uint64_t w)
{
    h ^= std::rotl(w * kMul2, 31) * kMul1;
    return std::rotl(h, 27) * kMul1 + 0x52dce729;
}

} // namespace

// Takes whole 8-byte words first, then the 0 to 7 bytes left over. The last step is mixed in on
// every call, even for empty data, so feeding 3 bytes and then 5 is not the same as feeding 8 at
// once.
Hasher& Hasher::bytes(std::span<const uint8_t> data)
{
    size_t i = 0;
    for (; i + 8 <= data.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, data.data() + i, 8);
        m_h = mixWord(m_h, w);
    }
    uint64_t tail = 0;
    for (size_t k = 0; i + k < data.size(); ++k) tail |= uint64_t(data[i + k]) << (8 * k);
    // The leftover bytes fill at most bits 0 to 55, which leaves the top byte free for their
    // number. With 11 bytes, one word is mixed and then a tail of 3 bytes with 3 in the top byte,
    // so trailing zero bytes still count.
    m_h = mixWord(m_h, tail ^ (uint64_t(data.size() - i) << 56));
    m_count += data.size();
    return *this;
}

Hasher& Hasher::value(uint64_t v)
{
    m_h = mixWord(m_h, v);
    m_count += 8;
    return *this;
}

Hasher& Hasher::value(float v)
{
    if (v == 0) v = 0; // -0 and 0 make the same things
    // The float's 32 bits are widened to a whole word, so 1.0f mixes as 0x3f800000 and counts as 8
    // bytes.
    return value(uint64_t(std::bit_cast<uint32_t>(v)));
}

Hasher& Hasher::text(std::string_view s)
{
    // The length goes first so that neighbouring texts keep their borders: "ab" then "c" differs
    // from "a" then "bc".
    value(uint64_t(s.size()));
    return bytes(s.data(), s.size());
}

// Works on a copy of the state, so more can be fed afterwards and a new digest taken.
uint64_t Hasher::digest() const
{
    uint64_t h = m_h ^ m_count;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

// --- the files ---------------------------------------------------------------------------
// A file: "ZOLTKEEP", the key, the size of the bytes, their checksum, then the bytes.

namespace {

constexpr char kMagic[8] = {'Z', 'O', 'L', 'T', 'K', 'E', 'E', 'P'};
constexpr size_t kHeaderSize = 8 + 3 * 8;

uint64_t checksum(std::span<const uint8_t> bytes, uint64_t key)
{
    // The key is part of the sum, so bytes that sit under another key's header do not pass.
    return Hasher(0x7a6f6c74636b7375ull).value(key).bytes(bytes).digest();
}

// The kind becomes part of a file name, so a slash, a dot or a capital letter rules it out.
bool safeKind(std::string_view kind)
{
    if (kind.empty()) return false;
    for (char c : kind)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
    return true;
}

} // namespace

BuildCache::BuildCache(std::optional<fs::path> dir) : m_dir(std::move(dir)) {}

std::optional<fs::path> BuildCache::defaultDir()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache && fs::path(cache).is_absolute()) return fs::path(cache) / "zolt";
    const char* home = std::getenv("HOME");
    if (home && *home && fs::path(home).is_absolute()) return fs::path(home) / ".cache" / "zolt";
    return std::nullopt;
}

std::optional<fs::path> BuildCache::fileFor(std::string_view kind, uint64_t key) const
{
    if (!m_dir || !safeKind(kind)) return std::nullopt;
    char hex[17];
    // Takes four bits at a time from the top, always 16 digits: kind "nav" with key 0x2a gives
    // nav-000000000000002a.bin.
    for (int i = 0; i < 16; ++i) hex[i] = "0123456789abcdef"[(key >> (60 - 4 * i)) & 0xf];
    hex[16] = 0;
    return *m_dir / (std::string(kind) + "-" + hex + ".bin");
}

BuildCache::Counts& BuildCache::Counts::operator+=(const Counts& o)
{
    memoryHits += o.memoryHits;
    fileHits += o.fileHits;
    misses += o.misses;
    badFiles += o.badFiles;
    filesWritten += o.filesWritten;
    return *this;
}

BuildCache::Counts BuildCache::counts() const
{
    Counts all;
    for (const auto& [kind, c] : m_counts) all += c;
    return all;
}

BuildCache::Counts BuildCache::counts(std::initializer_list<std::string_view> kinds) const
{
    Counts sum;
    for (std::string_view k : kinds)
        if (auto it = m_counts.find(k); it != m_counts.end()) sum += it->second;
    return sum;
}

std::optional<BuildCache::Bytes> BuildCache::readFile(const fs::path& file, uint64_t key, Counts& counts)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt; // not made yet: a plain miss
    uint8_t header[kHeaderSize];
    auto bad = [&]() -> std::optional<Bytes> {
        ++counts.badFiles;
        return std::nullopt;
    };
    if (!in.read(reinterpret_cast<char*>(header), kHeaderSize)) return bad();
    uint64_t fileKey, size, sum;
    // The fields lie at offsets 8, 16 and 24 in the machine's own byte order, just as store writes
    // them.
    std::memcpy(&fileKey, header + 8, 8);
    std::memcpy(&size, header + 16, 8);
    std::memcpy(&sum, header + 24, 8);
    std::error_code ec;
    const auto onDisk = fs::file_size(file, ec);
    // The size must agree with the real file length before it is used to allocate, so a damaged
    // size field cannot ask for a huge buffer. A file cut short or with extra bytes at the end is
    // refused here too.
    if (std::memcmp(header, kMagic, 8) != 0 || fileKey != key || ec || onDisk != kHeaderSize + size) return bad();
    Bytes bytes(size);
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) return bad();
    if (checksum(bytes, key) != sum) return bad();
    return bytes;
}

std::shared_ptr<const BuildCache::Bytes> BuildCache::find(std::string_view kind, uint64_t key)
{
    // The reference stays good through the whole call because a std::map does not move its
    // entries.
    Counts& counts = m_counts[std::string(kind)];
    if (auto it = m_memory.find(std::pair{std::string(kind), key}); it != m_memory.end()) {
        ++counts.memoryHits;
        return it->second;
    }
    if (const auto file = fileFor(kind, key)) {
        if (auto bytes = readFile(*file, key, counts)) {
            ++counts.fileHits;
            auto kept = std::make_shared<const Bytes>(std::move(*bytes));
            m_memory[{std::string(kind), key}] = kept;
            return kept;
        }
    }
    // A bad file arrives here as well, so it counts both in badFiles and in misses.
    ++counts.misses;
    return nullptr;
}

void BuildCache::store(std::string_view kind, uint64_t key, Bytes bytes)
{
    auto kept = std::make_shared<const Bytes>(std::move(bytes));
    // Memory gets the entry before any file work, so each early return below still leaves it
    // findable. Anyone holding the block this one replaces keeps it alive through their own
    // pointer.
    m_memory[{std::string(kind), key}] = kept;
    const auto file = fileFor(kind, key);
    if (!file) return;
    std::error_code ec;
    fs::create_directories(file->parent_path(), ec);
    if (ec) return;
    // Written beside and renamed into place, so a reader (another launch, a killed one) never sees
    // half a file under the real name.
    fs::path part = *file;
    // The process id separates launches that write at the same time, and the counter separates the
    // writes of this cache.
    part += ".part" + std::to_string(::getpid()) + "-" + std::to_string(++m_parts);
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return;
        const uint64_t size = kept->size(), sum = checksum(*kept, key);
        out.write(kMagic, 8);
        out.write(reinterpret_cast<const char*>(&key), 8);
        out.write(reinterpret_cast<const char*>(&size), 8);
        out.write(reinterpret_cast<const char*>(&sum), 8);
        out.write(reinterpret_cast<const char*>(kept->data()), std::streamsize(kept->size()));
        // Closing flushes the buffer, so a full disk may show only now; the stream is therefore
        // checked after the close and before the rename.
        out.close();
        if (!out) {
            fs::remove(part, ec);
            return;
        }
    }
    fs::rename(part, *file, ec);
    if (ec) fs::remove(part, ec);
    else ++m_counts[std::string(kind)].filesWritten;
}

} // namespace engine

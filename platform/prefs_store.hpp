#pragma once
// The preferences store: integer, float and text values by key, kept in one SQLite file.
// Writes are buffered in memory and reach the disk together on flush(), in one
// transaction, so a crash leaves either the previous snapshot or the new one.
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace engine {

class PrefsStore {
public:
    struct Entry {
        enum class Type { Int, Float, String };
        std::string key;
        Type type = Type::Int;
        int i = 0;
        float f = 0.0f;
        std::string s;
    };

    // Opens (or creates) the store file; a damaged or foreign file is moved aside, never lost.
    // Returns nullptr, with a message on err, only when the file cannot be used at all.
    static std::unique_ptr<PrefsStore> open(const std::filesystem::path& file, std::ostream& err);
    // A store that lives only as long as the process, for tests and as a fallback.
    static std::unique_ptr<PrefsStore> openInMemory();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Absent keys, and keys stored with another type, read as 0 so callers never need a check.
    int getInt(const std::string& key) const;
    float getFloat(const std::string& key) const;
    std::string getString(const std::string& key) const;

    // Buffered: visible to reads at once, durable only after flush().
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);

    // Writes every pending change in one durable transaction; on failure the changes stay
    // pending (retried by the next flush) and the reason is kept in lastError().
    void flush();
    // Why the last flush failed, or "" after a good one.
    const std::string& lastError() const { return m_lastError; }
    // Whether writes are waiting for a flush.
    bool hasPendingWrites() const { return !m_dirty.empty(); }

    // Everything stored, sorted by key, for the command-line dump and for tests.
    std::vector<Entry> entries() const;

    // Where the store lives on disk ("" for an in-memory store), for messages.
    const std::filesystem::path& file() const { return m_file; }

private:
    PrefsStore(sqlite3* db, std::filesystem::path file);
    const Entry* find(const std::string& key) const;
    Entry& slot(const std::string& key);

    sqlite3* m_db = nullptr;
    std::filesystem::path m_file;
    std::map<std::string, Entry, std::less<>> m_values;
    std::set<std::string, std::less<>> m_dirty;
    std::string m_lastError;
};

// The store the running game reads and writes. When none is bound, an in-memory store is
// bound on first use, so a game started without a file still works.
PrefsStore& prefs();
// Makes `store` the game's store (nullptr unbinds); the caller keeps ownership.
void bindPrefs(PrefsStore* store);

// The default file: $XDG_DATA_HOME/zolt/prefs.db, else ~/.local/share/zolt/prefs.db.
std::filesystem::path defaultPrefsPath();

} // namespace engine

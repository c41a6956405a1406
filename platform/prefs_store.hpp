#pragma once
// The preferences store: integer, float and text values by key, kept in one SQLite file.
// Writes are buffered in memory and reach the disk together on flush(), in one
// transaction, so a crash leaves either the previous snapshot or the new one.
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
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

    enum class OpenMode {
        // The game's own store: created when missing; a damaged or foreign file is moved aside
        // (kept byte for byte) and a fresh store takes its place.
        Game,
        // Only to look: the file is never created, moved or written, not even to roll back an
        // unfinished save (that is done on a private copy). The store's writes never flush.
        Inspect,
    };

    // Opens the store file in the given mode. A row of a form we never write reads as absent
    // and the rest loads, with one line on err. Returns nullptr, with a message on err, when the
    // file cannot be used at all; in Inspect mode also when it is missing, empty or damaged.
    static std::unique_ptr<PrefsStore> open(const std::filesystem::path& file, std::ostream& err,
                                            OpenMode mode = OpenMode::Game);
    // A store that lives only as long as the process, for tests and as a fallback.
    static std::unique_ptr<PrefsStore> openInMemory();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Absent keys, and keys stored with another type, read as 0 so callers never need a check.
    int getInt(const std::string& key) const;
    float getFloat(const std::string& key) const;
    std::string getString(const std::string& key) const;
    // The value as a number whatever type it was stored with: an int, a float, a text that holds
    // just a number, or a row of unknown form whose value is one. Nothing when absent or not a
    // number. For markers that must not be misread when someone stored them by hand.
    std::optional<double> getNumber(const std::string& key) const;
    // Whether the key is stored in any form, one that reads as absent included.
    bool contains(const std::string& key) const;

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

    // Everything stored, sorted by key, for the command-line dump and for tests. Rows of an
    // unknown form are left out (see unreadableKeys()).
    std::vector<Entry> entries() const;
    // Keys of the stored rows whose form we never write, which read as absent until a write
    // replaces them.
    std::vector<std::string> unreadableKeys() const;

    // Where the store lives on disk ("" for an in-memory store), for messages.
    const std::filesystem::path& file() const { return m_file; }

private:
    PrefsStore(sqlite3* db, std::filesystem::path file);
    const Entry* find(const std::string& key) const;
    Entry& slot(const std::string& key);

    sqlite3* m_db = nullptr;
    std::filesystem::path m_file;
    bool m_inspectOnly = false;
    std::map<std::string, Entry, std::less<>> m_values;
    // Rows of unknown form by key, with their value when it reads as a number.
    std::map<std::string, std::optional<double>, std::less<>> m_unreadable;
    std::set<std::string, std::less<>> m_dirty;
    std::string m_lastError;
};

// The store the running game reads and writes. When none is bound, an in-memory store is
// bound on first use, so a game started without a file still works.
PrefsStore& prefs();
// Makes `store` the game's store (nullptr unbinds); the caller keeps ownership.
void bindPrefs(PrefsStore* store);

// The default file: $XDG_DATA_HOME/zolt/prefs.db, else $HOME/.local/share/zolt/prefs.db. Nothing
// when neither names an absolute folder: the store would otherwise land in whatever folder the
// game was started from, and the progress would seem lost on the next launch from elsewhere.
std::optional<std::filesystem::path> defaultPrefsPath();
// What to tell the player when defaultPrefsPath() finds nothing.
extern const char* const kNoDefaultPrefsPath;

} // namespace engine

/*
 * Keeps typed preferences in a SQLite file, with maps in memory that answer the reads. Opening
 * checks the file and loads all its rows; a game's open moves a damaged file aside and starts a
 * fresh one, while an inspecting open works without a lasting connection. Setters change only the
 * maps and mark the key dirty, and flush writes the dirty keys in one transaction. Closing a store
 * does not flush, so a change not flushed before then is lost. The rest of the program reaches the
 * bound store through prefs().
 */
#include "platform/prefs_store.hpp"

#include "platform/utf8_text.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Written into the database header so a file of another program is never mistaken for ours.
constexpr int kApplicationId = 0x5A4F4C54; // "ZOLT"
// The SQL below repeats this number as user_version, and nothing ties the two: change only one and
// each fresh store is judged damaged when next opened.
constexpr int kSchemaVersion = 1;
// These codes stand in the type column of saved files, so renumbering them would misread existing
// stores.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

// One transaction, so another process sees either no store or a whole one. The value column has no
// declared type, so SQLite keeps a value in the form it was bound with, which decodeRow checks
// against the type code.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "PRAGMA application_id = 1515146324;"
    "PRAGMA user_version = 1;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
    "COMMIT;";
static_assert(kApplicationId == 1515146324);

using Values = std::map<std::string, PrefsStore::Entry, std::less<>>;
using Unreadable = std::map<std::string, std::optional<double>, std::less<>>;

// What a store file holds: the rows we can read, and the rest.
struct Contents {
    Values values;
    // The number is set when the stored value reads as one; getNumber still hands it out.
    Unreadable unreadable; // text key, form unknown
    int foreignKeys = 0;   // rows whose key is not even a text
};

// A whole text that is a decimal number, with blanks around it allowed.
std::optional<double> numberInText(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars takes no leading plus, so one is dropped: "+5" gives 5. The test of the next
    // character keeps "+-5" from passing as -5.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars stops at the first character it cannot use, so the end is compared too: "12abc"
    // stops after 12 and is refused. A number out of range, such as "1e999", comes back as an
    // error.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Owns one prepared statement. After a failed prepare the pointer is null, which sqlite3_finalize
// accepts, so callers need only look at prepareCode before stepping.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_rc(sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr)) {}
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int prepareCode() const { return m_rc; }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    // Must stay declared before m_rc: members are initialized in this order, and the prepare that
    // yields m_rc also fills this pointer. The other way round, the nullptr would overwrite it.
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc;
};

// Closes its database on every way out unless release hands it on. A failed open can leave a
// handle too, which holds the error text and still has to be closed.
class Connection {
public:
    ~Connection() { sqlite3_close(m_db); }
    sqlite3*& handle() { return m_db; }
    // The caller now owns the handle; PrefsStore takes it and closes it in its destructor.
    sqlite3* release() {
        sqlite3* db = m_db;
        m_db = nullptr;
        return db;
    }
    void close() {
        sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    sqlite3* m_db = nullptr;
};

// Empty is a database without pages, ready for a schema. Damaged means the content is at fault and
// a game's open may move the file aside; Failed means the trouble may lie elsewhere, such as a
// lock, so the file stays where it is.
enum class Verdict { Usable, Empty, Damaged, Failed };

struct Check {
    Verdict verdict;
    std::string why;
    // Stays SQLITE_OK when our own tests turned the file down; inspectUntouched looks here for an
    // unfinished save.
    int code = SQLITE_OK; // SQLite's extended code when SQLite said no
};

// SQLite's message belongs to the latest call on the connection, so take it before making another.
std::string errorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Codes that mean the file's content is at fault, so moving it aside helps. A schema format
// number beyond what SQLite knows (a damaged header byte 47) comes as a plain SQLITE_ERROR
// "unsupported file format"; left as a passing failure it would stop every launch.
bool isDamage(sqlite3* db, int rc) {
    // Extended codes keep the primary one in the low byte: 267, a kind of SQLITE_CORRUPT, gives
    // 267 & 0xff = 11, which is SQLITE_CORRUPT itself.
    const int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return true;
    return primary == SQLITE_ERROR && db && std::string_view(sqlite3_errmsg(db)) == "unsupported file format";
}

Check failure(sqlite3* db, int rc) { return {isDamage(db, rc) ? Verdict::Damaged : Verdict::Failed, errorText(db), rc}; }

// Even on failure the handle stays in the Connection, so the caller can pass it to failure for the
// error text.
int openConnection(const std::string& name, Connection& c, int flags) {
    int rc = sqlite3_open_v2(name.c_str(), &c.handle(), flags, nullptr);
    if (rc != SQLITE_OK) return rc;
    // Without extended codes, inspectUntouched could not tell SQLITE_READONLY_ROLLBACK from a
    // plain SQLITE_READONLY.
    sqlite3_extended_result_codes(c.handle(), 1);
    // The game and the command-line tool may touch the file at the same time.
    sqlite3_busy_timeout(c.handle(), 2000);
    if (flags & SQLITE_OPEN_READONLY) return SQLITE_OK;
    return sqlite3_exec(c.handle(), "PRAGMA synchronous = FULL;", nullptr, nullptr, nullptr);
}

// With the create flag a missing file opens as a database without pages, which inspect reports as
// Empty.
constexpr int kGameFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

// Reads a single-number pragma; returns the SQLite code of the step.
int pragmaNumber(sqlite3* db, const char* sql, long long& out) {
    Statement st(db, sql);
    if (st.prepareCode() != SQLITE_OK) return st.prepareCode();
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    out = sqlite3_column_int64(st.get(), 0);
    return SQLITE_OK;
}

// The text is asked for before its length, since that call may convert the value and change the
// byte count. Using the length keeps zero bytes inside the text; a NULL column gives an empty
// string.
std::string columnText(sqlite3_stmt* st, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// One stored row. `good` is false for a row we could not have written; its value still counts
// as a number when it is one.
struct Row {
    bool textKey = false;
    // Only when this is true do the entry's type and value mean anything; its key is set whenever
    // textKey is.
    bool good = false;
    PrefsStore::Entry entry;
    std::optional<double> number;
};

Row decodeRow(sqlite3_stmt* st) {
    Row row;
    // Each column's type is read before any value: reading a value may convert it.
    const int keyType = sqlite3_column_type(st, 0);
    const int typeType = sqlite3_column_type(st, 1);
    const int valueType = sqlite3_column_type(st, 2);
    if (keyType != SQLITE_TEXT) return row;
    row.textKey = true;
    PrefsStore::Entry& e = row.entry;
    e.key = columnText(st, 0);
    long long whole = 0;
    std::string text;
    // The integer is also kept in `whole` for the range test below, as a double cannot hold every
    // 64-bit value exactly.
    if (valueType == SQLITE_INTEGER) row.number = static_cast<double>(whole = sqlite3_column_int64(st, 2));
    else if (valueType == SQLITE_FLOAT) row.number = sqlite3_column_double(st, 2);
    else if (valueType == SQLITE_TEXT) row.number = numberInText(text = columnText(st, 2));
    // From here on the row has its key and perhaps a number, so an early return still leaves
    // getNumber something to find.
    if (typeType != SQLITE_INTEGER) return row;
    const long long type = sqlite3_column_int64(st, 1);
    if (type == kTypeInt && valueType == SQLITE_INTEGER) {
        // An integer such as 3000000000 does not fit an int: the row is not good, but its number
        // stays 3000000000.
        if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) return row;
        e.type = PrefsStore::Entry::Type::Int;
        e.i = static_cast<int>(whole);
        row.good = true;
    } else if (type == kTypeFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_NULL)) {
        // SQLite keeps a NaN as NULL.
        e.type = PrefsStore::Entry::Type::Float;
        // row.number is surely set in the second case, because a SQLITE_FLOAT value filled it
        // above.
        e.f = valueType == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(*row.number);
        row.good = true;
    } else if (type == kTypeString && valueType == SQLITE_TEXT) {
        e.type = PrefsStore::Entry::Type::String;
        e.s = std::move(text);
        row.good = true;
    }
    // A type and value that do not match end here with good false. A hand-edited row of type 1
    // holding the integer 5 has number 5, so getNumber answers 5 while getFloat gives 0.
    return row;
}

// Decides whether an opened file is one of our stores and, if so, reads all of it.
Check inspect(sqlite3* db, Contents& contents) {
    long long appId = 0, pages = 0, version = 0;
    if (int rc = pragmaNumber(db, "PRAGMA application_id;", appId); rc != SQLITE_OK) return failure(db, rc);
    if (int rc = pragmaNumber(db, "PRAGMA page_count;", pages); rc != SQLITE_OK) return failure(db, rc);
    // Must come before the id test: a new file has no header yet and reads as id 0, so it would
    // pass for another program's database.
    if (pages == 0) return {Verdict::Empty, ""};
    if (appId != kApplicationId) return {Verdict::Damaged, "it is a database of another program"};
    {
        // The argument 1 stops the check at the first problem; a sound file gives the single row
        // "ok".
        Statement st(db, "PRAGMA integrity_check(1);");
        if (st.prepareCode() != SQLITE_OK) return failure(db, st.prepareCode());
        int rc = sqlite3_step(st.get());
        if (rc != SQLITE_ROW) return failure(db, rc);
        std::string verdict = columnText(st.get(), 0);
        for (char& c : verdict)
            if (c == '\n' || c == '\r') c = ' '; // the report must stay on one line
        if (verdict != "ok") return {Verdict::Damaged, "integrity check failed: " + verdict};
    }
    if (int rc = pragmaNumber(db, "PRAGMA user_version;", version); rc != SQLITE_OK) return failure(db, rc);
    // Older and newer versions are refused alike, so raising kSchemaVersion without a conversion
    // step here sets every existing store aside.
    if (version != kSchemaVersion) return {Verdict::Damaged, "unknown store version " + std::to_string(version)};
    {
        // A missing table gives no rows rather than an error, so the column list stays empty and
        // fails the comparison below.
        Statement st(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid;");
        if (st.prepareCode() != SQLITE_OK) return failure(db, st.prepareCode());
        std::vector<std::string> columns;
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) columns.push_back(columnText(st.get(), 0));
        if (rc != SQLITE_DONE) return failure(db, rc);
        if (columns != std::vector<std::string>{"key", "type", "value"})
            return {Verdict::Damaged, "its table layout is not ours"};
    }
    Statement st(db, "SELECT key, type, value FROM prefs;");
    if (st.prepareCode() != SQLITE_OK) return failure(db, st.prepareCode());
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        // One odd row must not cost the rest: it reads as absent.
        Row row = decodeRow(st.get());
        if (!row.textKey) {
            ++contents.foreignKeys;
        } else if (!row.good) {
            // Keyed by name, so a later set of the same key can drop this record.
            contents.unreadable[row.entry.key] = row.number;
        } else {
            std::string key = row.entry.key;
            contents.values[std::move(key)] = std::move(row.entry);
        }
    }
    // When the walk breaks off, contents may hold some of the rows; callers use them only after
    // Usable.
    if (rc != SQLITE_DONE) return failure(db, rc);
    return {Verdict::Usable, ""};
}

// The connection lives only for this call; the Check carries its own copy of the error text, so it
// outlasts the close.
Check inspectFile(const std::string& name, int flags, Contents& contents) {
    Connection c;
    const int rc = openConnection(name, c, flags);
    return rc == SQLITE_OK ? inspect(c.handle(), contents) : failure(c.handle(), rc);
}

// A private folder under the system's temporary one, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "zolt-prefs-XXXXXX").string();
        // mkdtemp replaces the X's in place, so `pattern` then holds the real folder name. On
        // failure m_path stays empty, which the caller tests.
        if (!ec && mkdtemp(pattern.data())) m_path = pattern;
    }
    // The error-code form of remove_all keeps a failed cleanup from throwing out of the
    // destructor.
    ~ScratchFolder() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Reads a store without changing a byte of it or of its journal.
Check inspectUntouched(const fs::path& file, Contents& contents) {
    Check check = inspectFile(file.string(), SQLITE_OPEN_READONLY, contents);
    // A connection opened for reading only cannot roll a journal back and answers with this code;
    // every other outcome is final.
    if (check.code != SQLITE_READONLY_ROLLBACK) return check;
    // An unfinished save left its journal, and reading needs it rolled back: do that on a copy,
    // which then shows what the game will see.
    ScratchFolder scratch;
    if (scratch.path().empty()) return {Verdict::Failed, "it holds an unfinished save and no scratch folder could be made"};
    const fs::path copy = scratch.path() / "prefs.db";
    fs::path journal = file;
    journal += "-journal";
    std::error_code ec;
    fs::copy_file(file, copy, ec);
    // SQLite finds a journal by its name, so the copy's must be called "prefs.db-journal" beside
    // the copied "prefs.db".
    if (!ec && fs::exists(journal, ec)) fs::copy_file(journal, fs::path(copy.string() + "-journal"), ec);
    if (ec) return {Verdict::Failed, "it holds an unfinished save that could not be copied: " + ec.message()};
    // Drops whatever the first try may have read.
    contents = Contents{};
    // Opened for writing so that SQLite can roll the journal back into the copy, but without the
    // create flag, so a missing copy is an error and not an empty store.
    return inspectFile(copy.string(), SQLITE_OPEN_READWRITE, contents);
}

// One line naming the rows that read as absent, so a hand edit gone wrong is found.
void reportUnreadable(const std::string& name, const Contents& contents, std::ostream& err) {
    if (contents.unreadable.empty() && contents.foreignKeys == 0) return;
    err << "prefs: " << name << ":";
    if (!contents.unreadable.empty()) {
        err << ' ' << contents.unreadable.size() << " stored value(s) of a form this game never writes (";
        int shown = 0;
        for (const auto& [key, number] : contents.unreadable) {
            // Eight keys are named at most: with ten, eight appear and then ", ...".
            if (shown == 8) {
                err << ", ...";
                break;
            }
            err << (shown++ ? ", " : "") << escapedLine(key);
        }
        err << ")";
    }
    if (contents.foreignKeys > 0)
        err << (contents.unreadable.empty() ? " " : " and ") << contents.foreignKeys << " row(s) whose key is not text";
    err << "; they read as absent, the rest is kept, and the next save of such a key replaces it\n";
}

bool createSchema(sqlite3* db, std::string& why) {
    char* message = nullptr;
    if (sqlite3_exec(db, kCreateSchema, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // Copied before the message is freed and before ROLLBACK, which would replace the connection's
    // own error text.
    why = message ? message : errorText(db);
    sqlite3_free(message);
    // When a statement of the script fails, its transaction may still be open. If BEGIN itself
    // failed there is nothing to undo, and the result is ignored.
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    return false;
}

// += joins without a separator, so "prefs.db" and "-wal" give "prefs.db-wal", where / would name a
// file in a folder.
fs::path withSuffix(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// SQLite ties these to a database by name alone, so a journal left behind could be applied to the
// fresh store that takes the old name.
constexpr const char* kSideFiles[] = {"-journal", "-wal", "-shm"};

bool nameTaken(const fs::path& p) {
    std::error_code ec;
    // symlink_status does not follow links, so a link that points nowhere still counts as taken
    // and is not overwritten.
    auto st = fs::symlink_status(p, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return true; // cannot tell: do not risk it
    return fs::exists(st);
}

// Renames a damaged store, with its journal files, to the first unused "<name>.damaged-N".
std::optional<fs::path> moveAside(const fs::path& file, std::string& why) {
    for (int n = 1; n < 100000; ++n) {
        const fs::path candidate = withSuffix(file, ".damaged-" + std::to_string(n));
        bool taken = nameTaken(candidate);
        // The side names must be free too, since a rename replaces an existing file without
        // asking.
        for (const char* side : kSideFiles) taken = taken || nameTaken(withSuffix(candidate, side));
        if (taken) continue;
        std::error_code ec;
        fs::rename(file, candidate, ec);
        if (ec) {
            why = ec.message();
            return std::nullopt;
        }
        // The side files follow under the new name, so "prefs.db-journal" becomes
        // "prefs.db.damaged-1-journal" and still belongs to the store set aside.
        for (const char* side : kSideFiles) {
            const fs::path from = withSuffix(file, side);
            if (nameTaken(from)) fs::rename(from, withSuffix(candidate, side), ec);
        }
        return candidate;
    }
    why = "no free name left";
    return std::nullopt;
}

PrefsStore* g_bound = nullptr;

} // namespace

PrefsStore::PrefsStore(sqlite3* db, fs::path file) : m_db(db), m_file(std::move(file)) {}

PrefsStore::~PrefsStore() { sqlite3_close(m_db); }

// Returns null after telling `err` why. Inspect mode creates and moves nothing at `file`; the
// other mode makes the folder, the file and the schema as needed.
std::unique_ptr<PrefsStore> PrefsStore::open(const fs::path& file, std::ostream& err, OpenMode mode) {
    const std::string name = file.string();
    std::error_code ec;
    if (mode == OpenMode::Inspect) {
        const auto status = fs::status(file, ec);
        if (!fs::exists(status)) {
            if (ec && ec != std::errc::no_such_file_or_directory)
                err << "prefs: cannot reach " << name << ": " << ec.message() << '\n';
            else
                err << "prefs: there is no store at " << name << '\n';
            return nullptr;
        }
        if (!fs::is_regular_file(status)) {
            err << "prefs: " << name << " is not a regular file and cannot hold the preferences\n";
            return nullptr;
        }
        Contents contents;
        const Check check = inspectUntouched(file, contents);
        switch (check.verdict) {
        case Verdict::Usable: break;
        case Verdict::Empty: err << "prefs: " << name << " is empty: no progress has been saved in it yet\n"; return nullptr;
        case Verdict::Damaged:
            err << "prefs: " << name << " is not a usable preferences store (" << check.why << "); left it as it is\n";
            return nullptr;
        case Verdict::Failed: err << "prefs: cannot read " << name << ": " << check.why << '\n'; return nullptr;
        }
        reportUnreadable(name, contents, err);
        // No connection is kept: this store answers from its maps. m_inspectOnly makes flush
        // report an error instead of taking the null handle for a store without a file.
        std::unique_ptr<PrefsStore> store(new PrefsStore(nullptr, file));
        store->m_inspectOnly = true;
        store->m_values = std::move(contents.values);
        store->m_unreadable = std::move(contents.unreadable);
        return store;
    }

    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            err << "prefs: cannot create the folder " << file.parent_path().string() << ": " << ec.message() << '\n';
            return nullptr;
        }
    }
    auto status = fs::status(file, ec);
    // A file that does not exist yet passes, as the open below creates it.
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
        err << "prefs: " << name << " is not a regular file and cannot hold the preferences\n";
        return nullptr;
    }
    Values carried; // what a store that can be read but never written held, for its successor
    // A second round is needed only after a damaged file was moved aside, when the name is free
    // for a new one; a second bad verdict ends the open.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Connection c;
        Contents contents;
        int rc = openConnection(name, c, kGameFlags);
        Check check = rc == SQLITE_OK ? inspect(c.handle(), contents) : failure(c.handle(), rc);
        // Covers both a file just created and an existing one of zero length.
        if (check.verdict == Verdict::Empty) {
            if (!createSchema(c.handle(), check.why)) check.verdict = Verdict::Failed;
            else check.verdict = Verdict::Usable;
        }
        if (check.verdict == Verdict::Usable && sqlite3_db_readonly(c.handle(), "main") == 1) {
            // SQLite opens a file it may not write for reading only, and every save would fail.
            if (access(name.c_str(), W_OK) == 0) {
                // The file may be written, so its header forbids it (a write version above 2).
                check = {Verdict::Damaged, "its header lets it be read but never written"};
                // Only the readable values are taken along; rows of unknown form stay in the file
                // set aside.
                carried = std::move(contents.values);
            } else {
                err << "prefs: " << name << " is read-only: the game runs, but nothing it saves will last\n";
            }
        }
        if (check.verdict == Verdict::Usable) {
            reportUnreadable(name, contents, err);
            // release leaves `c` empty, so its destructor does not close the handle the store now
            // owns.
            std::unique_ptr<PrefsStore> store(new PrefsStore(c.release(), file));
            store->m_values = std::move(contents.values);
            store->m_unreadable = std::move(contents.unreadable);
            if (!carried.empty()) {
                for (auto& [key, entry] : carried) {
                    // flush writes only dirty keys, so each carried one is marked. If that flush
                    // fails they stay dirty and the next one tries again.
                    store->m_dirty.insert(key);
                    store->m_values[key] = std::move(entry);
                }
                store->flush();
            }
            return store;
        }
        // A failure that may pass, such as a lock held beyond the 2000 ms wait, must not cost the
        // player the file, so it is left in place.
        if (check.verdict == Verdict::Failed || attempt > 0) {
            err << "prefs: cannot use " << name << ": " << check.why << '\n';
            return nullptr;
        }
        // The connection has to end before the rename, or SQLite would go on holding the file
        // under its old name.
        c.close();
        std::string why;
        auto aside = moveAside(file, why);
        if (!aside) {
            err << "prefs: " << name << " is damaged (" << check.why << ") and could not be moved aside: " << why
                << '\n';
            return nullptr;
        }
        err << "prefs: " << name << " is not a usable preferences store (" << check.why << "); kept it as "
            << aside->string();
        if (carried.empty()) err << " and started a fresh store\n";
        else err << " and carried its " << carried.size() << " value(s) over into a fresh store\n";
    }
    return nullptr;
}

std::unique_ptr<PrefsStore> PrefsStore::openInMemory() {
    Connection c;
    std::string why;
    if (openConnection(":memory:", c, kGameFlags) != SQLITE_OK || !createSchema(c.handle(), why)) {
        // Only when SQLite cannot get memory at all: the values then live in the map alone.
        std::cerr << "prefs: cannot create an in-memory store: " << errorText(c.handle()) << '\n';
        // Leaves the handle null, and flush then just forgets the dirty keys.
        c.close();
    }
    return std::unique_ptr<PrefsStore>(new PrefsStore(c.release(), fs::path()));
}

// Sees readable values only. The pointer stays valid while other keys are added, because a
// std::map does not move its elements.
const PrefsStore::Entry* PrefsStore::find(const std::string& key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

// Readies a key for a new value: marks it for the next flush, forgets an unreadable row it will
// replace, and clears the entry so nothing of an earlier type remains. The caller must then set
// type and value.
PrefsStore::Entry& PrefsStore::slot(const std::string& key) {
    m_dirty.insert(key);
    m_unreadable.erase(key);
    Entry& e = m_values[key];
    e = Entry{};
    e.key = key;
    return e;
}

// No conversion between types: a key stored as the float 5 gives 0 here. getFloat and getString
// are as strict; getNumber is the lenient one.
int PrefsStore::getInt(const std::string& key) const {
    const Entry* e = find(key);
    return e && e->type == Entry::Type::Int ? e->i : 0;
}

float PrefsStore::getFloat(const std::string& key) const {
    const Entry* e = find(key);
    return e && e->type == Entry::Type::Float ? e->f : 0.0f;
}

std::string PrefsStore::getString(const std::string& key) const {
    const Entry* e = find(key);
    return e && e->type == Entry::Type::String ? e->s : std::string();
}

std::optional<double> PrefsStore::getNumber(const std::string& key) const {
    if (const Entry* e = find(key)) {
        switch (e->type) {
        case Entry::Type::Int: return e->i;
        case Entry::Type::Float: return e->f;
        case Entry::Type::String: return numberInText(e->s);
        }
    }
    auto it = m_unreadable.find(key);
    // Empty for an absent key as well as for an unreadable row that holds no number; contains
    // tells the two apart.
    return it == m_unreadable.end() ? std::nullopt : it->second;
}

// A row of unknown form counts as present here, though the typed getters answer 0 or an empty
// string for it.
bool PrefsStore::contains(const std::string& key) const {
    return find(key) != nullptr || m_unreadable.find(key) != m_unreadable.end();
}

void PrefsStore::setInt(const std::string& key, int value) {
    Entry& e = slot(key);
    e.type = Entry::Type::Int;
    e.i = value;
}

void PrefsStore::setFloat(const std::string& key, float value) {
    Entry& e = slot(key);
    e.type = Entry::Type::Float;
    e.f = value;
}

void PrefsStore::setString(const std::string& key, const std::string& value) {
    Entry& e = slot(key);
    e.type = Entry::Type::String;
    e.s = value;
}

// All dirty keys are saved or none. After a failure they stay dirty, so a later flush tries them
// again, and m_lastError holds the reason until the next call.
void PrefsStore::flush() {
    m_lastError.clear();
    if (m_dirty.empty()) return;
    // Tested before m_db, since an inspecting store has no connection either and its changes would
    // otherwise be dropped as if saved.
    if (m_inspectOnly) {
        m_lastError = "the store was opened only to be read";
        return;
    }
    if (!m_db) {
        m_dirty.clear();
        return;
    }
    auto fail = [this](const std::string& what) {
        // The text is read before ROLLBACK runs, which would replace it.
        m_lastError = what + ": " + errorText(m_db);
        sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        std::cerr << "prefs: could not save " << (m_file.empty() ? std::string("the store") : m_file.string())
                  << ": " << m_lastError << '\n';
    };
    // Takes the write lock at once, so waiting for another process happens here and not halfway
    // through the rows.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("begin");
    {
        // The key is the primary key, so REPLACE also overwrites an unreadable row of the same
        // text key. The inner block finalizes the statement before COMMIT.
        Statement st(m_db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3);");
        if (st.prepareCode() != SQLITE_OK) return fail("prepare");
        for (const std::string& key : m_dirty) {
            // at() finds the key because whatever marks a key dirty also gives it an entry, and no
            // entry is erased.
            const Entry& e = m_values.at(key);
            // SQLITE_STATIC makes SQLite use these bytes without copying them, so the key and the
            // entry must not change until the step is done.
            sqlite3_bind_text(st.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            switch (e.type) {
            case Entry::Type::Int:
                sqlite3_bind_int(st.get(), 2, kTypeInt);
                sqlite3_bind_int(st.get(), 3, e.i);
                break;
            case Entry::Type::Float:
                sqlite3_bind_int(st.get(), 2, kTypeFloat);
                // Widening a float to double is exact, so it reads back unchanged. SQLite stores a
                // NaN as NULL, which decodeRow turns into a NaN again.
                sqlite3_bind_double(st.get(), 3, static_cast<double>(e.f));
                break;
            case Entry::Type::String:
                sqlite3_bind_int(st.get(), 2, kTypeString);
                sqlite3_bind_text(st.get(), 3, e.s.data(), static_cast<int>(e.s.size()), SQLITE_STATIC);
                break;
            }
            if (sqlite3_step(st.get()) != SQLITE_DONE) return fail("write '" + key + "'");
            // A statement must be reset before it can be bound again; clearing then drops the
            // pointers to this key's bytes.
            sqlite3_reset(st.get());
            sqlite3_clear_bindings(st.get());
        }
    }
    if (sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
    // Only after COMMIT has succeeded, or a failed save would lose track of what is unsaved.
    m_dirty.clear();
}

// Copies in key order, the order of the map; rows of unknown form are left out and come from
// unreadableKeys.
std::vector<PrefsStore::Entry> PrefsStore::entries() const {
    std::vector<Entry> out;
    out.reserve(m_values.size());
    for (const auto& [key, e] : m_values) out.push_back(e);
    return out;
}

std::vector<std::string> PrefsStore::unreadableKeys() const {
    std::vector<std::string> out;
    for (const auto& [key, number] : m_unreadable) out.push_back(key);
    return out;
}

PrefsStore& prefs() {
    static std::unique_ptr<PrefsStore> fallback;
    if (!g_bound) {
        // Made once and kept until exit. After bindPrefs(nullptr) the next call returns to this
        // same store, with the values it held.
        if (!fallback) fallback = PrefsStore::openInMemory();
        g_bound = fallback.get();
    }
    return *g_bound;
}

// The store is not owned: it must outlive its binding, so bind another or null before destroying
// it.
void bindPrefs(PrefsStore* store) { g_bound = store; }

const char* const kNoDefaultPrefsPath =
    "neither XDG_DATA_HOME nor HOME names an absolute folder, so there is no place to keep the progress; "
    "set one of them, or name the file with --prefs PATH";

// Only builds the path; PrefsStore::open makes the folders. An unset, empty or relative variable
// is passed over: with XDG_DATA_HOME=share and HOME=/home/me the result is
// /home/me/.local/share/zolt/prefs.db.
std::optional<fs::path> defaultPrefsPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data && fs::path(data).is_absolute()) return fs::path(data) / "zolt" / "prefs.db";
    const char* home = std::getenv("HOME");
    if (home && *home && fs::path(home).is_absolute()) return fs::path(home) / ".local" / "share" / "zolt" / "prefs.db";
    return std::nullopt;
}

} // namespace engine

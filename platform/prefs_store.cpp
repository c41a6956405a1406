#include "platform/prefs_store.hpp"

#include <sqlite3.h>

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
constexpr int kSchemaVersion = 1;
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "PRAGMA application_id = 1515146324;"
    "PRAGMA user_version = 1;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
    "COMMIT;";
static_assert(kApplicationId == 1515146324);

using Values = std::map<std::string, PrefsStore::Entry, std::less<>>;

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_rc(sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr)) {}
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int prepareCode() const { return m_rc; }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc;
};

class Connection {
public:
    ~Connection() { sqlite3_close(m_db); }
    sqlite3*& handle() { return m_db; }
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

enum class Verdict { Usable, Empty, Damaged, Failed };

struct Check {
    Verdict verdict;
    std::string why;
};

bool isDamageCode(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

std::string errorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

Check failure(sqlite3* db, int rc) { return {isDamageCode(rc) ? Verdict::Damaged : Verdict::Failed, errorText(db)}; }

int openConnection(const std::string& name, Connection& c) {
    int rc = sqlite3_open_v2(name.c_str(), &c.handle(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(c.handle(), 1);
    // The game and the command-line tool may touch the file at the same time.
    sqlite3_busy_timeout(c.handle(), 2000);
    return sqlite3_exec(c.handle(), "PRAGMA synchronous = FULL;", nullptr, nullptr, nullptr);
}

// Reads a single-number pragma; returns the SQLite code of the step.
int pragmaNumber(sqlite3* db, const char* sql, long long& out) {
    Statement st(db, sql);
    if (st.prepareCode() != SQLITE_OK) return st.prepareCode();
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    out = sqlite3_column_int64(st.get(), 0);
    return SQLITE_OK;
}

std::string columnText(sqlite3_stmt* st, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// Decodes one stored row; false when the row is not one we could have written.
bool decodeRow(sqlite3_stmt* st, PrefsStore::Entry& e) {
    if (sqlite3_column_type(st, 0) != SQLITE_TEXT) return false;
    e.key = columnText(st, 0);
    if (sqlite3_column_type(st, 1) != SQLITE_INTEGER) return false;
    const long long type = sqlite3_column_int64(st, 1);
    const int valueType = sqlite3_column_type(st, 2);
    if (type == kTypeInt && valueType == SQLITE_INTEGER) {
        const long long v = sqlite3_column_int64(st, 2);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        e.type = PrefsStore::Entry::Type::Int;
        e.i = static_cast<int>(v);
        return true;
    }
    if (type == kTypeFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_NULL)) {
        // SQLite keeps a NaN as NULL.
        e.type = PrefsStore::Entry::Type::Float;
        e.f = valueType == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                       : static_cast<float>(sqlite3_column_double(st, 2));
        return true;
    }
    if (type == kTypeString && valueType == SQLITE_TEXT) {
        e.type = PrefsStore::Entry::Type::String;
        e.s = columnText(st, 2);
        return true;
    }
    return false;
}

// Decides whether an opened file is one of our stores and, if so, reads all of it.
Check inspect(sqlite3* db, Values& values) {
    long long appId = 0, pages = 0, version = 0;
    if (int rc = pragmaNumber(db, "PRAGMA application_id;", appId); rc != SQLITE_OK) return failure(db, rc);
    if (int rc = pragmaNumber(db, "PRAGMA page_count;", pages); rc != SQLITE_OK) return failure(db, rc);
    if (pages == 0) return {Verdict::Empty, ""};
    if (appId != kApplicationId) return {Verdict::Damaged, "it is a database of another program"};
    {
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
    if (version != kSchemaVersion) return {Verdict::Damaged, "unknown store version " + std::to_string(version)};
    {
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
        PrefsStore::Entry e;
        if (!decodeRow(st.get(), e)) return {Verdict::Damaged, "a stored value has an unknown form"};
        std::string key = e.key;
        values[std::move(key)] = std::move(e);
    }
    if (rc != SQLITE_DONE) return failure(db, rc);
    return {Verdict::Usable, ""};
}

bool createSchema(sqlite3* db, std::string& why) {
    char* message = nullptr;
    if (sqlite3_exec(db, kCreateSchema, nullptr, nullptr, &message) == SQLITE_OK) return true;
    why = message ? message : errorText(db);
    sqlite3_free(message);
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    return false;
}

fs::path withSuffix(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

constexpr const char* kSideFiles[] = {"-journal", "-wal", "-shm"};

bool nameTaken(const fs::path& p) {
    std::error_code ec;
    auto st = fs::symlink_status(p, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return true; // cannot tell: do not risk it
    return fs::exists(st);
}

// Renames a damaged store, with its journal files, to the first unused "<name>.damaged-N".
std::optional<fs::path> moveAside(const fs::path& file, std::string& why) {
    for (int n = 1; n < 100000; ++n) {
        const fs::path candidate = withSuffix(file, ".damaged-" + std::to_string(n));
        bool taken = nameTaken(candidate);
        for (const char* side : kSideFiles) taken = taken || nameTaken(withSuffix(candidate, side));
        if (taken) continue;
        std::error_code ec;
        fs::rename(file, candidate, ec);
        if (ec) {
            why = ec.message();
            return std::nullopt;
        }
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

std::unique_ptr<PrefsStore> PrefsStore::open(const fs::path& file, std::ostream& err) {
    const std::string name = file.string();
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            err << "prefs: cannot create the folder " << file.parent_path().string() << ": " << ec.message() << '\n';
            return nullptr;
        }
    }
    auto status = fs::status(file, ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
        err << "prefs: " << name << " is not a regular file and cannot hold the preferences\n";
        return nullptr;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        Connection c;
        Values values;
        int rc = openConnection(name, c);
        Check check = rc == SQLITE_OK ? inspect(c.handle(), values) : failure(c.handle(), rc);
        if (check.verdict == Verdict::Empty) {
            if (!createSchema(c.handle(), check.why)) check.verdict = Verdict::Failed;
            else check.verdict = Verdict::Usable;
        }
        if (check.verdict == Verdict::Usable) {
            std::unique_ptr<PrefsStore> store(new PrefsStore(c.release(), file));
            store->m_values = std::move(values);
            return store;
        }
        if (check.verdict == Verdict::Failed || attempt > 0) {
            err << "prefs: cannot use " << name << ": " << check.why << '\n';
            return nullptr;
        }
        c.close();
        std::string why;
        auto aside = moveAside(file, why);
        if (!aside) {
            err << "prefs: " << name << " is damaged (" << check.why << ") and could not be moved aside: " << why
                << '\n';
            return nullptr;
        }
        err << "prefs: " << name << " is not a usable preferences store (" << check.why << "); kept it as "
            << aside->string() << " and started a fresh store\n";
    }
    return nullptr;
}

std::unique_ptr<PrefsStore> PrefsStore::openInMemory() {
    Connection c;
    std::string why;
    if (openConnection(":memory:", c) != SQLITE_OK || !createSchema(c.handle(), why)) {
        // Only when SQLite cannot get memory at all: the values then live in the map alone.
        std::cerr << "prefs: cannot create an in-memory store: " << errorText(c.handle()) << '\n';
        c.close();
    }
    return std::unique_ptr<PrefsStore>(new PrefsStore(c.release(), fs::path()));
}

const PrefsStore::Entry* PrefsStore::find(const std::string& key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

PrefsStore::Entry& PrefsStore::slot(const std::string& key) {
    m_dirty.insert(key);
    Entry& e = m_values[key];
    e = Entry{};
    e.key = key;
    return e;
}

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

void PrefsStore::flush() {
    m_lastError.clear();
    if (m_dirty.empty()) return;
    if (!m_db) {
        m_dirty.clear();
        return;
    }
    auto fail = [this](const std::string& what) {
        m_lastError = what + ": " + errorText(m_db);
        sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        std::cerr << "prefs: could not save " << (m_file.empty() ? std::string("the store") : m_file.string())
                  << ": " << m_lastError << '\n';
    };
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("begin");
    {
        Statement st(m_db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3);");
        if (st.prepareCode() != SQLITE_OK) return fail("prepare");
        for (const std::string& key : m_dirty) {
            const Entry& e = m_values.at(key);
            sqlite3_bind_text(st.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            switch (e.type) {
            case Entry::Type::Int:
                sqlite3_bind_int(st.get(), 2, kTypeInt);
                sqlite3_bind_int(st.get(), 3, e.i);
                break;
            case Entry::Type::Float:
                sqlite3_bind_int(st.get(), 2, kTypeFloat);
                sqlite3_bind_double(st.get(), 3, static_cast<double>(e.f));
                break;
            case Entry::Type::String:
                sqlite3_bind_int(st.get(), 2, kTypeString);
                sqlite3_bind_text(st.get(), 3, e.s.data(), static_cast<int>(e.s.size()), SQLITE_STATIC);
                break;
            }
            if (sqlite3_step(st.get()) != SQLITE_DONE) return fail("write '" + key + "'");
            sqlite3_reset(st.get());
            sqlite3_clear_bindings(st.get());
        }
    }
    if (sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
    m_dirty.clear();
}

std::vector<PrefsStore::Entry> PrefsStore::entries() const {
    std::vector<Entry> out;
    out.reserve(m_values.size());
    for (const auto& [key, e] : m_values) out.push_back(e);
    return out;
}

PrefsStore& prefs() {
    static std::unique_ptr<PrefsStore> fallback;
    if (!g_bound) {
        if (!fallback) fallback = PrefsStore::openInMemory();
        g_bound = fallback.get();
    }
    return *g_bound;
}

void bindPrefs(PrefsStore* store) { g_bound = store; }

fs::path defaultPrefsPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data && fs::path(data).is_absolute()) return fs::path(data) / "zolt" / "prefs.db";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "zolt" / "prefs.db";
    return fs::path("zolt") / "prefs.db";
}

} // namespace engine

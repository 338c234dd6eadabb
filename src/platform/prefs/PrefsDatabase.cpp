#include "platform/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

#include "platform/core/Log.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Bump together with a migration; a file with another version is not ours to read.
constexpr int kSchemaVersion = 1;
// Compared with the text SQLite keeps in sqlite_master, so it must never be reformatted.
constexpr const char* kCreateTable = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* kErase = "DELETE FROM prefs WHERE key = ?1";
// Files SQLite keeps beside the database; a stale -wal beside a fresh file would be replayed into it.
constexpr const char* kSiblings[] = {"-wal", "-journal", "-shm"};
// Another copy of the game may be saving at the same moment.
constexpr int kBusyTimeoutMs = 2000;

enum class Outcome { Ok, Damaged, Unavailable };

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
};

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

Attempt failed(sqlite3* db, int rc, const std::string& what) {
    int primary = rc & 0xff;
    bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {damaged ? Outcome::Damaged : Outcome::Unavailable, what + ": " + message};
}

Statement prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    return Statement(stmt, sqlite3_finalize);
}

// Runs sql and collects the first column of each row as text.
int queryColumn(sqlite3* db, const char* sql, std::vector<std::string>& out) {
    int rc = SQLITE_OK;
    Statement stmt = prepare(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        out.emplace_back(text ? text : "");
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::optional<PrefsValue> readValue(sqlite3_stmt* row) {
    auto type = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    int storage = sqlite3_column_type(row, 2);
    if (!type) return std::nullopt;
    std::string_view kind(type);
    if (kind == "int" && storage == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(row, 2);
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
        return PrefsValue(static_cast<std::int32_t>(v));
    }
    // SQLite turns NaN into NULL, so a NULL float is how a NaN comes back.
    if (kind == "float" && storage == SQLITE_NULL) return PrefsValue(std::numeric_limits<float>::quiet_NaN());
    if (kind == "float" && storage == SQLITE_FLOAT) return PrefsValue(static_cast<float>(sqlite3_column_double(row, 2)));
    if (kind == "text" && storage == SQLITE_TEXT) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
        return PrefsValue(std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, 2))));
    }
    return std::nullopt;
}

Attempt loadRows(sqlite3* db, PrefsMap& loaded) {
    int rc = SQLITE_OK;
    Statement stmt = prepare(db, "SELECT key, type, value FROM prefs", rc);
    if (rc != SQLITE_OK) return failed(db, rc, "reading rows");
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        std::optional<PrefsValue> value = readValue(stmt.get());
        if (sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT || !value)
            return {Outcome::Damaged, "a row holds a value of no known type"};
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        loaded.insert_or_assign(std::string(key, static_cast<size_t>(sqlite3_column_bytes(stmt.get(), 0))), *value);
    }
    if (rc != SQLITE_DONE) return failed(db, rc, "reading rows");
    return {};
}

// Checks an opened file, creates the table in an empty one, switches to durable commits
// and loads every row.
Attempt prepareFile(sqlite3* db, PrefsMap& loaded) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Closing normally would checkpoint and delete the -wal; a damaged file must be moved
    // aside exactly as it was found. Switched back on once the file has passed.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::vector<std::string> rows;
    if (int rc = queryColumn(db, "PRAGMA quick_check", rows); rc != SQLITE_OK) return failed(db, rc, "checking");
    if (rows.size() != 1 || rows[0] != "ok") return {Outcome::Damaged, "check failed: " + (rows.empty() ? "" : rows[0])};

    std::vector<std::string> version, objects, table;
    int rc = queryColumn(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = queryColumn(db, "SELECT name FROM sqlite_master", objects);
    if (rc == SQLITE_OK) rc = queryColumn(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", table);
    if (rc != SQLITE_OK) return failed(db, rc, "reading schema");
    bool fresh = objects.empty() && version == std::vector<std::string>{"0"};
    bool ours = table == std::vector<std::string>{kCreateTable} && version == std::vector<std::string>{std::to_string(kSchemaVersion)};
    if (!fresh && !ours) return {Outcome::Damaged, "not a preference database of this version"};

    // WAL with FULL sync: a commit is on disk once it returns, at one fsync per flush.
    // A file system without WAL support keeps a rollback journal, which FULL makes durable too.
    rows.clear();
    if (rc = queryColumn(db, "PRAGMA journal_mode = WAL", rows); rc != SQLITE_OK) return failed(db, rc, "setting journal");
    if (rc = exec(db, "PRAGMA synchronous = FULL"); rc != SQLITE_OK) return failed(db, rc, "setting sync");
    if (fresh) {
        std::string create = std::string("BEGIN; ") + kCreateTable + "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
        if (rc = exec(db, create.c_str()); rc != SQLITE_OK) {
            Attempt a = failed(db, rc, "creating table");
            exec(db, "ROLLBACK");
            return a;
        }
    }
    Attempt loadedRows = loadRows(db, loaded);
    if (loadedRows.outcome == Outcome::Ok) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return loadedRows;
}

bool anyExists(const std::string& base) {
    std::error_code ec;
    if (fs::exists(base, ec)) return true;
    for (const char* s : kSiblings)
        if (fs::exists(base + s, ec)) return true;
    return false;
}

// Renames the file and its siblings to the first "<path>.damaged-<N>" not yet taken, so an
// earlier damaged copy is never overwritten. Returns the new name.
Result<std::string> moveAside(const std::string& path) {
    for (int n = 1; n <= 10000; ++n) {
        std::string dest = path + ".damaged-" + std::to_string(n);
        if (anyExists(dest)) continue;
        std::error_code ec;
        fs::rename(path, dest, ec);
        if (ec) return fail(ec.message());
        for (const char* s : kSiblings) {
            if (!fs::exists(path + s, ec)) continue;
            fs::rename(path + s, dest + s, ec);
            if (ec) return fail(std::string("moving ") + s + ": " + ec.message());
        }
        return dest;
    }
    return fail("no free name left");
}

}  // namespace

std::unique_ptr<PrefsDatabase> PrefsDatabase::open(const std::string& path, PrefsMap& loaded) {
    const std::string memoryOnly = "; preferences are kept in memory only this run";
    fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        Log::error("prefs: cannot create folder " + parent.string() + " (" + ec.message() + ")" + memoryOnly);
        return nullptr;
    }
    for (int tries = 0; tries < 2; ++tries) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Attempt attempt = rc == SQLITE_OK ? prepareFile(db, loaded) : failed(db, rc, "opening");
        Statement upsert(nullptr, sqlite3_finalize), erase(nullptr, sqlite3_finalize);
        if (attempt.outcome == Outcome::Ok) {
            upsert = prepare(db, kUpsert, rc);
            if (rc == SQLITE_OK) erase = prepare(db, kErase, rc);
            if (rc != SQLITE_OK) attempt = failed(db, rc, "preparing");
        }
        if (attempt.outcome == Outcome::Ok)
            return std::unique_ptr<PrefsDatabase>(new PrefsDatabase(db, std::move(upsert), std::move(erase)));

        upsert.reset();
        erase.reset();
        sqlite3_close_v2(db);
        loaded.clear();
        if (attempt.outcome == Outcome::Damaged && tries == 0) {
            Result<std::string> moved = moveAside(path);
            if (!moved) {
                Log::error("prefs: " + path + " is damaged (" + attempt.reason + ") and could not be moved aside (" +
                           moved.error().text() + ")" + memoryOnly);
                return nullptr;
            }
            Log::error("prefs: " + path + " is damaged (" + attempt.reason + "); moved it to " + moved.value() +
                       " and starting from defaults");
            continue;
        }
        Log::error("prefs: cannot open " + path + " (" + attempt.reason + ")" + memoryOnly);
        return nullptr;
    }
    return nullptr;
}

PrefsDatabase::PrefsDatabase(sqlite3* db, Statement upsert, Statement erase)
    : db_(db), upsert_(std::move(upsert)), erase_(std::move(erase)) {}

PrefsDatabase::~PrefsDatabase() {
    upsert_.reset();
    erase_.reset();
    sqlite3_close_v2(db_);
}

Result<void> PrefsDatabase::write(bool clearFirst, const PrefsMap& values, const std::set<std::string, std::less<>>& changed) {
    if (exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return fail(std::string("starting: ") + sqlite3_errmsg(db_));
    Result<void> written = writeRows(clearFirst, values, changed);
    if (written && exec(db_, "COMMIT") != SQLITE_OK) written = fail(std::string("committing: ") + sqlite3_errmsg(db_));
    if (!written && !sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    return written;
}

Result<void> PrefsDatabase::writeRows(bool clearFirst, const PrefsMap& values, const std::set<std::string, std::less<>>& changed) {
    if (clearFirst && exec(db_, "DELETE FROM prefs") != SQLITE_OK) return fail(std::string("clearing: ") + sqlite3_errmsg(db_));
    for (const std::string& key : changed) {
        auto it = values.find(key);
        sqlite3_stmt* stmt = it == values.end() ? erase_.get() : upsert_.get();
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values.end()) {
            const PrefsValue& value = it->second;
            if (auto* i = std::get_if<std::int32_t>(&value)) {
                sqlite3_bind_text(stmt, 2, "int", -1, SQLITE_STATIC);
                sqlite3_bind_int(stmt, 3, *i);
            } else if (auto* f = std::get_if<float>(&value)) {
                sqlite3_bind_text(stmt, 2, "float", -1, SQLITE_STATIC);
                if (std::isnan(*f)) sqlite3_bind_null(stmt, 3);
                else sqlite3_bind_double(stmt, 3, *f);
            } else {
                const std::string& s = std::get<std::string>(value);
                sqlite3_bind_text(stmt, 2, "text", -1, SQLITE_STATIC);
                sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        int rc = sqlite3_step(stmt);
        std::string error = rc == SQLITE_DONE ? "" : std::string("writing: ") + sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (!error.empty()) return fail(error);
    }
    return {};
}

}  // namespace tv

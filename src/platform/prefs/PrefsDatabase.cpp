#include "platform/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <variant>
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

enum class Outcome { Ok, Damaged, Unavailable, Newer };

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

// A row that did not hold what its type says, found while loading.
struct BadRow {
    std::string key;
    std::string problem;               // "text where an int belongs"
    std::optional<PrefsValue> repair;  // the value it plainly meant, when there is one
};

std::optional<std::int32_t> intFromText(std::string_view text) {
    std::int32_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

std::optional<float> floatFromText(std::string_view text) {
    float v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty() || !std::isfinite(v)) return std::nullopt;
    return v;
}

const char* storageName(int storage) {
    switch (storage) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real number";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "a blob";
        default: return "nothing";
    }
}

std::string columnText(sqlite3_stmt* row, int column) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, column))) : std::string();
}

// The row's value, or what is wrong with it (and the value it plainly meant, if any). The
// storage class is read before any column text: reading text converts the column.
std::variant<PrefsValue, BadRow> readValue(sqlite3_stmt* row) {
    const int typeStorage = sqlite3_column_type(row, 1);
    const int storage = sqlite3_column_type(row, 2);
    const std::string kind = typeStorage == SQLITE_TEXT ? columnText(row, 1) : std::string();
    auto bad = [&](std::optional<PrefsValue> repair = std::nullopt) {
        const char* wanted = kind == "int" ? "an int" : kind == "float" ? "a float" : "text";
        return BadRow{"", std::string(storageName(storage)) + " where " + wanted + " belongs", std::move(repair)};
    };
    constexpr double kIntMin = std::numeric_limits<std::int32_t>::min(), kIntMax = std::numeric_limits<std::int32_t>::max();
    if (kind == "int") {
        if (storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (v >= kIntMin && v <= kIntMax) return PrefsValue(static_cast<std::int32_t>(v));
            return BadRow{"", "an int out of range", std::nullopt};
        }
        if (storage == SQLITE_FLOAT) {
            double d = sqlite3_column_double(row, 2);
            if (d == std::floor(d) && d >= kIntMin && d <= kIntMax) return bad(PrefsValue(static_cast<std::int32_t>(d)));
        }
        if (storage == SQLITE_TEXT)
            if (auto v = intFromText(columnText(row, 2))) return bad(PrefsValue(*v));
        return bad();
    }
    if (kind == "float") {
        // SQLite turns NaN into NULL, so a NULL float is how a NaN comes back.
        if (storage == SQLITE_NULL) return PrefsValue(std::numeric_limits<float>::quiet_NaN());
        if (storage == SQLITE_FLOAT) return PrefsValue(static_cast<float>(sqlite3_column_double(row, 2)));
        if (storage == SQLITE_INTEGER) return bad(PrefsValue(static_cast<float>(sqlite3_column_int64(row, 2))));
        if (storage == SQLITE_TEXT)
            if (auto v = floatFromText(columnText(row, 2))) return bad(PrefsValue(*v));
        return bad();
    }
    if (kind == "text") {
        if (storage == SQLITE_TEXT) return PrefsValue(columnText(row, 2));
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return bad(PrefsValue(columnText(row, 2)));
        return bad();
    }
    if (typeStorage != SQLITE_TEXT) return BadRow{"", std::string("a type that is ") + storageName(typeStorage), std::nullopt};
    return BadRow{"", "an unknown type", std::nullopt};
}

// A key as it may go into a log line: control and non-ASCII bytes as \xNN, cut short.
std::string printableKey(std::string_view key) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : key.substr(0, 64)) {
        if (c < 0x20 || c >= 0x7f || c == '\\' || c == '\'') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (key.size() > 64) out += "...";
    return out;
}

// Loads every good row (and the repair of each bad one) into `loaded`; the bad rows, and
// how many rows have a key that is not text, are handed back for the caller to log and fix.
Attempt loadRows(sqlite3* db, PrefsMap& loaded, std::vector<BadRow>& bad, int& foreignKeys) {
    int rc = SQLITE_OK;
    Statement stmt = prepare(db, "SELECT key, type, value FROM prefs", rc);
    if (rc != SQLITE_OK) return failed(db, rc, "reading rows");
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT) {
            ++foreignKeys;
            continue;
        }
        std::variant<PrefsValue, BadRow> value = readValue(stmt.get());
        std::string key = columnText(stmt.get(), 0);
        if (auto* b = std::get_if<BadRow>(&value)) {
            b->key = key;
            if (b->repair) loaded.insert_or_assign(key, *b->repair);
            bad.push_back(std::move(*b));
            continue;
        }
        loaded.insert_or_assign(std::move(key), std::get<PrefsValue>(value));
    }
    if (rc != SQLITE_DONE) return failed(db, rc, "reading rows");
    return {};
}

// What a file held: its version, its good rows (and repairs), its bad rows.
struct FileContents {
    int version = 0;
    PrefsMap& rows;
    std::vector<BadRow> bad;
    int foreignKeys = 0;  // rows whose key is not text
};

// Checks an opened file, creates the table in an empty one, switches to durable commits
// and loads every row. A newer version's file is only read.
Attempt prepareFile(sqlite3* db, FileContents& out) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Closing normally would checkpoint and delete the -wal; a damaged file must be moved
    // aside exactly as it was found. Switched back on once the file has passed.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::vector<std::string> version, rows;
    if (int rc = queryColumn(db, "PRAGMA user_version", version); rc != SQLITE_OK) return failed(db, rc, "reading version");
    out.version = version.size() == 1 ? std::atoi(version[0].c_str()) : -1;
    if (out.version > kSchemaVersion) {
        // Whatever of it this version can read; the rest is the newer game's business.
        if (loadRows(db, out.rows, out.bad, out.foreignKeys).outcome != Outcome::Ok) out.rows.clear();
        return {Outcome::Newer, ""};
    }
    // The full check, not quick_check: a damaged index passes that, and then every write to
    // the file fails while reads look fine. The file is a few pages, so it costs little.
    if (int rc = queryColumn(db, "PRAGMA integrity_check", rows); rc != SQLITE_OK) return failed(db, rc, "checking");
    if (rows.size() != 1 || rows[0] != "ok") return {Outcome::Damaged, "check failed: " + (rows.empty() ? "" : rows[0])};

    std::vector<std::string> objects, table;
    int rc = queryColumn(db, "SELECT name FROM sqlite_master", objects);
    if (rc == SQLITE_OK) rc = queryColumn(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", table);
    if (rc != SQLITE_OK) return failed(db, rc, "reading schema");
    bool fresh = objects.empty() && out.version == 0;
    bool ours = table == std::vector<std::string>{kCreateTable} && out.version == kSchemaVersion;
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
    Attempt loadedRows = loadRows(db, out.rows, out.bad, out.foreignKeys);
    if (loadedRows.outcome != Outcome::Ok) return loadedRows;
    // A key that is not text can be named by no caller: such rows go at once.
    if (out.foreignKeys && exec(db, "DELETE FROM prefs WHERE typeof(key) <> 'text'") != SQLITE_OK)
        Log::warning(std::string("prefs: rows whose key is not text not removed: ") + sqlite3_errmsg(db));
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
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

// Writes each bad row's repair, or deletes it, in one transaction; logs each key once.
void fixBadRows(PrefsDatabase& db, const std::string& path, const FileContents& contents) {
    if (contents.bad.empty() && contents.foreignKeys == 0) return;
    PrefsMap repairs;
    std::set<std::string, std::less<>> keys;
    for (const BadRow& b : contents.bad) {
        keys.insert(b.key);
        if (b.repair) repairs.insert_or_assign(b.key, *b.repair);
    }
    Result<void> fixed = db.write(false, repairs, keys);
    const std::string unsaved = fixed ? "" : " (not saved yet: " + fixed.error().text() + ")";
    for (const BadRow& b : contents.bad)
        Log::warning("prefs: " + path + ": key '" + printableKey(b.key) + "' held " + b.problem + "; " +
                     (b.repair ? "repaired it" : "dropped it") + ", kept the other rows" + unsaved);
    if (contents.foreignKeys)
        Log::warning("prefs: " + path + ": dropped " + std::to_string(contents.foreignKeys) +
                     " row(s) whose key is not text, kept the other rows");
}

}  // namespace

std::unique_ptr<PrefsDatabase> PrefsDatabase::open(const std::string& path, PrefsMap& loaded, bool* newerVersion) {
    const std::string memoryOnly = "; preferences are kept in memory only this run";
    if (newerVersion) *newerVersion = false;
    fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        Log::error("prefs: cannot create folder " + parent.string() + " (" + ec.message() + ")" + memoryOnly);
        return nullptr;
    }
    for (int tries = 0; tries < 2; ++tries) {
        sqlite3* db = nullptr;
        FileContents contents{.rows = loaded, .bad = {}, .foreignKeys = 0};
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Attempt attempt = rc == SQLITE_OK ? prepareFile(db, contents) : failed(db, rc, "opening");
        Statement upsert(nullptr, sqlite3_finalize), erase(nullptr, sqlite3_finalize);
        if (attempt.outcome == Outcome::Ok) {
            upsert = prepare(db, kUpsert, rc);
            if (rc == SQLITE_OK) erase = prepare(db, kErase, rc);
            if (rc != SQLITE_OK) attempt = failed(db, rc, "preparing");
        }
        if (attempt.outcome == Outcome::Ok) {
            std::unique_ptr<PrefsDatabase> opened(new PrefsDatabase(db, std::move(upsert), std::move(erase)));
            fixBadRows(*opened, path, contents);
            return opened;
        }

        upsert.reset();
        erase.reset();
        // Closed without a checkpoint (still switched off): a newer game's file and its -wal
        // stay exactly as they were.
        sqlite3_close_v2(db);
        if (attempt.outcome == Outcome::Newer) {
            if (newerVersion) *newerVersion = true;
            Log::error("prefs: " + path + " was saved by a newer version of the game (data version " +
                       std::to_string(contents.version) + ", this one reads " + std::to_string(kSchemaVersion) +
                       "); using it read-only: nothing is saved this run");
            return nullptr;
        }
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
    Result<void> written;
    if (exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) written = fail(std::string("starting: ") + sqlite3_errmsg(db_));
    if (written) written = writeRows(clearFirst, values, changed);
    if (written && exec(db_, "COMMIT") != SQLITE_OK) written = fail(std::string("committing: ") + sqlite3_errmsg(db_));
    if (!written) {
        const int primary = sqlite3_errcode(db_) & 0xff;
        damaged_ = damaged_ || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    }
    return written;
}

std::unique_ptr<PrefsDatabase> PrefsDatabase::replaceDamaged(const std::string& path) {
    Result<std::string> moved = moveAside(path);
    if (!moved) {
        Log::error("prefs: " + path + " turned out damaged while saving and could not be moved aside (" + moved.error().text() +
                   "); preferences are kept in memory only this run");
        return nullptr;
    }
    Log::error("prefs: " + path + " turned out damaged while saving; moved it to " + moved.value() +
               " and saving into a fresh file");
    PrefsMap ignored;  // the caller's values are the ones to keep
    return open(path, ignored);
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

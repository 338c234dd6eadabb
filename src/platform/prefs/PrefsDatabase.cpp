#include "platform/prefs/PrefsDatabase.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

#include "platform/core/DataFiles.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsRecovery.h"
#include "platform/prefs/PrefsRows.h"

namespace tv {
namespace {

using prefs::BadRow;
using prefs::columnText;
using prefs::readValue;

namespace fs = std::filesystem;

// Bump together with a migration; a file with another version is not ours to read.
constexpr int kSchemaVersion = 1;
// Compared with the text SQLite keeps in sqlite_master, so it must never be reformatted.
constexpr const char* kCreateTable = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* kErase = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kCountCommit = "UPDATE commits SET seq = seq + 1, settled = ?1";
// The file's id: 16 random hex digits, once, when the count starts.
constexpr const char* kStartCount =
    "INSERT INTO commits (file, seq, settled) SELECT lower(hex(randomblob(8))), 0, 0 WHERE NOT EXISTS (SELECT 1 FROM commits)";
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
        std::string create = std::string("BEGIN; ") + kCreateTable + "; " + prefs::kCreateCommits + "; " + kStartCount +
                             "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
        if (rc = exec(db, create.c_str()); rc != SQLITE_OK) {
            Attempt a = failed(db, rc, "creating table");
            exec(db, "ROLLBACK");
            return a;
        }
    }
    // A file from before commits were counted starts counting now (not a read-only one).
    if (!fresh && !sqlite3_db_readonly(db, "main")) {
        std::string start = std::string("BEGIN; ") + prefs::kCreateCommits + "; " + kStartCount + "; COMMIT;";
        if (exec(db, start.c_str()) != SQLITE_OK) exec(db, "ROLLBACK");
    }
    Attempt loadedRows = loadRows(db, out.rows, out.bad, out.foreignKeys);
    if (loadedRows.outcome != Outcome::Ok) return loadedRows;
    // A key that is not text can be named by no caller: such rows go at once.
    if (out.foreignKeys && exec(db, "DELETE FROM prefs WHERE typeof(key) <> 'text'") != SQLITE_OK)
        Log::warning(std::string("prefs: rows whose key is not text not removed: ") + sqlite3_errmsg(db));
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return loadedRows;
}

// Files SQLite keeps beside the database move with it: a stale -wal beside a fresh file
// would be replayed into it. An earlier damaged copy is never overwritten.
Result<std::string> moveAside(const std::string& path) { return moveAsideDamaged(path, {"-wal", "-journal", "-shm"}); }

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
        Log::warning("prefs: " + path + ": key '" + Log::printable(b.key) + "' held " + b.problem + "; " +
                     (b.repair ? "repaired it" : "dropped it") + ", kept the other rows" + unsaved);
    if (contents.foreignKeys)
        Log::warning("prefs: " + path + ": dropped " + std::to_string(contents.foreignKeys) +
                     " row(s) whose key is not text, kept the other rows");
}

bool missingOrEmpty(const std::string& path) {
    std::error_code ec;
    auto status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found) return true;
    return fs::is_regular_file(status) && fs::file_size(path, ec) == 0 && !ec;
}

// SQLite makes the -wal and -shm with the file's mode of that moment, so a run on a read-only
// file leaves a read-only -shm behind, and once the file can be written again every save
// would still fail on it. The player's own ones follow the file's mode as it is now.
void matchSidecarModes(const std::string& path) {
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0) return;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string sidecar = path + suffix;
        struct stat st {};
        if (::lstat(sidecar.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        const mode_t mode = file.st_mode & 0600;
        if ((st.st_mode & 07777) != mode) (void)::chmod(sidecar.c_str(), mode);
    }
}

// What a damaged file held, for the fresh one: the last-good copy, and over it every row the
// damaged file (now at `movedTo`) still gives up. Says what came back in `told`.
PrefsMap recoverRows(const std::string& path, const std::string& movedTo, std::string& told) {
    PrefsMap rows;
    auto good = prefs::readLastGood(path);
    if (good) rows = std::move(*good);
    const size_t fromCopy = rows.size();
    PrefsMap salvaged = movedTo.empty() ? PrefsMap() : prefs::salvageRows(movedTo);
    size_t newer = 0;
    for (auto& [key, value] : salvaged) {
        auto it = rows.find(key);
        newer += it == rows.end() || it->second != value;
        rows.insert_or_assign(key, value);
    }
    if (rows.empty()) {
        told = "starting from defaults (" + (good ? std::string("the last good copy is empty") : good.error().text()) +
               ", and nothing could be read back from the damaged file)";
    } else {
        told = "restored " + std::to_string(rows.size()) + " key(s): " + std::to_string(fromCopy) + " from the last good copy" +
               (good ? "" : " (" + good.error().text() + ")") + ", " + std::to_string(newer) +
               " newer or more read back from the damaged file";
    }
    return rows;
}

// The player's line for a recovery that happened at open.
const char* kToldRestored = "Your saved game was damaged; your progress was restored from its last good copy.";
const char* kToldLost = "Your saved game was damaged and could not be read back; starting afresh.";
const char* kToldForeignWal = "A leftover save journal did not belong to your saved game and was set aside.";

}  // namespace

std::unique_ptr<PrefsDatabase> PrefsDatabase::open(const std::string& path, PrefsMap& loaded, PrefsOpenReport* report) {
    PrefsOpenReport ignored;
    PrefsOpenReport& told = report ? *report : ignored;
    told = {};
    return openAt(path, loaded, told, /*restoreLost=*/true);
}

std::unique_ptr<PrefsDatabase> PrefsDatabase::openAt(const std::string& path, PrefsMap& loaded, PrefsOpenReport& told,
                                                     bool restoreLost) {
    const std::string memoryOnly = "; preferences are kept in memory only this run";
    fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        Log::error("prefs: cannot create folder " + parent.string() + " (" + ec.message() + ")" + memoryOnly);
        return nullptr;
    }
    // Set aside before SQLite can replay it into the file.
    if (std::string why = prefs::foreignWal(path); !why.empty()) {
        Result<std::string> moved = moveAsideDamaged(path + "-wal");
        if (moved) {
            fs::remove(path + "-shm", ec);  // the index of the -wal just moved
            Log::error("prefs: " + path + "-wal is not this file's (" + why + "); set it aside as " + *moved +
                       " and opened the file without it");
            told.recovered = kToldForeignWal;
        } else {
            Log::error("prefs: " + path + "-wal is not this file's (" + why + ") and could not be set aside (" +
                       moved.error().text() + ")" + memoryOnly);
            return nullptr;
        }
    }
    // Rows to write into the file once it is open: what a damaged or lost file held.
    std::optional<PrefsMap> restore;
    if (missingOrEmpty(path) && fs::exists(path + "-wal", ec)) {
        // A -wal beside no file (or an empty one) belongs to no file here: replayed into the
        // fresh one it would bring back whatever it held.
        Result<std::string> moved = moveAsideDamaged(path + "-wal");
        fs::remove(path + "-shm", ec);
        Log::error("prefs: " + path + "-wal was left without its file; set it aside" + (moved ? " as " + *moved : ""));
        if (!moved) return nullptr;
        told.recovered = kToldForeignWal;
    }
    if (restoreLost && missingOrEmpty(path)) {
        if (auto good = prefs::readLastGood(path); good && !good->empty()) {
            Log::error("prefs: " + path + " is missing or empty; restored " + std::to_string(good->size()) +
                       " key(s) from its last good copy");
            told.recovered = kToldRestored;
            restore = std::move(*good);
        }
    }
    // The player's data: theirs alone to read. The -wal and -shm SQLite makes take its mode.
    (void)makePrivateFile(path);
    matchSidecarModes(path);
    for (int tries = 0; tries < 2; ++tries) {
        sqlite3* db = nullptr;
        FileContents contents{.rows = loaded, .bad = {}, .foreignKeys = 0};
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Attempt attempt = rc == SQLITE_OK ? prepareFile(db, contents) : failed(db, rc, "opening");
        Statement upsert(nullptr, sqlite3_finalize), erase(nullptr, sqlite3_finalize), count(nullptr, sqlite3_finalize);
        if (attempt.outcome == Outcome::Ok) {
            upsert = prepare(db, kUpsert, rc);
            if (rc == SQLITE_OK) erase = prepare(db, kErase, rc);
            if (rc != SQLITE_OK) attempt = failed(db, rc, "preparing");
            // A read-only file from before commits were counted has no table to count in.
            if (rc == SQLITE_OK) count = prepare(db, kCountCommit, rc);
        }
        if (attempt.outcome == Outcome::Ok) {
            std::unique_ptr<PrefsDatabase> opened(new PrefsDatabase(db, path, std::move(upsert), std::move(erase), std::move(count)));
            if (auto mark = prefs::readMark(db); mark && *mark) {
                opened->seq_ = (*mark)->seq;
                opened->settled_ = (*mark)->settled;
            }
            // A -wal a crash left (this file's own, checked above) is folded in now.
            if (!opened->readOnlyFile()) opened->checkpoint();
            told.readOnlyFile = opened->readOnlyFile();
            fixBadRows(*opened, path, contents);
            if (restore) {
                for (auto& [key, value] : *restore) loaded.insert_or_assign(key, value);
                std::set<std::string, std::less<>> keys;
                for (const auto& [key, value] : loaded) keys.insert(key);
                if (auto w = opened->write(false, loaded, keys); !w)
                    Log::error("prefs: " + path + ": the restored progress is not saved yet (" + w.error().text() +
                               "); it is kept in memory and saved at the next flush");
            }
            return opened;
        }

        upsert.reset();
        erase.reset();
        count.reset();
        // Closed without a checkpoint (still switched off): a newer game's file and its -wal
        // stay exactly as they were.
        sqlite3_close_v2(db);
        if (attempt.outcome == Outcome::Newer) {
            told.newerVersion = true;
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
            std::string what;
            PrefsMap rows = recoverRows(path, *moved, what);
            told.recovered = rows.empty() ? kToldLost : kToldRestored;
            if (!rows.empty()) restore = std::move(rows);
            Log::error("prefs: " + path + " is damaged (" + attempt.reason + "); moved it to " + moved.value() + " and " + what);
            (void)makePrivateFile(path);
            continue;
        }
        Log::error("prefs: cannot open " + path + " (" + attempt.reason + ")" + memoryOnly);
        return nullptr;
    }
    return nullptr;
}

PrefsDatabase::PrefsDatabase(sqlite3* db, std::string path, Statement upsert, Statement erase, Statement count)
    : db_(db), path_(std::move(path)), upsert_(std::move(upsert)), erase_(std::move(erase)), count_(std::move(count)) {}

PrefsDatabase::~PrefsDatabase() {
    upsert_.reset();
    erase_.reset();
    count_.reset();
    sqlite3_close_v2(db_);
}

bool PrefsDatabase::readOnlyFile() const { return sqlite3_db_readonly(db_, "main") == 1; }

Result<void> PrefsDatabase::write(bool clearFirst, const PrefsMap& values, const std::set<std::string, std::less<>>& changed) {
    Result<void> written;
    if (exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) written = fail(std::string("starting: ") + sqlite3_errmsg(db_));
    if (written) written = writeRows(clearFirst, values, changed);
    if (written && count_) {
        sqlite3_bind_int64(count_.get(), 1, settled_);
        if (sqlite3_step(count_.get()) != SQLITE_DONE) written = fail(std::string("counting: ") + sqlite3_errmsg(db_));
        sqlite3_reset(count_.get());
    }
    if (written && exec(db_, "COMMIT") != SQLITE_OK) written = fail(std::string("committing: ") + sqlite3_errmsg(db_));
    if (!written) {
        const int primary = sqlite3_errcode(db_) & 0xff;
        damaged_ = damaged_ || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
        return written;
    }
    if (count_) ++seq_;
    settle();
    return written;
}

void PrefsDatabase::checkpoint() {
    // Folded into the file at once; a reader elsewhere can hold it back, and then the next
    // commits say the file alone still holds the older count (see PrefsRecovery.h).
    // PASSIVE: the -wal is rewritten from its start at the next commit; truncating it too
    // would cost one more sync a flush.
    int logFrames = -1, doneFrames = -1;
    if (sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &doneFrames) == SQLITE_OK &&
        logFrames == doneFrames)
        settled_ = seq_;
}

void PrefsDatabase::settle() {
    checkpoint();
    Result<void> copied = prefs::keepLastGood(db_, path_);
    if (!copied && !copyFailing_)
        Log::warning("prefs: the last good copy of " + path_ + " was not updated (" + copied.error().text() +
                     "); the save itself stands");
    if (copied && copyFailing_) Log::info("prefs: the last good copy of " + path_ + " is up to date again");
    copyFailing_ = !copied;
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
    // The caller's values are the ones to keep: it writes all of them into the fresh file.
    PrefsMap ignored;
    PrefsOpenReport told;
    return openAt(path, ignored, told, /*restoreLost=*/false);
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

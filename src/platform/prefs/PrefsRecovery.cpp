#include "platform/prefs/PrefsRecovery.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/DataFiles.h"
#include "platform/prefs/PrefsRows.h"

namespace tv::prefs {

namespace {

namespace fs = std::filesystem;

using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// A read-only connection; `query` "immutable=1" reads the main file alone, ignoring (and
// never creating) a -wal or -journal beside it.
Connection openReadOnly(const std::string& path, const char* query) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(fileUri(path, query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    Connection c(db, sqlite3_close_v2);
    if (rc != SQLITE_OK) c.reset();
    return c;
}

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) st = nullptr;
    return Statement(st, sqlite3_finalize);
}

bool integrityOk(sqlite3* db) {
    Statement st = prepare(db, "PRAGMA integrity_check");
    if (!st || sqlite3_step(st.get()) != SQLITE_ROW) return false;
    const bool ok = columnText(st.get(), 0) == "ok";
    return ok && sqlite3_step(st.get()) == SQLITE_DONE;
}

Result<void> syncFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(path + ": " + std::strerror(errno));
    const int rc = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (rc != 0) return fail(path + ": cannot sync: " + std::strerror(err));
    return {};
}

}  // namespace

std::string fileUri(const std::string& path, const char* query) {
    static const char* kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    if (query && *query) uri += std::string("?") + query;
    return uri;
}

Result<std::optional<CommitMark>> readMark(sqlite3* db) {
    Statement has = prepare(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'commits'");
    if (!has || sqlite3_step(has.get()) != SQLITE_ROW) return fail(sqlite3_errmsg(db));
    if (sqlite3_column_int(has.get(), 0) == 0) return std::optional<CommitMark>();
    Statement st = prepare(db, "SELECT file, seq, settled FROM commits");
    if (!st) return fail(sqlite3_errmsg(db));
    int rc = sqlite3_step(st.get());
    if (rc == SQLITE_DONE) return std::optional<CommitMark>();
    if (rc != SQLITE_ROW) return fail(sqlite3_errmsg(db));
    return std::optional<CommitMark>(
        CommitMark{columnText(st.get(), 0), sqlite3_column_int64(st.get(), 1), sqlite3_column_int64(st.get(), 2)});
}

std::string foreignWal(const std::string& path) {
    std::error_code ec;
    const std::string wal = path + "-wal";
    if (!fs::is_regular_file(wal, ec) || fs::file_size(wal, ec) == 0 || ec) return "";
    // The main file on its own: a file that cannot be read so is the damage check's to judge,
    // with its -wal (a checkpoint cut short may need the -wal to be whole).
    Connection alone = openReadOnly(path, "immutable=1");
    if (!alone) return "";
    auto mine = readMark(alone.get());
    if (!mine || !*mine) return "";  // unreadable alone, or a file from before the count
    alone.reset();
    Connection both = openReadOnly(path, nullptr);
    if (!both) return "it cannot be read with the file";
    auto seen = readMark(both.get());
    if (!seen) return "the file cannot be read with it (" + seen.error().text() + ")";
    if (!*seen) return "it drops the file's commit count";
    if ((*seen)->file != (*mine)->file) return "it was written for another file";
    const std::int64_t held = (*mine)->seq;
    if (held < (*seen)->settled || held > (*seen)->seq)
        return "it was written on top of commit " + std::to_string((*seen)->settled) + " and the file holds commit " +
               std::to_string(held) + " (an older copy of the file restored over a newer one?)";
    return "";
}

Result<void> keepLastGood(sqlite3* db, const std::string& path) {
    const std::string good = path + kLastGoodSuffix, temp = good + ".tmp";
    ::unlink(temp.c_str());  // a copy cut short by a kill
    if (auto made = makePrivateFile(temp); !made) return made;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Connection dest(raw, sqlite3_close_v2);
    std::string error;
    if (rc == SQLITE_OK) {
        // No journal of its own: the rename below is what makes the copy count.
        sqlite3_exec(raw, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        sqlite3_backup* copy = sqlite3_backup_init(raw, "main", db, "main");
        if (!copy) {
            error = sqlite3_errmsg(raw);
        } else {
            rc = sqlite3_backup_step(copy, -1);
            sqlite3_backup_finish(copy);
            if (rc != SQLITE_DONE) error = sqlite3_errstr(rc);
        }
    } else {
        error = sqlite3_errstr(rc);
    }
    dest.reset();
    Result<void> done = error.empty() ? syncFile(temp) : Result<void>(fail(temp + ": " + error));
    // The folder is not synced after the rename: a power cut may undo the rename, which
    // leaves the copy before, itself whole. One sync a flush less.
    if (done && ::rename(temp.c_str(), good.c_str()) != 0) done = fail(good + ": " + std::strerror(errno));
    if (!done) ::unlink(temp.c_str());
    return done;
}

int readRowsInto(sqlite3* db, const char* sql, PrefsMap& out) {
    Statement st = prepare(db, sql);
    if (!st) return sqlite3_errcode(db);
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(st.get(), 0) != SQLITE_TEXT) continue;
        auto value = readValue(st.get());
        std::string key = columnText(st.get(), 0);
        if (auto* good = std::get_if<PrefsValue>(&value)) out.insert_or_assign(std::move(key), *good);
        else if (auto& bad = std::get<BadRow>(value); bad.repair) out.insert_or_assign(std::move(key), *bad.repair);
    }
    return rc;
}

Result<PrefsMap> readLastGood(const std::string& path) {
    const std::string good = path + kLastGoodSuffix;
    std::error_code ec;
    if (!fs::is_regular_file(good, ec)) return fail("no last good copy");
    Connection db = openReadOnly(good, "immutable=1");
    if (!db) return fail("the last good copy cannot be opened");
    if (!integrityOk(db.get())) return fail("the last good copy is damaged too");
    PrefsMap rows;
    if (readRowsInto(db.get(), "SELECT key, type, value FROM prefs", rows) != SQLITE_DONE)
        return fail(std::string("the last good copy cannot be read: ") + sqlite3_errmsg(db.get()));
    return rows;
}

PrefsMap salvageRows(const std::string& damagedFile) {
    PrefsMap rows;
    // The moved copy is read as it lies: its own -wal (moved with it) is part of it.
    Connection db = openReadOnly(damagedFile, nullptr);
    if (!db) return rows;
    // Lets SQLite read a file shorter than its header says (a truncated one) instead of
    // refusing all of it; the connection is read-only, so nothing is written.
    sqlite3_exec(db.get(), "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    // From the first row on until a bad page stops the scan, then from the last row back:
    // a bad page in the middle costs only the rows on it.
    if (readRowsInto(db.get(), "SELECT key, type, value FROM prefs ORDER BY rowid", rows) != SQLITE_DONE)
        (void)readRowsInto(db.get(), "SELECT key, type, value FROM prefs ORDER BY rowid DESC", rows);
    return rows;
}

}  // namespace tv::prefs

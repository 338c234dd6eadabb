// prefs/PrefsDatabase.h — the SQLite file behind the preference store: opens and checks it,
// loads every row, and writes changes as one synced transaction, checkpointed at once and
// copied to a last-good file beside it (prefs/PrefsRecovery.h): three syncs a flush.
// A damaged file is moved aside and what it held comes back: the last-good copy, and every
// row still readable in the damaged file over it. A -wal that is not the file's own is set
// aside before it can be replayed into it. A single bad row (a value that does not match its
// type, an unknown type, a blob) is repaired or dropped on its own, naming its key; the good
// rows stay. A file written by a newer version of the game is read but never written or
// moved: the store keeps it in memory. Every file it makes is the player's alone (0600).
// Does not cache or type-check values for callers (PrefsStore does) and never throws.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

#include "platform/core/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tv {

using PrefsValue = std::variant<std::int32_t, float, std::string>;
using PrefsMap = std::map<std::string, PrefsValue, std::less<>>;

// What open() found and did, beyond loading the rows.
struct PrefsOpenReport {
    bool newerVersion = false;  // a newer game's file: read, never written
    bool readOnlyFile = false;  // the file cannot be written (another user's, a read-only mount)
    std::string recovered;      // for the player: what came back or was set aside; "" when nothing
};

class PrefsDatabase {
public:
    // Opens or creates the file at path and loads its rows into `loaded`. A damaged file is
    // renamed to "<path>.damaged-<N>" (with its -wal/-journal/-shm), a fresh one created and
    // what could be recovered written into it; a missing or empty file with a last-good copy
    // beside it is restored from the copy. Null when no file can be used at all, or when the
    // file is a newer version's (then `loaded` holds what could be read); each is logged once.
    static std::unique_ptr<PrefsDatabase> open(const std::string& path, PrefsMap& loaded, PrefsOpenReport* report = nullptr);
    // The file opened read-only: every write will fail until it can be written again.
    bool readOnlyFile() const;

    // One committed transaction, synced to disk before it returns: clears the table first if
    // asked, then writes each changed key that is in `values` and deletes each one that is not.
    Result<void> write(bool clearFirst, const PrefsMap& values, const std::set<std::string, std::less<>>& changed);
    // A write failed because the file is damaged (it passed the check at open, but SQLite
    // found it malformed later): no later write to it can succeed.
    bool damaged() const { return damaged_; }
    // Moves the damaged file at path aside and opens a fresh, empty one (null: memory only).
    static std::unique_ptr<PrefsDatabase> replaceDamaged(const std::string& path);

    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

private:
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
    // restoreLost: a missing or empty file comes back from the last-good copy (not when the
    // caller is about to write everything it holds into the fresh file itself).
    static std::unique_ptr<PrefsDatabase> openAt(const std::string& path, PrefsMap& loaded, PrefsOpenReport& told, bool restoreLost);
    PrefsDatabase(sqlite3* db, std::string path, Statement upsert, Statement erase, Statement count);
    Result<void> writeRows(bool clearFirst, const PrefsMap& values, const std::set<std::string, std::less<>>& changed);
    // After a commit: the -wal folded into the file, then the last-good copy. Failures are
    // logged once; the commit stands either way.
    void settle();
    void checkpoint();

    sqlite3* db_;
    std::string path_;
    Statement upsert_;
    Statement erase_;
    Statement count_;  // counts the commit in table "commits"; null in a file without one
    bool damaged_ = false;
    bool copyFailing_ = false;  // the last-good copy could not be written last time
    std::int64_t seq_ = 0;      // commits counted in the file
    std::int64_t settled_ = 0;  // the count the file alone holds, as far as known
};

}  // namespace tv

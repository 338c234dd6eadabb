// prefs/PrefsRecovery.h — what the preference database does to lose nothing when its file is
// damaged: keeps a last-good copy beside it after every commit, reads rows back out of a
// damaged file, and tells a -wal that belongs to this file from one that does not.
//
// The last-good copy ("<path>.last-good") is a whole database written by SQLite's online
// backup into "<path>.last-good.tmp", synced, then renamed over the old copy: a kill (or a
// power cut) at any moment leaves the old copy or the new one, never half of one. It is only ever opened
// immutable (read-only, its own journal ignored).
//
// Every commit also counts itself in the one row of table "commits": the file's random id,
// a sequence number, and the sequence number the file alone held when the commit was made
// (its last finished checkpoint; each commit is checkpointed at once, but a reader elsewhere
// can hold that back). The file alone, read without its -wal, holds its last checkpoint's
// count; a -wal of this file was written on top of it, so the file alone lies between what
// the -wal says was settled and the -wal's own count. A -wal with another file's id, or one
// written on top of a later state than the file holds (an old copy of the file restored
// while a newer -wal stayed), is not this file's.
// Internal to prefs/; PrefsDatabase is its one user.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Result.h"
#include "platform/prefs/PrefsDatabase.h"

struct sqlite3;

namespace tv::prefs {

constexpr const char* kLastGoodSuffix = ".last-good";
constexpr const char* kCreateCommits =
    "CREATE TABLE IF NOT EXISTS commits (file TEXT NOT NULL, seq INTEGER NOT NULL, settled INTEGER NOT NULL)";

struct CommitMark {
    std::string file;
    std::int64_t seq = 0;
    std::int64_t settled = 0;
};

// "file:<path>" with the characters a URI reserves escaped, for sqlite3_open_v2 with SQLITE_OPEN_URI.
std::string fileUri(const std::string& path, const char* query);
// The commits row of an open database: null when there is none (a file from before the
// count was kept); an error when the file cannot be read.
Result<std::optional<CommitMark>> readMark(sqlite3* db);

// Whether the -wal beside path is this file's: empty when it is (or there is none, or it
// cannot be told), else why not.
std::string foreignWal(const std::string& path);

// Copies the open database into its last-good file (see above).
Result<void> keepLastGood(sqlite3* db, const std::string& path);
// The rows of the last-good copy, checked whole first; an error when there is none usable.
Result<PrefsMap> readLastGood(const std::string& path);
// Every row still readable in a damaged file (by rowid from each end, past a bad page), good
// values only; empty when none can be read.
PrefsMap salvageRows(const std::string& damagedFile);
// Reads rows of the prefs table into `out` (good values, and the plain repair of a bad one),
// up to the first error; returns the SQLite code that ended it (SQLITE_DONE when all read).
int readRowsInto(sqlite3* db, const char* sql, PrefsMap& out);

}  // namespace tv::prefs

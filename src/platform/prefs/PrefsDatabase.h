// prefs/PrefsDatabase.h — the SQLite file behind the preference store: opens and checks it,
// moves a damaged one aside, loads every row, and writes changes as one synced transaction.
// A single bad row (a value that does not match its type, an unknown type, a blob) is
// repaired or dropped on its own, naming its key; the good rows stay. A file written by a
// newer version of the game is read but never written or moved: the store keeps it in memory.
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

class PrefsDatabase {
public:
    // Opens or creates the file at path and loads its rows into `loaded`. A damaged file is
    // renamed to "<path>.damaged-<N>" (with its -wal/-journal/-shm) and a fresh one created.
    // Null when no file can be used at all, or when the file is a newer version's (then
    // `newerVersion` is set and `loaded` holds what could be read); each is logged once.
    static std::unique_ptr<PrefsDatabase> open(const std::string& path, PrefsMap& loaded, bool* newerVersion = nullptr);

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
    PrefsDatabase(sqlite3* db, Statement upsert, Statement erase);
    Result<void> writeRows(bool clearFirst, const PrefsMap& values, const std::set<std::string, std::less<>>& changed);

    sqlite3* db_;
    Statement upsert_;
    Statement erase_;
    bool damaged_ = false;
};

}  // namespace tv

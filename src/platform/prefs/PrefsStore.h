// prefs/PrefsStore.h — the game's key-value preference store: 32-bit ints, 32-bit floats and
// UTF-8 texts by key, on one SQLite file.
//
// Values live in memory: a set is visible at once and reaches disk at flush() (or when the
// store is destroyed, which flushes). flush() is one committed, synced transaction of only the
// keys changed since the last one: once it returns the data survives kill -9 or power loss.
// A key holds one type at a time. Reading it as another type returns the caller's default
// (an int key read with getFloat gives getFloat's default); setting it with another type
// replaces it.
//
// A flush that fails (a read-only file, a full disk) keeps the changes in memory and says so
// once: saveFailing() turns true until a flush succeeds again, and the next flush retries
// (SaveWatch retries on a timer and tells the player). A failed flush is never reported as
// saved.
//
// Never throws and never crashes on a bad file: a damaged database is moved aside with one
// error line and what it held comes back (its last-good copy, then every row still readable
// in it: recovered() says so for the player); one bad row is repaired or dropped alone; if no
// file can be made at all it logs one error and keeps working in memory. A file saved by a
// newer version of the game is read into memory and left untouched (readOnly()). Main thread
// only. Does not know the game's keys.
#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/prefs/PrefsDatabase.h"

namespace tv {

class PrefsStore {
public:
    // Creates parent folders and opens or creates the database at path.
    static std::unique_ptr<PrefsStore> open(const std::string& path);
    // No file at all; flush() only forgets what changed. For tests.
    static std::unique_ptr<PrefsStore> openInMemory();

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();  // the file is cleared at the next flush
    // True once everything set so far is on disk (or there is no file to keep it in). A
    // failure is logged once, kept, and retried at the next flush.
    bool flush();

    // The last flush failed: changes are in memory only until one succeeds.
    bool saveFailing() const { return failing_; }
    const std::string& saveError() const { return saveError_; }
    // For the player: what was recovered or set aside when the file was opened; "" if nothing.
    const std::string& recovered() const { return recovered_; }

    std::vector<std::string> keys() const;  // sorted
    // Key -> value with its own JSON type, keys sorted; for the state dump. Texts are passed
    // through as stored, so dump it with an error handler if keys may be invalid UTF-8.
    nlohmann::json toJson() const;
    const std::string& path() const { return path_; }  // empty for openInMemory()
    bool persistent() const { return db_ != nullptr; }  // false when kept in memory only
    bool readOnly() const { return readOnly_; }         // a newer version's file, read but not written

    // A record the game keeps in memory over some of these keys (the progress record, say):
    // made by `make` (a std::unique_ptr<T>, read from this store) when first asked for, then
    // the same one until the store closes. It lives exactly as long as the keys it mirrors,
    // so a new store, or a demo's store of its own, is read afresh with nothing to reset.
    template <class T, class Make>
    T& record(Make make) {
        std::shared_ptr<void>& slot = records_[std::type_index(typeid(T))];
        if (!slot) slot = std::shared_ptr<T>(make());
        return *static_cast<T*>(slot.get());
    }

private:
    PrefsStore(std::string path, std::unique_ptr<PrefsDatabase> db, PrefsMap values, bool readOnly = false);
    void put(const std::string& key, PrefsValue value);
    Result<void> writeChanges();
    void setFailing(bool failing, const std::string& why);
    template <class T>
    T get(const std::string& key, const T& def) const;

    std::string path_;
    std::unique_ptr<PrefsDatabase> db_;
    PrefsMap values_;
    std::set<std::string, std::less<>> changed_;  // set or deleted since the last flush
    bool clearPending_ = false;                   // deleteAll since the last flush
    bool readOnly_ = false;
    bool failing_ = false;
    std::string saveError_;
    std::string recovered_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> records_;
};

}  // namespace tv

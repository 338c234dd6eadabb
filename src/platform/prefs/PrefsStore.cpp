/*
 * Keeps preferences in memory and saves changes in batches. Setting or deleting a key alters
 * values_ and notes the key in changed_, while deleteAll() sets clearPending_. flush() passes all
 * three to the database through writeChanges() and forgets the notes only once they are written,
 * so a failed save is retried in full. With db_ null, reads and sets still work but nothing is
 * stored.
 */
#include "platform/prefs/PrefsStore.h"

#include <charconv>

#include "platform/core/Log.h"

namespace tv {
namespace {

// The shortest decimal that reads back as the same float, so a dump shows 0.1, not
// 0.100000001490116.
double dumpable(float f) {
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, f);
    double d = f;
    std::from_chars(text, written.ptr, d);
    return d;
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::open(const std::string& path) {
    PrefsMap loaded;
    PrefsOpenReport report;
    std::unique_ptr<PrefsDatabase> db = PrefsDatabase::open(path, loaded, &report);
    std::unique_ptr<PrefsStore> store(new PrefsStore(path, std::move(db), std::move(loaded), report.newerVersion));
    store->recovered_ = report.recovered;
    // Another user's file, a read-only mount: every save would fail; say so from the start.
    if (report.readOnlyFile) store->setFailing(true, "the file cannot be written");
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::openInMemory() {
    return std::unique_ptr<PrefsStore>(new PrefsStore("", nullptr, {}));
}

PrefsStore::PrefsStore(std::string path, std::unique_ptr<PrefsDatabase> db, PrefsMap values, bool readOnly)
    : path_(std::move(path)), db_(std::move(db)), values_(std::move(values)), readOnly_(readOnly) {}

PrefsStore::~PrefsStore() { flush(); }

template <class T>
T PrefsStore::get(const std::string& key, const T& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : def;
}

int PrefsStore::getInt(const std::string& key, int def) const { return get<std::int32_t>(key, def); }
float PrefsStore::getFloat(const std::string& key, float def) const { return get<float>(key, def); }
std::string PrefsStore::getString(const std::string& key, const std::string& def) const { return get<std::string>(key, def); }

void PrefsStore::setInt(const std::string& key, int value) { put(key, PrefsValue(std::int32_t{value})); }
void PrefsStore::setFloat(const std::string& key, float value) { put(key, PrefsValue(value)); }
void PrefsStore::setString(const std::string& key, const std::string& value) { put(key, PrefsValue(value)); }

void PrefsStore::put(const std::string& key, PrefsValue value) {
    // Equality covers the type too, so replacing int 1 with float 1.0 counts as a change.
    auto it = values_.find(key);
    // Games set the same value every frame; only a real change costs a write at flush.
    if (it != values_.end() && it->second == value) return;
    values_.insert_or_assign(key, std::move(value));
    changed_.insert(key);
}

bool PrefsStore::hasKey(const std::string& key) const { return values_.find(key) != values_.end(); }

void PrefsStore::deleteKey(const std::string& key) {
    // A key in changed_ but absent from values_ stands for a deletion; deleting an unknown key
    // leaves nothing to write.
    if (values_.erase(key)) changed_.insert(key);
}

void PrefsStore::deleteAll() {
    values_.clear();
    // Earlier changes no longer matter once the file is to be cleared. After set a, deleteAll, set
    // b, only b is in changed_.
    changed_.clear();
    clearPending_ = true;
}

bool PrefsStore::flush() {
    if (!db_) {
        // Memory only (said at open): nothing reaches a disk, so nothing is reported saved.
        changed_.clear();
        clearPending_ = false;
        // True only with an empty path; a store given a path but left without a database reports
        // false.
        return path_.empty();
    }
    // With nothing to write, an earlier failure still counts: a file found read-only at open makes
    // this false until a write succeeds.
    if (!clearPending_ && changed_.empty()) return !failing_;
    Result<void> written = writeChanges();
    if (!written) {
        // Tested before setFailing() changes it, so a run of failed retries logs one line, not one
        // per try.
        if (!failing_)
            Log::error("prefs: could not save " + path_ + " (" + written.error().text() + "); kept in memory, retrying");
        setFailing(true, written.error().text());
        return false;
    }
    if (failing_) Log::info("prefs: " + path_ + " saved again");
    setFailing(false, "");
    changed_.clear();
    clearPending_ = false;
    return true;
}

void PrefsStore::setFailing(bool failing, const std::string& why) {
    failing_ = failing;
    saveError_ = why;
}

Result<void> PrefsStore::writeChanges() {
    Result<void> written = db_->write(clearPending_, values_, changed_);
    if (written || !db_->damaged()) return written;
    // What is in memory is the player's progress: all of it goes into a fresh file.
    db_.reset();
    db_ = PrefsDatabase::replaceDamaged(path_);
    std::set<std::string, std::less<>> everything;
    // A fresh file lacks the unchanged keys too, so with 50 values and one change all 50 are
    // written.
    for (const auto& [key, value] : values_) everything.insert(key);
    if (!db_) return fail("the file was damaged and no fresh one could be made");
    // Clearing matters because deleted keys aren't in the set, so any row of theirs in the new
    // file would otherwise stay.
    return db_->write(true, values_, everything);
}

std::vector<std::string> PrefsStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.push_back(key);
    return out;
}

nlohmann::json PrefsStore::toJson() const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        // The last branch takes whatever is neither int nor float as text; std::get would throw if
        // PrefsValue gained another type.
        if (auto* i = std::get_if<std::int32_t>(&value)) out[key] = *i;
        else if (auto* f = std::get_if<float>(&value)) out[key] = dumpable(*f);
        else out[key] = std::get<std::string>(value);
    }
    return out;
}

}  // namespace tv

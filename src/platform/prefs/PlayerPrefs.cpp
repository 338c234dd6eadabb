/*
 * Forwards each preference call to the current store, copying the key into a std::string, and
 * folds the saves made inside nested Batches into one flush.
 */
#include "platform/prefs/PlayerPrefs.h"

#include "platform/prefs/PrefsStore.h"

namespace tv {

PrefsStore* PlayerPrefs::store_ = nullptr;
int PlayerPrefs::depth_ = 0;
bool PlayerPrefs::owed_ = false;
uint64_t PlayerPrefs::flushCount_ = 0;

int PlayerPrefs::getInt(std::string_view key, int def) { return store_ ? store_->getInt(std::string(key), def) : def; }
float PlayerPrefs::getFloat(std::string_view key, float def) {
    return store_ ? store_->getFloat(std::string(key), def) : def;
}
std::string PlayerPrefs::getString(std::string_view key, const std::string& def) {
    return store_ ? store_->getString(std::string(key), def) : def;
}
void PlayerPrefs::setInt(std::string_view key, int value) {
    if (store_) store_->setInt(std::string(key), value);
}
void PlayerPrefs::setFloat(std::string_view key, float value) {
    if (store_) store_->setFloat(std::string(key), value);
}
void PlayerPrefs::setString(std::string_view key, const std::string& value) {
    if (store_) store_->setString(std::string(key), value);
}
bool PlayerPrefs::hasKey(std::string_view key) { return store_ && store_->hasKey(std::string(key)); }
void PlayerPrefs::deleteKey(std::string_view key) {
    if (store_) store_->deleteKey(std::string(key));
}
void PlayerPrefs::deleteAll() {
    if (store_) store_->deleteAll();
}
void PlayerPrefs::save() {
    // Inside a Batch nothing is written yet, so three saves leave one flag and later cost one
    // flush.
    if (depth_ > 0) {
        owed_ = true;
        return;
    }
    flushNow();
}

void PlayerPrefs::flushNow() {
    // Without a store an owed save is dropped and not counted.
    if (!store_) return;
    store_->flush();
    ++flushCount_;
}

PlayerPrefs::Batch::~Batch() {
    // With two nested Batches the inner end takes depth_ from 2 to 1 and leaves owed_ set; the
    // outer reaches 0 and flushes.
    if (--depth_ > 0 || !owed_) return;
    // Cleared so that a later Batch without a save does not flush.
    owed_ = false;
    flushNow();
}

}  // namespace tv

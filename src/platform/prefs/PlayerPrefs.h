// prefs/PlayerPrefs.h — the run's one preference store, reachable from the game's plain
// records (which have no scene object to find it through). The run sets it
// (Runtime::setPrefs); code without a world (a test of a record alone) may set one itself.
// Without a store the getters return their defaults and the setters do nothing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

class PrefsStore;

class PlayerPrefs {
public:
    static void setStore(PrefsStore* store) { store_ = store; }
    static PrefsStore* store() { return store_; }

    static int getInt(std::string_view key, int def = 0);
    static float getFloat(std::string_view key, float def = 0);
    static std::string getString(std::string_view key, const std::string& def = "");
    static void setInt(std::string_view key, int value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, const std::string& value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();
    static void save();  // flush: a committed transaction
    // Flushes that reached a store since the process began (a Batch's count as one).
    static uint64_t flushCount() { return flushCount_; }

    // One change made of several saves that belongs on disk together (a level's completion:
    // its key, the unlock, the machine's spot): while a Batch lives, save() only notes that a
    // flush is owed, and the outermost Batch flushes once when it ends.
    class Batch {
    public:
        Batch() { ++depth_; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

private:
    static void flushNow();
    static PrefsStore* store_;
    static int depth_;        // Batches alive
    static bool owed_;        // a save() came while one was
    static uint64_t flushCount_;
};

}  // namespace tv

// prefs/PlayerPrefs.h — the run's one preference store, reachable from the game's plain
// records (which have no scene object to find it through). The app (or a test) sets it;
// without a store the getters return their defaults and the setters do nothing.
#pragma once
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

private:
    static PrefsStore* store_;
};

}  // namespace tv

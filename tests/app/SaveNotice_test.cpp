/*
 * Checks that SaveNotice speaks up just when progress will not be kept, and for how long. Stores
 * that are writable, blocked or too new are made in a temp folder, and each one, as well as no
 * store at all, gets its own scene. showIfNeeded decides and shows in one call, and its null
 * result means nothing was needed. messageFor gives the text for the same store, which is then
 * compared with what is on screen.
 */
#include "app/SaveNotice.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiText.h"
#include "support/HeadlessScene.h"

namespace fs = std::filesystem;

namespace {

TEST(SaveNotice, SaysOnScreenOnceWhyProgressIsNotSavedThenGoes) {
    tv::Log::setEcho(false);
    std::string pattern = (fs::temp_directory_path() / "tv_savenotice_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern;
    // This file takes the place of a folder in the path of the memoryOnly store, which therefore
    // has nowhere to create its database.
    std::ofstream(dir + "/blocked") << "in the way";
    auto saved = tv::PrefsStore::open(dir + "/ok/prefs.db");
    auto memoryOnly = tv::PrefsStore::open(dir + "/blocked/prefs.db");
    saved->setInt("level", 3);
    saved->flush();
    // Newer data: the same file with a higher data version.
    {
        auto writer = tv::PrefsStore::open(dir + "/newer/prefs.db");
        writer->setInt("level", 3);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/newer/prefs.db").c_str(), &db), SQLITE_OK);
    // Raises the version number in the file header above what the store writes, so the next open
    // has to treat the data as newer and read-only. The writer is gone by then, as its scope has
    // ended.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 5", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto newer = tv::PrefsStore::open(dir + "/newer/prefs.db");
    ASSERT_TRUE(newer->readOnly());
    struct Case {
        const char* name;
        const tv::PrefsStore* store;
        const char* says;  // part of the notice; "" = none
    } cases[] = {
        {"saved", saved.get(), ""},
        {"none", nullptr, ""},
        {"memoryOnly", memoryOnly.get(), "the data folder cannot be written"},
        {"newer", newer.get(), "from a newer version of Tarvolin"},
    };
    for (const Case& c : cases) {
        tvtest::HeadlessScene s;
        SaveNotice* notice = SaveNotice::showIfNeeded(s.rt(), c.store);
        const std::string message = SaveNotice::messageFor(c.store);
        if (!*c.says) {
            EXPECT_EQ(notice, nullptr) << c.name;
            EXPECT_EQ(message, "") << c.name;
            continue;
        }
        ASSERT_NE(notice, nullptr) << c.name;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        tv::SceneObject* root = notice->root();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(&s.object("SaveNotice"), root);
        EXPECT_EQ(s.get<tv::UiText>("SaveNotice/Strip/Text").text, message);
        // The notice is looked at one second before its end and, after two more, one second past
        // it, which leaves room for frame rounding on both sides.
        s.runSeconds(SaveNotice::kSeconds - 1);
        EXPECT_NE(notice->root(), nullptr) << "still up after " << SaveNotice::kSeconds - 1 << " s";
        s.runSeconds(2);
        EXPECT_EQ(notice->root(), nullptr) << "gone after " << SaveNotice::kSeconds << " s";
    }
    fs::remove_all(dir);
}

}  // namespace

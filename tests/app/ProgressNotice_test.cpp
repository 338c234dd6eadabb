/*
 * Checks the notice strip from the condition that triggers it to the text a player would read.
 * Stores in different conditions are turned into messages by progressNoticeFor, shown through the
 * ScreenNotice of a headless scene and read back from that scene's objects. How long a strip lasts
 * is tested by running the scene to just before and just after ScreenNotice::kSeconds. The last
 * test starts from a quality step-down instead, and follows it into the stored settings as well as
 * onto the screen.
 */
#include "platform/ui/ScreenNotice.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiText.h"
#include "app/GameSetup.h"
#include "platform/render/Quality.h"
#include "shell/SettingControll.h"
#include "support/HeadlessScene.h"

namespace fs = std::filesystem;

namespace {

TEST(ProgressNotice, SaysOnScreenWhyProgressIsNotSavedThenGoes) {
    tv::Log::setEcho(false);
    std::string pattern = (fs::temp_directory_path() / "tv_notice_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern;
    // A plain file takes the name the next store needs for its folder, so that folder can't be
    // made, whatever rights the user has.
    std::ofstream(dir + "/blocked") << "in the way";
    auto saved = tv::PrefsStore::open(dir + "/ok/prefs.db");
    auto memoryOnly = tv::PrefsStore::open(dir + "/blocked/prefs.db");
    saved->setInt("level", 3);
    saved->flush();
    // Newer data: the same file with a higher data version.
    {
        // The inner scope ends this handle before the raw connection below edits the same file.
        auto writer = tv::PrefsStore::open(dir + "/newer/prefs.db");
        writer->setInt("level", 3);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/newer/prefs.db").c_str(), &db), SQLITE_OK);
    // The assert on readOnly() below proves that 5 counts as newer; if the store's own version
    // ever reaches it, raise this number.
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
    // The cases hold bare pointers, so the stores above must outlive this loop. Each case gets its
    // own scene, and no strip carries over to the next.
    for (const Case& c : cases) {
        tvtest::HeadlessScene s;
        const std::string message = progressNoticeFor(c.store);
        if (!*c.says) {
            EXPECT_EQ(message, "") << c.name;
            continue;
        }
        tv::ScreenNotice* notice = s.rt().get<tv::ScreenNotice>();
        ASSERT_NE(notice, nullptr) << "every run has the notice strip";
        notice->show(message);
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        tv::SceneObject* root = notice->root();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(&s.object("PlayerNotice"), root);
        EXPECT_EQ(s.get<tv::UiText>("PlayerNotice/Strip/Text").text, message);
        // One second short of the limit, then two more: the strip is checked at kSeconds - 1 and
        // kSeconds + 1, which leaves a second of slack on each side.
        s.runSeconds(tv::ScreenNotice::kSeconds - 1);
        EXPECT_NE(notice->root(), nullptr) << "still up after " << tv::ScreenNotice::kSeconds - 1 << " s";
        s.runSeconds(2);
        EXPECT_EQ(notice->root(), nullptr) << "gone after " << tv::ScreenNotice::kSeconds << " s";
    }
    fs::remove_all(dir);
}

TEST(ProgressNotice, ANewerMessageReplacesTheOneOnScreenAndRunsItsFullTime) {
    tvtest::HeadlessScene s;
    auto& notice = *s.rt().get<tv::ScreenNotice>();
    notice.show("first");
    // The first message has 2 s left when the second replaces it. With kSeconds above 3, the strip
    // can still be up kSeconds - 1 later only if the second message started a fresh count.
    s.runSeconds(tv::ScreenNotice::kSeconds - 2);
    notice.show("second");
    s.frame();
    EXPECT_EQ(s.get<tv::UiText>("PlayerNotice/Strip/Text").text, "second");
    size_t strips = 0;
    // The comparison adds 1 for each matching root, so a strip left behind by the first message
    // would make this 2.
    for (auto* root : s.scene().roots()) strips += root->name() == "PlayerNotice";
    EXPECT_EQ(strips, 1u) << "one strip at a time";
    s.runSeconds(tv::ScreenNotice::kSeconds - 1);
    EXPECT_NE(notice.root(), nullptr);
    s.runSeconds(2);
    EXPECT_EQ(notice.root(), nullptr);
}

TEST(QualityNotice, AStepDownIsStoredAsTheAutomaticLevelAndSaidOnScreen) {
    tvtest::HeadlessScene s;
    s.prefs().setInt("Quality", tv::kQualityHigh);
    qualitySteppedDown(s.rt(), tv::kQualityMedium);
    EXPECT_EQ(s.prefs().getInt(SettingControll::kAutoQualityKey, -1), tv::kQualityMedium);
    EXPECT_EQ(s.prefs().getInt("Quality", -1), tv::kQualityHigh) << "the player's own level was overwritten";
    EXPECT_EQ(SettingControll::qualityInForce(), tv::kQualityMedium) << "a later settings save must not raise it back";
    EXPECT_NE(s.get<tv::UiText>("PlayerNotice/Strip/Text").text.find("MEDIUM"), std::string::npos);
}

}  // namespace

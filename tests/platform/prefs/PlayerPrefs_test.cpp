#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/prefs/PrefsStore.h"
#include "support/TempDir.h"

namespace {

struct PlayerPrefsBatch : ::testing::Test {
    tvtest::TempDir dir{"player_prefs"};
    std::unique_ptr<tv::PrefsStore> store = tv::PrefsStore::open(dir.path + "/prefs.db");
    void SetUp() override { tv::PlayerPrefs::setStore(store.get()); }
    void TearDown() override { tv::PlayerPrefs::setStore(nullptr); }
    // What another connection finds committed.
    int onDisk(const char* key) { return tv::PrefsStore::open(dir.path + "/prefs.db")->getInt(key, -1); }
};

TEST_F(PlayerPrefsBatch, NestedSavesReachDiskOnceWhenTheOutermostEnds) {
    const uint64_t before = tv::PlayerPrefs::flushCount();
    {
        tv::PlayerPrefs::Batch outer;
        tv::PlayerPrefs::setInt("Level3", 1);
        tv::PlayerPrefs::save();
        {
            tv::PlayerPrefs::Batch inner;
            tv::PlayerPrefs::setInt("levelUnlock", 4);
            tv::PlayerPrefs::save();
        }
        EXPECT_EQ(onDisk("Level3"), -1) << "an inner batch's end is no flush";
        EXPECT_EQ(tv::PlayerPrefs::flushCount(), before);
        tv::PlayerPrefs::setFloat("px", 2.5f);
        tv::PlayerPrefs::save();
    }
    EXPECT_EQ(tv::PlayerPrefs::flushCount() - before, 1u);
    EXPECT_EQ(onDisk("Level3"), 1);
    EXPECT_EQ(onDisk("levelUnlock"), 4);
}

TEST_F(PlayerPrefsBatch, ABatchWithoutASaveFlushesNothingAndSavesAfterItFlushAtOnce) {
    const uint64_t before = tv::PlayerPrefs::flushCount();
    { tv::PlayerPrefs::Batch nothingOwed; }
    EXPECT_EQ(tv::PlayerPrefs::flushCount(), before);
    tv::PlayerPrefs::setInt("score", 7);
    tv::PlayerPrefs::save();
    EXPECT_EQ(tv::PlayerPrefs::flushCount() - before, 1u);
    EXPECT_EQ(onDisk("score"), 7);
}

}  // namespace

/*
 * Checks the stored record of reward count, consent and launch date against a file-backed store.
 * Setters for count and date change memory only, while Save() and the consent setter write the
 * whole record. restart() stands for a new launch, and onDisk() reads what was really written.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/AdsWorld.h"
#include "ads/Preferences.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"

namespace {

using ModuleRecord = AnalyticsTools::Scripts::Preferences;

struct ModuleRecordTest : ::testing::Test {
    adstest::FileStore store{"module"};
    void restart() { store.restart(); }
    std::unique_ptr<tv::PrefsStore> onDisk() { return store.onDisk(); }
};

TEST_F(ModuleRecordTest, AnEmptyStoreGivesNoRewardsNoConsentAndNoDate) {
    ModuleRecord& r = ModuleRecord::Instance();
    EXPECT_EQ(r.RewardedCount(), 0);
    EXPECT_EQ(r.GdprAccepted(), 0);
    EXPECT_EQ(r.Launch_date(), "");
    EXPECT_TRUE(store->keys().empty());
    EXPECT_EQ(&ModuleRecord::Instance(), &r);
}

TEST_F(ModuleRecordTest, TheCountIgnoresZeroAndNeitherCountNorDateSaveByThemselves) {
    ModuleRecord& r = ModuleRecord::Instance();
    // The 0 that follows is ignored, so the count stays 4 instead of being cleared.
    r.RewardedCount(4);
    r.RewardedCount(0);
    EXPECT_EQ(r.RewardedCount(), 4);
    r.Launch_date("2024-05-01 08:00:00");
    EXPECT_FALSE(store->hasKey("rewarded_count"));
    EXPECT_FALSE(store->hasKey("launch_date"));
    r.Save();
    auto disk = onDisk();
    EXPECT_EQ(disk->getInt("rewarded_count"), 4);
    // The -1 default tells a stored 0 from a missing key: Save() writes consent even when it was
    // not given.
    EXPECT_EQ(disk->getInt("gdpr_accepted", -1), 0);
    EXPECT_EQ(disk->getString("launch_date"), "2024-05-01 08:00:00");
}

TEST_F(ModuleRecordTest, ConsentSavesTheWholeRecordAndSurvivesARestart) {
    ModuleRecord::Instance().RewardedCount(12);
    ModuleRecord::Instance().GdprAccepted(1);
    restart();
    EXPECT_EQ(ModuleRecord::Instance().GdprAccepted(), 1);
    EXPECT_EQ(ModuleRecord::Instance().RewardedCount(), 12);
}

// Reset() empties the whole store, including keys that other code owns, such as "level" and
// "Sound".
TEST_F(ModuleRecordTest, ResetRemovesTheKeysOfEveryRecordAndSetting) {
    store->setInt("level", 5);
    store->setInt("Sound", 0);
    store->setFloat("px", 1.5f);
    store->setInt("PolicyAgreed", 1);
    ModuleRecord::Instance().GdprAccepted(1);
    ModuleRecord::Instance().Reset();
    EXPECT_TRUE(store->keys().empty());
    EXPECT_EQ(ModuleRecord::Instance().GdprAccepted(), 0);
    EXPECT_TRUE(onDisk()->keys().empty());
}

}  // namespace

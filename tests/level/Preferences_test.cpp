/*
 * Checks that the player's progress record survives between its in-memory object and the key-value
 * store beneath it. Setters change memory and write the record out, Load() takes the store's
 * values back into memory, and Reset() empties both. The tests therefore alter one side directly,
 * through the store or PlayerPrefs, and then look at the other. Each fixture test works on the
 * store helper it owns, while the last test runs with no store at all.
 */
#include <gtest/gtest.h>

#include "support/AdsWorld.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "level/Preferences.h"

namespace {

struct PreferencesTest : ::testing::Test {
    adstest::FileStore store{"progress"};
    void restart() { store.restart(); }
};

TEST_F(PreferencesTest, AnEmptyStoreGivesTheDefaultsAndWritesNothing) {
    Preferences& p = Preferences::Instance();
    EXPECT_EQ(p.Level(), 1);
    EXPECT_EQ(p.LevelUnlock(), 1);
    EXPECT_EQ(p.Score(), 0);
    EXPECT_EQ(p.RateUs(), 1);
    EXPECT_EQ(p.Control(), 1);
    EXPECT_EQ(p.SwordSelected(), 1);
    EXPECT_EQ(p.Sword1Unlock(), 0);
    EXPECT_EQ(p.Sword2Unlock(), 0);
    EXPECT_TRUE(store->keys().empty());
    EXPECT_EQ(&Preferences::Instance(), &p);
}

// Getter and setter share one overloaded name, so the two member pointer types here are what
// select the right overload in the value list below.
struct Accessor {
    const char* key;
    void (Preferences::*set)(int);
    int (Preferences::*get)() const;
};
struct PreferencesAccessor : PreferencesTest, ::testing::WithParamInterface<Accessor> {};

// 7 differs from every default (0 or 1), and the fallback of -100 tells a missing key from a
// stored one, so a setter that wrote nothing cannot pass.
TEST_P(PreferencesAccessor, ASetterWritesTheWholeRecordAndSurvivesARestart) {
    const Accessor& a = GetParam();
    (Preferences::Instance().*a.set)(7);
    EXPECT_EQ((Preferences::Instance().*a.get)(), 7);
    // All eight keys are written, the untouched ones with their current values.
    EXPECT_EQ(store->keys().size(), 8u) << a.key;
    EXPECT_EQ(store->getInt(a.key, -100), 7);
    restart();
    EXPECT_EQ((Preferences::Instance().*a.get)(), 7) << a.key;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PreferencesAccessor,
    ::testing::Values(Accessor{"level", &Preferences::Level, &Preferences::Level},
                      Accessor{"levelUnlock", &Preferences::LevelUnlock, &Preferences::LevelUnlock},
                      Accessor{"score", &Preferences::Score, &Preferences::Score},
                      Accessor{"rateUs", &Preferences::RateUs, &Preferences::RateUs},
                      Accessor{"control", &Preferences::Control, &Preferences::Control},
                      Accessor{"swordSelected", &Preferences::SwordSelected, &Preferences::SwordSelected},
                      Accessor{"sword1Unlock", &Preferences::Sword1Unlock, &Preferences::Sword1Unlock},
                      Accessor{"sword2Unlock", &Preferences::Sword2Unlock, &Preferences::Sword2Unlock}));

TEST_F(PreferencesTest, SettingLevelFourKeepsTheOtherValuesAndTheStoreIsFlushed) {
    store->setInt("levelUnlock", 5);
    // The 5 went straight into the store, so it must be loaded first; otherwise Level(4) would
    // write the whole record with the levelUnlock still held in memory.
    Preferences::Instance().Load();
    Preferences::Instance().Level(4);
    // A second connection sees only what was committed.
    auto other = store.onDisk();
    EXPECT_EQ(other->getInt("level"), 4);
    EXPECT_EQ(other->getInt("levelUnlock"), 5);
    EXPECT_EQ(other->getInt("rateUs"), 1);
    EXPECT_EQ(other->getInt("control"), 1);
}

TEST_F(PreferencesTest, StoredValuesAreTakenAsTheyAre) {
    // Neither value is clamped on loading: 0 lies below the default level of 1 and stays 0.
    for (int stored : {0, 99}) {
        store->setInt("level", stored);
        Preferences::Instance().Load();
        EXPECT_EQ(Preferences::Instance().Level(), stored);
    }
}

TEST_F(PreferencesTest, ResetClearsEveryKeyOfTheStoreAndReturnsToDefaults) {
    // These three keys are not among the record's eight, so an empty store afterwards shows that
    // Reset() wipes more than its own keys.
    store->setInt("Sound", 0);
    store->setFloat("px", 3.5f);
    store->setString("launch_date", "2024-01-01 10:00:00");
    Preferences::Instance().Level(6);
    Preferences::Instance().Reset();
    EXPECT_TRUE(store->keys().empty());
    EXPECT_EQ(Preferences::Instance().Level(), 1);
    restart();
    EXPECT_TRUE(store->keys().empty());
}

TEST_F(PreferencesTest, KeysOfOtherPartsDeletedDirectlyComeBackOnTheNextSetter) {
    Preferences::Instance().Level(3);
    tv::PlayerPrefs::deleteAll();
    EXPECT_EQ(Preferences::Instance().Level(), 3);  // memory is unchanged until a Load
    // Changing the score alone rewrites level too, from the 3 still in memory.
    Preferences::Instance().Score(2);
    EXPECT_EQ(store->getInt("level"), 3);
}

TEST(PreferencesWithoutAStore, HoldsTheDefaultsAndKeepsNothing) {
    tv::PlayerPrefs::setStore(nullptr);
    Preferences& p = Preferences::Instance();
    p.Level(7);
    EXPECT_EQ(p.Level(), 7) << "a change holds while the caller works with it";
    // Fetching the instance again brings back the default 1, so without a store a change must be
    // read through the reference already held.
    EXPECT_EQ(Preferences::Instance().Level(), 1) << "and nothing keeps it";
}

}  // namespace

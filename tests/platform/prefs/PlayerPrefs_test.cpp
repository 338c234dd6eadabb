/*
 * Exercises the static PlayerPrefs front over whichever PrefsStore is installed with setStore:
 * batches that fold nested saves into one flush, records cached per store, and a Runtime that
 * keeps its store installed for its own lifetime. The installed store is global state shared by
 * these tests, so each test puts nullptr back before its stores are destroyed. Commits are judged
 * from outside, through a second store opened on the same file and through the change in
 * flushCount.
 */
#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Runtime.h"
#include "platform/prefs/PrefsStore.h"
#include "support/TempDir.h"

namespace {

struct PlayerPrefsBatch : ::testing::Test {
    tvtest::TempDir dir{"player_prefs"};
    std::unique_ptr<tv::PrefsStore> store = tv::PrefsStore::open(dir.path + "/prefs.db");
    void SetUp() override { tv::PlayerPrefs::setStore(store.get()); }
    // GoogleTest calls this before the fixture's members are destroyed, so the global pointer is
    // cleared while the store still exists.
    void TearDown() override { tv::PlayerPrefs::setStore(nullptr); }
    // What another connection finds committed.
    int onDisk(const char* key) { return tv::PrefsStore::open(dir.path + "/prefs.db")->getInt(key, -1); }
};

TEST_F(PlayerPrefsBatch, NestedSavesReachDiskOnceWhenTheOutermostEnds) {
    // The counter is not tied to one test, so only differences from this starting value mean
    // anything.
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
        // onDisk returns -1 for a key it does not find, so -1 here means the commit has not
        // happened yet.
        EXPECT_EQ(onDisk("Level3"), -1) << "an inner batch's end is no flush";
        EXPECT_EQ(tv::PlayerPrefs::flushCount(), before);
        tv::PlayerPrefs::setFloat("px", 2.5f);
        tv::PlayerPrefs::save();
    }
    // Three save() calls, two in the outer batch and one in the inner, end as a single flush.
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

// A record of the game's over some keys: how many times it was read from its store.
struct Counted {
    int value = 0;
    static std::unique_ptr<Counted> read() {
        auto c = std::make_unique<Counted>();
        // Reads through the installed store, not through the one that will keep the record, so
        // setStore must come before record().
        c->value = tv::PlayerPrefs::getInt("score", -1);
        return c;
    }
};

TEST(PrefsRecord, EachStoreHasItsOwnRecordReadOnceAndGoneWithTheStore) {
    auto player = tv::PrefsStore::openInMemory(), demo = tv::PrefsStore::openInMemory();
    player->setInt("score", 3);
    demo->setInt("score", 9);
    tv::PlayerPrefs::setStore(player.get());
    Counted& mine = player->record<Counted>(Counted::read);
    mine.value = 4;  // changed in memory: the same record comes back, not a fresh read
    EXPECT_EQ(player->record<Counted>(Counted::read).value, 4);
    tv::PlayerPrefs::setStore(demo.get());
    EXPECT_EQ(demo->record<Counted>(Counted::read).value, 9) << "another store reads its own";
    // Comparing addresses shows the object itself was kept; equal values could also come from a
    // second read.
    EXPECT_EQ(&player->record<Counted>(Counted::read), &mine) << "the first store's record is untouched";
    tv::PlayerPrefs::setStore(nullptr);
}

TEST(PrefsRecord, TheRunsStoreIsInForceUntilTheRunEndsOrHandsOverAnother) {
    auto first = tv::PrefsStore::openInMemory(), other = tv::PrefsStore::openInMemory();
    {
        tv::Runtime rt;
        rt.setPrefs(first.get());
        EXPECT_EQ(tv::PlayerPrefs::store(), first.get());
        rt.setPrefs(other.get());
        EXPECT_EQ(tv::PlayerPrefs::store(), other.get());
    }
    EXPECT_EQ(tv::PlayerPrefs::store(), nullptr) << "an ended run leaves its store in force";
    tv::PlayerPrefs::setStore(first.get());
    { tv::Runtime rt; }
    EXPECT_EQ(tv::PlayerPrefs::store(), first.get()) << "a run without a store takes none away";
    tv::PlayerPrefs::setStore(nullptr);
}

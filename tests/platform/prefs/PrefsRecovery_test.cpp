// What the store brings back when its file is damaged, lost or joined by a -wal that is not
// its own, and that a kill at any moment (in the middle of the last-good copy too) leaves
// both the file and its copy whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsRecovery.h"
#include "platform/prefs/PrefsStore.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using tv::Log;
using tv::PrefsStore;

namespace {

void patchFile(const std::string& path, std::streamoff at, const std::string& bytes) {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(at);
    out << bytes;
}

void rawSql(const std::string& path, const char* sql, bool keepWal = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // As a crash would leave it: the commit in the -wal, not yet in the file.
    if (keepWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A commit of `level` by this file's own code path, left in the -wal.
void commitIntoWal(const std::string& path, int level) {
    const std::string sql = "BEGIN; UPDATE prefs SET value = " + std::to_string(level) +
                            " WHERE key = 'level'; UPDATE commits SET seq = seq + 1; COMMIT;";
    rawSql(path, sql.c_str(), /*keepWal=*/true);
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
}

// Progress a player has: a level, a name, and the rest of a record.
void saveProgress(const std::string& path, int level = 7) {
    auto store = PrefsStore::open(path);
    for (int i = 1; i <= 13; ++i) store->setInt("Level" + std::to_string(i), i < level);
    store->setInt("level", level);
    store->setString("name", "Ann");
    store->setFloat("px", 12.5f);
}

struct Fixture : ::testing::Test {
    tvtest::TempDir dir{"prefs_recovery"};
    std::string path = dir.path + "/prefs.db";
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
};

struct DamageKind {
    const char* name;
    std::function<void(const std::string&)> damage;
    int withoutCopy;  // the level read back from the damaged file alone; -1: nothing readable
};

void PrintTo(const DamageKind& k, std::ostream* os) { *os << k.name; }

const DamageKind kKinds[] = {
    {"zeroedHeaderPage", [](const std::string& p) { patchFile(p, 0, std::string(4096, '\0')); }, -1},
    {"zeroedTablePage", [](const std::string& p) { patchFile(p, 4096, std::string(4096, '\0')); }, -1},
    {"damagedIndex",
     [](const std::string& p) {
         rawSql(p, "PRAGMA writable_schema = ON; UPDATE sqlite_master SET rootpage = 2 WHERE name = 'sqlite_autoindex_prefs_1';"
                   "PRAGMA writable_schema = OFF;");
         rawSql(p, "PRAGMA schema_version = 99");
     },
     7},
    {"truncated", [](const std::string& p) { fs::resize_file(p, 4096 * 2 + 100); }, 7},
    {"extraColumn", [](const std::string& p) { rawSql(p, "ALTER TABLE prefs ADD COLUMN extra"); }, 7},
    {"userVersionZero", [](const std::string& p) { rawSql(p, "PRAGMA user_version = 0"); }, 7},
    {"garbageOver", [](const std::string& p) { std::ofstream(p, std::ios::trunc) << "not a database"; }, -1},
    {"emptied", [](const std::string& p) { fs::resize_file(p, 0); }, -1},
    {"deleted", [](const std::string& p) { fs::remove(p); }, -1},
};

struct DamageKindTest : Fixture, ::testing::WithParamInterface<DamageKind> {};

TEST_P(DamageKindTest, TheProgressSavedBeforeComesBackFromTheLastGoodCopy) {
    saveProgress(path);
    ASSERT_TRUE(fs::exists(path + tv::prefs::kLastGoodSuffix));
    GetParam().damage(path);
    {
        auto store = PrefsStore::open(path);
        EXPECT_EQ(store->getInt("level", -1), 7);
        EXPECT_EQ(store->getString("name"), "Ann");
        EXPECT_EQ(store->getInt("Level6", -1), 1);
        EXPECT_EQ(store->getFloat("px"), 12.5f);
        EXPECT_NE(store->recovered().find("restored from its last good copy"), std::string::npos) << store->recovered();
        EXPECT_EQ(Log::count("prefs:"), 1u) << Log::lines().back();
    }
    // Written back into the file itself: the next start is a plain one.
    Log::clear();
    auto again = PrefsStore::open(path);
    EXPECT_EQ(again->getInt("level", -1), 7);
    EXPECT_EQ(again->recovered(), "");
    EXPECT_EQ(Log::count("prefs:"), 0u);
}

TEST_P(DamageKindTest, WithoutACopyEveryRowStillReadableIsKept) {
    saveProgress(path);
    fs::remove(path + tv::prefs::kLastGoodSuffix);
    GetParam().damage(path);
    auto store = PrefsStore::open(path);
    EXPECT_EQ(store->getInt("level", -1), GetParam().withoutCopy);
    if (GetParam().withoutCopy > 0) {
        EXPECT_EQ(store->getString("name"), "Ann");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamageKindTest, ::testing::ValuesIn(kKinds), [](const auto& info) { return std::string(info.param.name); });

// A -wal beside the file is replayed into it at open: only the file's own may be.
TEST_F(Fixture, ItsOwnWalFromACrashIsKept) {
    saveProgress(path, 3);
    commitIntoWal(path, 4);  // killed after the commit, before it was folded into the file
    auto store = PrefsStore::open(path);
    EXPECT_EQ(store->getInt("level"), 4);
    EXPECT_EQ(store->recovered(), "");
    EXPECT_FALSE(Log::contains("not this file's"));
}

// A reader elsewhere (another copy of the game, a backup tool) holds the checkpoints back:
// the -wal gathers several commits, and it is still this file's.
TEST_F(Fixture, ItsOwnWalOfSeveralCommitsIsKeptWhenCheckpointsWereHeldBack) {
    saveProgress(path, 3);
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto store = PrefsStore::open(path);
        for (int level = 4; level <= 6; ++level) {
            store->setInt("level", level);
            store->flush();
        }
        _exit(0);  // no close: the -wal stays as a kill would leave it
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    auto store = PrefsStore::open(path);
    EXPECT_EQ(store->getInt("level"), 6);
    EXPECT_FALSE(Log::contains("not this file's")) << Log::lines().back();
}

TEST_F(Fixture, AWalOfAnotherFileIsSetAsideAndSaid) {
    saveProgress(path, 3);
    const std::string other = dir.path + "/other.db";
    saveProgress(other, 9);
    commitIntoWal(other, 10);
    fs::copy_file(other + "-wal", path + "-wal");
    auto store = PrefsStore::open(path);
    EXPECT_EQ(store->getInt("level"), 3);
    EXPECT_EQ(Log::count("-wal is not this file's (it was written for another file); set it aside as " + path + "-wal.damaged-1"), 1u);
    EXPECT_NE(store->recovered().find("did not belong to your saved game"), std::string::npos);
    EXPECT_TRUE(fs::exists(path + "-wal.damaged-1"));
}

TEST_F(Fixture, AnOldCopyRestoredUnderANewerWalKeepsTheCopy) {
    saveProgress(path, 3);
    fs::copy_file(path, dir.path + "/kept.db");  // the player's own backup
    for (int level = 4; level <= 6; ++level) {
        auto store = PrefsStore::open(path);
        store->setInt("level", level);
    }
    commitIntoWal(path, 7);
    fs::copy_file(dir.path + "/kept.db", path, fs::copy_options::overwrite_existing);  // restored; the -wal stayed
    auto store = PrefsStore::open(path);
    EXPECT_EQ(store->getInt("level"), 3);
    EXPECT_TRUE(Log::contains("and the file holds commit 1 (an older copy of the file restored over a newer one?)")) << Log::lines().back();
    EXPECT_NE(store->recovered(), "");
}

TEST_F(Fixture, AWalWithoutItsFileIsNotReplayedIntoAFreshOne) {
    saveProgress(path, 3);
    commitIntoWal(path, 4);
    fs::remove(path);
    fs::remove(path + tv::prefs::kLastGoodSuffix);
    auto store = PrefsStore::open(path);
    EXPECT_FALSE(store->hasKey("level"));
    EXPECT_TRUE(Log::contains("-wal was left without its file; set it aside as " + path + "-wal.damaged-1"));
}

// Children flush as fast as they can and are killed at random moments; a good share of the
// kills land inside the last-good copy (its .tmp is left behind). Every time the file opens
// with the last flushed level, and the copy is whole and holds a level that was flushed (a
// copy cut short leaves the one before).
TEST_F(Fixture, KillsAtAnyMomentLeaveTheFileAndItsCopyWhole) {
    saveProgress(path, 1);
    std::mt19937 random(31);
    int lastOnDisk = 1, midCopy = 0, newestCopy = 1;
    constexpr int kKills = 40;
    for (int k = 0; k < kKills; ++k) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto store = PrefsStore::open(path);
            for (int level = store->getInt("level") + 1;; ++level) {
                store->setInt("level", level);
                store->flush();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 80000)(random)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        midCopy += fs::exists(path + tv::prefs::kLastGoodSuffix + std::string(".tmp"));

        auto copy = tv::prefs::readLastGood(path);
        ASSERT_TRUE(copy) << "kill " << k << ": " << copy.error().text();
        Log::clear();
        auto store = PrefsStore::open(path);
        const int level = store->getInt("level");
        EXPECT_GE(level, lastOnDisk) << "kill " << k << ": a flushed level was lost";
        const int copied = std::get<std::int32_t>(copy->at("level"));
        EXPECT_GE(copied, newestCopy) << "kill " << k << ": the copy went back";
        EXPECT_LE(copied, level) << "kill " << k << ": the copy is ahead of the file";
        newestCopy = copied;
        EXPECT_EQ(Log::count("prefs:"), 0u) << "kill " << k << ": " << Log::lines().back();
        lastOnDisk = level;
    }
    std::printf("kills: %d, inside the last-good copy: %d, newest copy: level %d of %d\n", kKills, midCopy, newestCopy, lastOnDisk);
    EXPECT_GT(midCopy, 0) << "no kill landed inside the copy";
    EXPECT_GT(newestCopy, 1) << "no copy was ever completed";
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
}

}  // namespace

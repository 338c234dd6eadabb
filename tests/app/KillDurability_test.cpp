// The real binary on one data folder, killed with SIGKILL at random moments: the store must
// pass its integrity check every time and hold the last progress that was on disk, and its
// last-good copy (written after every commit, so some kills land inside it) must be whole
// and hold the new level or the one before.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BinaryRun.h"

namespace fs = std::filesystem;

namespace {

struct StoreState {
    bool opened = false;
    bool intact = false;
    int level = -1;  // -1: no row yet
};

StoreState readStore(const std::string& db) {
    StoreState st;
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(c, 2000);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(c, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            st.opened = true;
            st.intact = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
        }
        sqlite3_finalize(s);
        if (sqlite3_prepare_v2(c, "SELECT value FROM prefs WHERE key = 'level'", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            st.level = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(c);
    return st;
}

pid_t startGame(const std::string& data, int level) {
    return tvtest::startBinary({"--headless", "--frames", "1000000", "--fixed-dt", "0.02", "--level", std::to_string(level),
                                "--data-dir", data});
}

TEST(KillDurability, EveryKilledRunLeavesAnIntactStoreWithItsLastFlushedLevel) {
    std::string pattern = (fs::temp_directory_path() / "tv_kill9_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string data = pattern + "/data", db = data + "/prefs.db";
    std::mt19937 random(20261224);  // fixed: a failure repeats with the same kill moments
    constexpr int kRuns = 16;
    int lastOnDisk = -1;  // the level the previous run is known to have flushed
    int confirmedKills = 0, killedInCopy = 0;
    std::set<int> everOnDisk;
    for (int run = 0; run < kRuns; ++run) {
        const int level = run % 13 + 1;
        pid_t pid = startGame(data, level);
        ASSERT_GT(pid, 0);
        // Half the runs are killed at a random moment from the start (maybe mid-commit);
        // the other half once the new level is seen on disk, a random while later.
        const bool waitForFlush = run % 2 == 1;
        bool seen = false;
        if (waitForFlush) {
            for (int tries = 0; tries < 400 && !seen; ++tries) {
                seen = readStore(db).level == level;
                if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 150)(random)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);

        StoreState st = readStore(db);
        everOnDisk.insert(st.level);
        if (run == 0 && !st.opened) continue;  // killed before the first file was made
        ASSERT_TRUE(st.opened) << "run " << run;
        EXPECT_TRUE(st.intact) << "run " << run;
        if (waitForFlush) {
            ASSERT_TRUE(seen) << "run " << run << " never saved its level";
            EXPECT_EQ(st.level, level) << "run " << run << ": a flushed level was lost";
            ++confirmedKills;
        } else {
            // Killed before or after its own save: the old or the new level, nothing else.
            EXPECT_TRUE(st.level == level || st.level == lastOnDisk) << "run " << run << ": level " << st.level;
        }
        // The copy is read as the game reads it: the file alone, never its own journal.
        const StoreState copy = readStore("file:" + db + ".last-good?immutable=1");
        if (fs::exists(db + ".last-good")) {
            EXPECT_TRUE(copy.opened && copy.intact) << "run " << run << ": the last-good copy is damaged";
            // A copy cut short leaves the one before, so it may lag several runs; it never
            // holds a level that was not on disk.
            EXPECT_TRUE(everOnDisk.count(copy.level)) << "run " << run << ": copy holds " << copy.level;
        }
        killedInCopy += fs::exists(db + ".last-good.tmp");
        if (st.level > 0) lastOnDisk = st.level;
    }
    EXPECT_EQ(confirmedKills, kRuns / 2);
    std::printf("kills: %d, inside the last-good copy: %d\n", kRuns, killedInCopy);
    // No kill ever left a file the next start took for damaged and moved aside.
    EXPECT_FALSE(fs::exists(db + ".damaged-1"));
    fs::remove_all(pattern);
}

}  // namespace

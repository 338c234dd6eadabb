// The real binary on one data folder, killed with SIGKILL at random moments: the store must
// pass its integrity check every time and hold the last progress that was on disk.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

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
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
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
    std::vector<std::string> args{TARVOLIN_BINARY, "--headless", "--frames", "1000000", "--fixed-dt", "0.02",
                                  "--level", std::to_string(level), "--data-dir", data};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&quiet);
    return pid;
}

TEST(KillDurability, EveryKilledRunLeavesAnIntactStoreWithItsLastFlushedLevel) {
    std::string pattern = (fs::temp_directory_path() / "tv_kill9_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string data = pattern + "/data", db = data + "/prefs.db";
    std::mt19937 random(20261224);  // fixed: a failure repeats with the same kill moments
    constexpr int kRuns = 16;
    int lastOnDisk = -1;  // the level the previous run is known to have flushed
    int confirmedKills = 0;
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
        if (st.level > 0) lastOnDisk = st.level;
    }
    EXPECT_EQ(confirmedKills, kRuns / 2);
    // No kill ever left a file the next start took for damaged and moved aside.
    EXPECT_FALSE(fs::exists(db + ".damaged-1"));
    fs::remove_all(pattern);
}

}  // namespace

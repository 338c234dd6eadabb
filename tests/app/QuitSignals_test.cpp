// A headless run stopped by SIGTERM or SIGINT (a bot's harness, a service manager, Ctrl-C)
// ends through its shutdown path, as the window's close button does: exit code 0, the state
// dump written, the store flushed and closed (no -wal left behind).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BinaryRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class QuitSignal : public ::testing::TestWithParam<int> {};

TEST_P(QuitSignal, EndsTheRunThroughItsShutdown) {
    tvtest::TempDir dir{"quitsignal"};
    const std::string data = dir.path + "/data", dump = dir.path + "/state.json";
    const pid_t pid = tvtest::startBinary({"--headless", "--level", "3", "--data-dir", data, "--dump-state", dump});
    ASSERT_GT(pid, 0);
    // Running: its store is open (the -wal is there while it is).
    for (int tries = 0; tries < 1000 && !fs::exists(data + "/prefs.db-wal"); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(data + "/prefs.db-wal")) << "the run never opened its store";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(kill(pid, GetParam()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(dump)) << "the state dump is written at shutdown";
    EXPECT_FALSE(fs::exists(data + "/prefs.db-wal")) << "the store was closed, not left mid-run";
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "term" : "int"); });

}  // namespace

// A disk that fills during play: the save fails, is never reported as saved, is told once,
// retried on its own, and told again once it reaches the disk. Run in a child process whose
// file-size limit stands in for the full disk (the limit holds for every user, root too).
#include "platform/prefs/SaveWatch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PrefsStore.h"
#include "support/TempDir.h"

namespace {

enum Check { kFlushFailed = 1, kToldOnce = 2, kRetriedUntilSaved = 4, kToldRecovered = 8 };

int playOnAFillingDisk(const std::string& path) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
    tv::RuntimeDesc desc;
    desc.headless = true;
    tv::Runtime rt(desc);
    auto store = tv::PrefsStore::open(path);
    rt.setPrefs(store.get());
    std::vector<bool> told;
    tv::SaveWatch::install(rt, [&told](bool failing, const std::string&) { told.push_back(failing); });
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t unlimited = limit.rlim_cur;
    limit.rlim_cur = 8192;
    setrlimit(RLIMIT_FSIZE, &limit);

    int passed = 0;
    store->setInt("level", 6);
    store->setString("replay", std::string(40000, 'r'));  // more than the disk has room for
    if (!store->flush() && store->saveFailing()) passed |= kFlushFailed;
    for (int i = 0; i < 50; ++i) rt.frame(0.1f);  // 5 s of retries against the full disk
    if (told == std::vector<bool>{true}) passed |= kToldOnce;
    limit.rlim_cur = unlimited;  // room again
    setrlimit(RLIMIT_FSIZE, &limit);
    for (int i = 0; i < 30; ++i) rt.frame(0.1f);
    if (!store->saveFailing()) passed |= kRetriedUntilSaved;
    if (told == std::vector<bool>{true, false}) passed |= kToldRecovered;
    return passed;
}

TEST(SaveWatch, AFailedSaveIsToldRetriedAndToldAgainWhenItLands) {
    tv::Log::setEcho(false);
    tvtest::TempDir dir{"savewatch"};
    const std::string path = dir.path + "/prefs.db";
    tv::PrefsStore::open(path)->setInt("level", 5);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(playOnAFillingDisk(path));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    const int passed = WEXITSTATUS(status);
    EXPECT_TRUE(passed & kFlushFailed) << "a failed flush was reported as saved";
    EXPECT_TRUE(passed & kToldOnce) << "the failure was not told exactly once";
    EXPECT_TRUE(passed & kRetriedUntilSaved) << "no retry reached the disk";
    EXPECT_TRUE(passed & kToldRecovered) << "the recovery was not told";
    auto store = tv::PrefsStore::open(path);
    EXPECT_EQ(store->getInt("level"), 6);
    EXPECT_EQ(store->getString("replay").size(), 40000u);
}

}  // namespace

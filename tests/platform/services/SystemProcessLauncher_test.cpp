// The fork/exec launcher: programs found on PATH, arguments passed verbatim (no shell),
// exit codes, failures, timeouts, and no descriptor of the game leaking into the child.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/services/SystemProcessLauncher.h"

namespace {

namespace fs = std::filesystem;

struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("tarvolin-launcher-" + std::to_string(getpid()));
    Scratch() { fs::create_directories(dir); }
    ~Scratch() { fs::remove_all(dir); }
};

// A detached child runs on its own; give it a moment to do its one job.
bool appears(const fs::path& p) {
    for (int i = 0; i < 500 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(p);
}

TEST(SystemProcessLauncher, FindsProgramsOnThePathOnly) {
    Scratch s;
    const fs::path plain = s.dir / "plain";
    std::ofstream(plain) << "not a program\n";
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    tv::SystemProcessLauncher launcher;
    const std::string sh = launcher.find("sh");
    ASSERT_FALSE(sh.empty());
    EXPECT_EQ(sh.front(), '/');
    EXPECT_EQ(launcher.find("tarvolin-no-such-program"), "");
    EXPECT_EQ(launcher.find(plain.string()), "");  // there, but not executable
    EXPECT_EQ(launcher.find(sh), sh);
}

TEST(SystemProcessLauncher, PassesEveryArgumentVerbatimWithoutAShell) {
    Scratch s;
    // Quotes, a semicolon, a substitution and a space: a shell would run or split them.
    const fs::path odd = s.dir / "a b; touch pwned $(id) 'q\"";
    tv::SystemProcessLauncher launcher;
    ASSERT_TRUE(launcher.start({"touch", odd.string()}));
    EXPECT_TRUE(appears(odd));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    size_t files = 0;
    for (auto& e : fs::directory_iterator(s.dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
}

TEST(SystemProcessLauncher, ReportsExitCodesAndFailures) {
    tv::SystemProcessLauncher launcher;
    auto ok = launcher.run({"true"}, std::chrono::seconds(5));
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, 0);
    auto bad = launcher.run({"false"}, std::chrono::seconds(5));
    ASSERT_TRUE(bad);
    EXPECT_EQ(*bad, 1);
    EXPECT_FALSE(launcher.start({"tarvolin-no-such-program"}));
    EXPECT_FALSE(launcher.run({"/nonexistent/tarvolin-program"}, std::chrono::seconds(1)));
    EXPECT_FALSE(launcher.start({}));
}

TEST(SystemProcessLauncher, KillsAHelperThatOutlivesItsTimeout) {
    tv::SystemProcessLauncher launcher;
    const auto begin = std::chrono::steady_clock::now();
    auto r = launcher.run({"sleep", "30"}, std::chrono::milliseconds(100));
    EXPECT_FALSE(r);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
}

TEST(SystemProcessLauncher, TheChildInheritsNoDescriptorOfTheGame) {
    Scratch s;
    // Opened without close-on-exec, as a library might leave a socket or a database.
    int fd = open((s.dir / "held").c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(fd, 3);
    tv::SystemProcessLauncher launcher;
    auto r = launcher.run({"test", "-e", "/proc/self/fd/" + std::to_string(fd)}, std::chrono::seconds(5));
    close(fd);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, 1) << "descriptor " << fd << " leaked into the child";
    auto stdinThere = launcher.run({"test", "-e", "/proc/self/fd/0"}, std::chrono::seconds(5));
    ASSERT_TRUE(stdinThere);
    EXPECT_EQ(*stdinThere, 0);  // the probe itself sees what the child has
}

}  // namespace

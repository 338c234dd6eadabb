// `tarvolin --level N`: the binary starts level N through the progress record; a bad N is a
// usage error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// code is -1 when the program did not exit normally, and dump stays null when no state file was
// written.
struct GameRun {
    int code;
    nlohmann::json dump;
};

// The tag gives each kind of run its own data directory, which is emptied first so that neither
// old progress nor an old dump can be mistaken for this run's.
GameRun runGame(const std::string& args, const std::string& tag) {
    const auto dir = std::filesystem::temp_directory_path() / ("tarvolin_level_option_" + tag);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string dump = (dir / "state.json").string();
    const std::string cmd = std::string(TARVOLIN_BINARY) + " --headless --frames 3 --data-dir " + dir.string() +
                            " --dump-state " + dump + " " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked.
    GameRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, nullptr};
    std::ifstream in(dump);
    // With exceptions off, broken JSON gives a discarded value, which fails the caller's is_object
    // check instead of throwing.
    if (in) r.dump = nlohmann::json::parse(in, nullptr, false);
    return r;
}

class LevelOptionStart : public ::testing::TestWithParam<int> {};

TEST_P(LevelOptionStart, StartsTheGivenLevelThroughTheProgressRecord) {
    const int level = GetParam();
    const std::string root = std::string("Levels/Level") + (level < 10 ? "0" : "") + std::to_string(level);
    // Level01 is watched as the root that must stay off, so level 1 itself cannot be one of the
    // values of this suite.
    GameRun r = runGame("--level " + std::to_string(level) + " --watch " + root + " --watch Levels/Level01",
                        "level" + std::to_string(level));
    ASSERT_EQ(r.code, 0);
    ASSERT_TRUE(r.dump.is_object());
    EXPECT_EQ(r.dump["scene"], "Gameplay");
    EXPECT_EQ(r.dump["level"], level);
    EXPECT_EQ(r.dump["prefs"]["level"], level);
    EXPECT_EQ(r.dump["watch"][root]["active"], true);
    EXPECT_EQ(r.dump["watch"]["Levels/Level01"]["active"], false);
}

// A middle level and the last one.
INSTANTIATE_TEST_SUITE_P(Levels, LevelOptionStart, ::testing::Values(4, 13));

// 0 and 14 are the nearest numbers outside 1 to 13. Code 2 is demanded exactly, so a crash,
// reported as -1, does not pass for a usage error.
TEST(LevelOption, ABadLevelIsAUsageError) {
    for (const char* bad : {"0", "14", "x", "-2"}) EXPECT_EQ(runGame(std::string("--level ") + bad, "bad").code, 2) << bad;
}

}  // namespace

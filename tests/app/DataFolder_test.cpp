// Every file the game keeps in the player's data folder (the store and its copy, event
// files, reminders, the device id) is the player's alone to read, however the umask is set
// and however an older version left it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(DataFolder, EveryFileOfThePlayersDataIsTheirsAlone) {
    tvtest::TempDir dir{"datafolder"};
    const std::string data = dir.path + "/data";
    fs::create_directories(data + "/events");
    // An event file an older version left readable by all.
    std::ofstream(data + "/events/analytics.jsonl") << "";
    fs::permissions(data + "/events/analytics.jsonl", fs::perms(0644));
    // The scene chain from the start: consent, splash, menu, with their events and reminders.
    const std::string cmd = "umask 022; " + std::string(TARVOLIN_BINARY) + " --headless --frames 600 --data-dir " + data +
                            " >/dev/null 2>&1 </dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(data)) {
        if (!e.is_regular_file()) continue;
        ++files;
        const auto mode = static_cast<unsigned>(fs::status(e.path()).permissions()) & 0777;
        EXPECT_EQ(mode, 0600u) << e.path().filename() << " is " << std::oct << mode;
    }
    EXPECT_TRUE(fs::exists(data + "/prefs.db"));
    EXPECT_TRUE(fs::exists(data + "/prefs.db.last-good"));
    EXPECT_TRUE(fs::exists(data + "/device_id"));
    EXPECT_TRUE(fs::exists(data + "/notifications.json"));
    EXPECT_GE(files, 7u);
}

}  // namespace

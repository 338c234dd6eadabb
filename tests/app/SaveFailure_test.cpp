// The real binary on a disk that is full when the run starts (a file-size limit stands in for
// it; a disk that fills later in the run is SaveWatch_test's), and on another user's save file
// or data folder: said once in the log and once on screen, the game plays on in memory, and
// the disk keeps the last save that landed, whole.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "BinaryRun.h"
#include "support/TempDir.h"

namespace {

using tvtest::occurrences;
using tvtest::storedInt;

TEST(SaveFailure, AFullDiskIsSaidOnceAndTheLastSaveThatLandedStaysWhole) {
    tvtest::TempDir dir{"fulldisk"};
    const std::string data = dir.path + "/data";
    ASSERT_EQ(tvtest::runBinary("--headless --frames 1 --level 5 --data-dir " + data, dir.path + "/seed.err").code, 0);
    // 8 KB (in 512-byte blocks); a write past it fails (EFBIG) rather than ending the run.
    auto run = tvtest::runBinary("--headless --frames 300 --level 7 --data-dir " + data, dir.path + "/full.err",
                                 "trap '' XFSZ; ulimit -f 16");
    const std::string& err = run.err;
    EXPECT_EQ(run.code, 0) << err;
    EXPECT_EQ(occurrences(err, "prefs: cannot open " + data + "/prefs.db"), 1u) << err;
    EXPECT_EQ(occurrences(err, "on screen: Progress cannot be saved"), 1u) << err;
    bool intact = false;
    EXPECT_EQ(storedInt(data + "/prefs.db", "level", intact), 5);
    EXPECT_TRUE(intact);
    // Room again: the next run saves as ever.
    ASSERT_EQ(tvtest::runBinary("--headless --frames 1 --level 8 --data-dir " + data, dir.path + "/after.err").code, 0);
    EXPECT_EQ(storedInt(data + "/prefs.db", "level", intact), 8);
}

// Who the game runs as. Root writes through any file mode, so as root the game runs as
// nobody; any other user is held by the modes of files it made itself.
struct Player {
    std::string launcher;  // runs the binary as this player; "" for the test's own user
    uid_t uid = geteuid();
    gid_t gid = getegid();
};

bool playerFor(Player& player) {
    if (geteuid() != 0) return true;
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) return false;
    player = {"setpriv --reuid=" + std::to_string(nobody->pw_uid) + " --regid=" + std::to_string(nobody->pw_gid) +
                  " --clear-groups env HOME=/nonexistent",
              nobody->pw_uid, nobody->pw_gid};
    // A checkout under a private folder (mktemp -d is 0700) is out of that user's reach.
    return std::system((player.launcher + " test -x " + TARVOLIN_BINARY).c_str()) == 0;
}

struct ReadOnlyCase {
    const char* name;
    bool folderIsThePlayers;  // only the file is another's; else the folder is too
    const char* notice;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class ReadOnlySave : public testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlySave, IsSaidOnceNeverSavedAndSavesAgainOnceThePlayerMayWrite) {
    Player player;
    if (!playerFor(player)) GTEST_SKIP() << "running as root and another user cannot run the game here (setpriv, nobody, or a private checkout folder)";
    const ReadOnlyCase& c = GetParam();
    tvtest::TempDir dir{"readonly"};
    const std::string data = dir.path + "/data";
    ASSERT_EQ(tvtest::runBinary("--headless --frames 1 --level 5 --data-dir " + data, dir.path + "/seed.err").code, 0);
    ASSERT_EQ(chmod((data + "/prefs.db").c_str(), 0444), 0);
    if (c.folderIsThePlayers) ASSERT_EQ(chown(data.c_str(), player.uid, player.gid), 0);
    else ASSERT_EQ(chmod(data.c_str(), 0555), 0);

    // 6 s at 20 frames a second: the game tries to save again twice.
    auto run = tvtest::runBinary("--headless --fixed-dt 0.05 --frames 120 --level 7 --data-dir " + data,
                                 dir.path + "/ro.err", "", player.launcher);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(occurrences(run.err, std::string("on screen: ") + c.notice), 1u) << run.err;
    EXPECT_EQ(occurrences(run.err, "on screen: Progress"), 1u) << run.err;
    EXPECT_EQ(occurrences(run.err, "saved again"), 0u) << run.err;

    // The folder given to the player (sudo chown -R, chmod u+w): nothing was lost, and the next
    // run saves as ever, whatever the read-only run left beside the file.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path))
        ASSERT_EQ(chown(entry.path().c_str(), player.uid, player.gid), 0) << entry.path();
    ASSERT_EQ(chmod(data.c_str(), 0700), 0);
    ASSERT_EQ(chmod((data + "/prefs.db").c_str(), 0600), 0);
    bool intact = false;
    EXPECT_EQ(storedInt(data + "/prefs.db", "level", intact), 5);
    EXPECT_TRUE(intact);
    auto after = tvtest::runBinary("--headless --frames 1 --level 8 --data-dir " + data, dir.path + "/after.err", "",
                                   player.launcher);
    EXPECT_EQ(after.code, 0) << after.err;
    EXPECT_EQ(occurrences(after.err, "on screen: Progress"), 0u) << after.err;
    EXPECT_EQ(storedInt(data + "/prefs.db", "level", intact), 8) << after.err;
}

INSTANTIATE_TEST_SUITE_P(
    AnotherUsers, ReadOnlySave,
    testing::Values(ReadOnlyCase{"File", true, "Progress could not be saved (the save file cannot be written)"},
                    ReadOnlyCase{"FileAndFolder", false,
                                 "Progress cannot be saved (the data folder cannot be written): it lasts until you quit."}),
    [](const testing::TestParamInfo<ReadOnlyCase>& info) { return std::string(info.param.name); });

}  // namespace

// The binary against files it cannot use: a full disk, a folder, an endless device, a huge
// file. Each run ends non-zero with one message naming the option and the file, and the
// saved progress in the data folder is untouched.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "BinaryRun.h"

namespace fs = std::filesystem;

namespace {

using tvtest::occurrences;
using tvtest::readFile;
using tvtest::RunResult;
using tvtest::runBinary;
using tvtest::storedInt;

// Goes on after the inserted text, so a replacement that itself contains `from` is not replaced
// again. `from` must not be empty, as an empty string is found at every position and the loop
// would not end.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
    return s;
}

struct BadFileCase {
    // Also the test's suffix and the name of its stderr file, so it must be unique and hold only
    // characters GoogleTest allows in a test name.
    const char* name;
    const char* args;      // "@" is the test's folder
    // The --replay rows expect 2, the others 1.
    int code;
    const char* message;   // the one line on stderr, "@" again the folder
};

// GoogleTest finds this by argument type; without it a failing case would be printed as raw bytes.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

// The folder is made once and shared by all the cases, which is why it is static. Each case must
// leave the saved level as it found it, since the next one checks the same store.
struct BadFileTest : ::testing::TestWithParam<BadFileCase> {
    static std::string dir;
    static void SetUpTestSuite() {
        // mkdtemp writes the real name over the X's, so it needs a string it can change, and
        // `pattern` holds the folder's path afterwards.
        std::string pattern = (fs::temp_directory_path() / "tv_badfile_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::create_directory(dir + "/folder.json");
        ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
        std::ofstream(dir + "/huge.json").close();
        // 8 << 20 is 8388608 bytes, so the file is one byte over the 8 MB limit named in the
        // messages. resize_file needs an existing file, hence the empty one made first.
        fs::resize_file(dir + "/huge.json", (8u << 20) + 1);  // sparse: no disk space taken
        // Progress to keep: level 5 chosen and saved.
        ASSERT_EQ(runBinary("--headless --frames 1 --level 5 --data-dir " + dir + "/data", dir + "/seed.err").code, 0);
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }
};
std::string BadFileTest::dir;

TEST_P(BadFileTest, ExitsNonZeroWithOneMessageAndKeepsTheProgress) {
    const BadFileCase& c = GetParam();
    const std::string args = replaceAll(c.args, "@", dir) + " --data-dir " + dir + "/data";
    RunResult run = runBinary(args, dir + "/" + c.name + ".err");
    EXPECT_EQ(run.code, c.code) << run.err;
    const std::string message = replaceAll(c.message, "@", dir);
    // With the line break added, the message must end its line, so extra text after it would fail
    // the case.
    EXPECT_EQ(occurrences(run.err, message + "\n"), 1u) << run.err;
    bool intact = false;
    // Level 5 comes from the run in SetUpTestSuite. A lost or unreadable value gives -1, and the
    // call also fills `intact`, so that is checked afterwards.
    EXPECT_EQ(storedInt(dir + "/data/prefs.db", "level", intact), 5);
    EXPECT_TRUE(intact);
}

// /dev/full can be opened but fails writes with "No space left on device", and /dev/zero never
// comes to an end, so reading it whole would not finish.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(
        BadFileCase{"recordOntoFullDisk", "--headless --frames 5 --record /dev/full", 1,
                    "tarvolin: --record: cannot write /dev/full: No space left on device"},
        BadFileCase{"dumpOntoFullDisk", "--headless --frames 2 --dump-state /dev/full", 1,
                    "tarvolin: --dump-state: cannot write /dev/full: No space left on device"},
        BadFileCase{"replayFolder", "--headless --frames 2 --replay @", 2, "tarvolin: --replay: @: is a folder, not a file"},
        BadFileCase{"replayEndless", "--headless --frames 2 --replay /dev/zero", 2,
                    "tarvolin: --replay: /dev/zero: not a regular file"},
        BadFileCase{"replayFifo", "--headless --frames 2 --replay @/fifo", 2, "tarvolin: --replay: @/fifo: not a regular file"},
        BadFileCase{"replayHuge", "--headless --frames 2 --replay @/huge.json", 2,
                    "tarvolin: --replay: @/huge.json: larger than 8 MB; not read"},
        BadFileCase{"configFolder", "--headless --frames 2 --config @/folder.json", 1,
                    "tarvolin: @/folder.json: is a folder, not a file"},
        BadFileCase{"configEndless", "--headless --frames 2 --config /dev/zero", 1,
                    "tarvolin: /dev/zero: not a regular file"},
        // Opening a FIFO with no writer used to wait forever.
        BadFileCase{"configFifo", "--headless --frames 2 --config @/fifo", 1, "tarvolin: @/fifo: not a regular file"},
        BadFileCase{"sceneFolder", "--headless --frames 2 --scene @/folder.json", 1,
                    "tarvolin: --scene: @/folder.json: is a folder, not a file"},
        BadFileCase{"sceneDevice", "--headless --frames 2 --scene /dev/zero", 1,
                    "tarvolin: --scene: /dev/zero: not a regular file"},
        BadFileCase{"sceneHuge", "--headless --frames 2 --scene @/huge.json", 1,
                    "tarvolin: --scene: @/huge.json: larger than 8 MB; not read"}),
    [](const auto& info) { return std::string(info.param.name); });

// A data folder that cannot be made: the run plays on, says so in the log and on screen.
TEST(ProgressNoticeOnScreen, AnUnwritableDataFolderIsShownToThePlayerOnce) {
    std::string pattern = (fs::temp_directory_path() / "tv_notice_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern;
    // A folder cannot be made below a regular file, whoever runs the test, so this blocks the data
    // folder even for root, which permissions would not.
    std::ofstream(dir + "/blocked") << "a file where the data folder should be";
    for (bool writable : {false, true}) {
        const std::string data = writable ? dir + "/data" : dir + "/blocked/data";
        // --watch puts the named object's state under "watch" in the dump; the checks below expect
        // null there when no notice was made.
        RunResult run = runBinary("--headless --frames 3 --watch PlayerNotice --dump-state " + dir + "/dump.json --data-dir " + data,
                            dir + "/notice.err");
        ASSERT_EQ(run.code, 0) << run.err;
        auto dump = nlohmann::json::parse(readFile(dir + "/dump.json"));
        if (writable) {
            EXPECT_TRUE(dump["watch"]["PlayerNotice"].is_null()) << "no notice when progress is saved";
        } else {
            EXPECT_EQ(dump["watch"]["PlayerNotice"]["active"], true);
            // The log must say it once, however many of the three frames go by.
            EXPECT_EQ(occurrences(run.err, "in memory only"), 1u) << run.err;
        }
    }
    fs::remove_all(dir);
}

}  // namespace

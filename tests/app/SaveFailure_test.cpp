// The real binary on a disk that is full when the run starts (a file-size limit stands in for
// it; a disk that fills later in the run is SaveWatch_test's): said once in the log and once
// on screen, the game plays on in memory, and the disk keeps the last save that landed, whole.
#include <gtest/gtest.h>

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

}  // namespace

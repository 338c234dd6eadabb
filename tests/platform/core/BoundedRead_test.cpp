/*
 * Checks a file reader that takes a path and a byte cap and returns either the whole text or one
 * error message. Each table row becomes one test: the fixture fills a fresh temporary folder with
 * small, oversized and irregular entries, the row's path is resolved against it, and the text or
 * full message is compared. A separate test pins how byte counts are worded.
 */
#include "platform/core/BoundedRead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct ReadCase {
    const char* name;
    std::string path;       // "@" stands for the test's own folder
    std::size_t cap;
    std::string expected;   // the text read, or the whole error with "@" for the folder
    bool ok;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

struct BoundedReadTest : ::testing::TestWithParam<ReadCase> {
    std::string dir;
    void SetUp() override {
        // mkdtemp writes the name it picks over the X's in its argument, so the pattern has to be
        // a mutable string and names the real folder only after the call.
        std::string pattern = (fs::temp_directory_path() / "tv_read_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::ofstream(dir + "/small.txt") << "twelve bytes";
        fs::create_directory(dir + "/folder.json");
        ASSERT_EQ(mkfifo((dir + "/fifo.json").c_str(), 0600), 0);
        fs::create_symlink("/dev/zero", dir + "/zero.json");
        // A sparse file one byte past the cap: a huge file without the disk space.
        std::ofstream(dir + "/huge.json").close();
        fs::resize_file(dir + "/huge.json", 4097);
    }
    // remove_all deletes a symlink itself and does not follow it, so /dev/zero is untouched.
    void TearDown() override { fs::remove_all(dir); }
    std::string at(std::string s) const {
        for (size_t p; (p = s.find('@')) != std::string::npos;) s.replace(p, 1, dir);
        return s;
    }
};

TEST_P(BoundedReadTest, ReadsWholeOrGivesOneMessage) {
    const ReadCase& c = GetParam();
    auto text = tv::readBoundedFile(at(c.path), c.cap);
    // This has to stop the test on a mismatch, since the lines below read the text or the error
    // according to c.ok.
    ASSERT_EQ(text.ok(), c.ok) << (text ? *text : text.error().text());
    if (c.ok) EXPECT_EQ(*text, c.expected);
    else EXPECT_EQ(text.error().text(), at(c.expected));
}

// "twelve bytes" is 12 bytes long, so caps 12 and 11 straddle the limit: equal is read, one over
// is refused whole.
INSTANTIATE_TEST_SUITE_P(
    Sources, BoundedReadTest,
    ::testing::Values(
        ReadCase{"smallFile", "@/small.txt", 4096, "twelve bytes", true},
        ReadCase{"exactlyTheCap", "@/small.txt", 12, "twelve bytes", true},
        ReadCase{"oneByteOver", "@/small.txt", 11, "@/small.txt: larger than 11 bytes; not read", false},
        ReadCase{"hugeFile", "@/huge.json", 4096, "@/huge.json: larger than 4 KB; not read", false},
        ReadCase{"endlessDevice", "/dev/zero", 1u << 20, "/dev/zero: not a regular file", false},
        ReadCase{"emptyDevice", "/dev/null", 4096, "/dev/null: not a regular file", false},
        ReadCase{"linkToDevice", "@/zero.json", 4096, "@/zero.json: not a regular file", false},
        // No writer ever comes: a blocking open would hang the test here.
        ReadCase{"fifo", "@/fifo.json", 4096, "@/fifo.json: not a regular file", false},
        ReadCase{"folder", "@/folder.json", 4096, "@/folder.json: is a folder, not a file", false},
        ReadCase{"missing", "@/none.json", 4096, "@/none.json: cannot open: No such file or directory", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoundedRead, TheDefaultCapIsSaidInMegabytes) {
    // 1500 is no multiple of 1024 and stays in bytes, while the hugeFile row expects 4096 as 4 KB.
    EXPECT_EQ(tv::byteSizeText(tv::kMaxReadBytes), "8 MB");
    EXPECT_EQ(tv::byteSizeText(1500), "1500 bytes");
}

}  // namespace

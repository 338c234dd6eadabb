// Replay lines holding numbers too large for what they feed: one message naming the line and
// the field, and no frame of a refused file is played.
#include <gtest/gtest.h>

#include "platform/input/InputRecording.h"

namespace {

struct LineCase {
    const char* line;
    const char* message;
};
struct ReplayNumbers : ::testing::TestWithParam<LineCase> {};

TEST_P(ReplayNumbers, AreOneMessageNamingTheLineAndField) {
    auto c = GetParam();
    const std::string text = std::string(R"({"frame": 0, "keys": [304]})") + "\n" + c.line + "\n";
    auto dev = tv::ReplayDevice::fromText(text, "run.jsonl");
    ASSERT_FALSE(dev) << c.line;
    EXPECT_EQ(dev.error().text(), std::string("run.jsonl:2: ") + c.message);
}

// The wording shows which check caught the value. 1e999 overflows even a double, so the message
// quotes the number and gives an indexed path like pointers[0].x. 1e300 fits a double but not a
// float, and is named by field without an index.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReplayNumbers,
    ::testing::Values(LineCase{R"({"axes": {"Vertical": 1e999}})", "number 1e999 is too large at axes.Vertical"},
                      LineCase{R"({"pointers": [{"phase": "down", "x": -1e999}]})", "number -1e999 is too large at pointers[0].x"},
                      LineCase{R"({"axes": {"Vertical": 1e300}})", "axes.Vertical: number too large"},
                      LineCase{R"({"pointers": [{"phase": "down", "y": 1e39}]})", "pointers.y: number too large"},
                      LineCase{R"({"pointers": [{"phase": "down", "id": 1e300}]})", "pointers.id: number out of 32-bit range"},
                      LineCase{R"({"pointers": [{"phase": "down", "id": 4294967297}]})", "pointers.id: number out of 32-bit range"},
                      LineCase{R"({"keys": [4294967600]})", "keys: expected key codes 0..511"},
                      LineCase{R"({"keys": 5})", "keys: expected list"},
                      LineCase{R"({"axes": [1]})", "axes: expected object"},
                      LineCase{R"({"keys": [)", "not a JSON line"},
                      LineCase{"[304]", "expected an object"}));

}  // namespace

// Every shipped "watch how" demo, played headless from its level's start through the replay
// device with the frame times it was recorded with, still wins its level: a change to a
// level (or to the machine) that breaks its demo fails here.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "level/GameManager.h"
#include "level/LevelDemo.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputRecording.h"
#include "level/Preferences.h"
#include "support/HeadlessScene.h"
#include "support/TempDir.h"

namespace {

// Probes the numbers 1 to 13 and keeps, in ascending order, those whose demo file exists, so a
// level without a demo gets no test instead of a failing one. The list is built when the
// parameterized tests are registered, before any test runs.
std::vector<int> shippedDemos() {
    std::vector<int> levels;
    for (int n = 1; n <= 13; ++n)
        if (std::filesystem::exists(tvtest::repoPath("content/" + LevelDemo::fileFor(n)))) levels.push_back(n);
    return levels;
}

class ShippedDemo : public ::testing::TestWithParam<int> {};

TEST_P(ShippedDemo, WinsItsLevelFromTheStart) {
    const int level = GetParam();
    auto demo = LevelDemo::load(tvtest::repoPath("content/" + LevelDemo::fileFor(level)));
    ASSERT_TRUE(demo) << demo.error().text();
    // The file is found by its number but the header carries its own; a demo saved under another
    // level's name stops here.
    EXPECT_EQ(demo->level, level);
    auto replay = tv::ReplayDevice::fromText(demo->frames, LevelDemo::fileFor(level));
    ASSERT_TRUE(replay) << replay.error().text();
    // The loop below hands out one dt per frame while the device supplies the input; unequal
    // counts would pair input with the wrong frame times.
    ASSERT_EQ((*replay)->frameCount(), demo->dts.size());

    tvtest::HeadlessScene s;
    // The store is seeded and the device attached before the scene loads, so its first frame
    // already runs on both.
    demo->seed(s.prefs());
    s.rt().setReplay(replay->get());
    s.load("content/scenes/Gameplay.json");
    const std::string done = "Level" + std::to_string(level);
    size_t frames = 0;
    for (float dt : demo->dts) {
        s.frame(dt);
        ++frames;
        // The win is read from the store, as "Level3" = 1 for level 3. Frames recorded after it
        // are not played; without a win the loop runs out and the check below fails.
        if (s.prefs().getInt(done) == 1) break;
    }
    EXPECT_EQ(s.prefs().getInt(done), 1) << "the demo of level " << level << " no longer wins it (" << frames << " frames)";
    for (const char* key : {"px", "py", "pz"}) EXPECT_TRUE(s.prefs().hasKey(key));
    // The runtime was given a raw pointer and replay keeps ownership, so the device is detached
    // before the locals are destroyed.
    s.rt().setReplay(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedDemo, ::testing::ValuesIn(shippedDemos()));
// With no demo files the list is empty, which GoogleTest would otherwise report as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShippedDemo);

TEST(LevelDemo, ADamagedDemoNamesItsLine) {
    auto noHeader = LevelDemo::parse("{\"frame\": 0, \"dt\": 0.02, \"keys\": []}\n", "d.jsonl");
    ASSERT_FALSE(noHeader);
    EXPECT_EQ(noHeader.error().text(), "d.jsonl:1: expected the demo's header {\"demo\": {\"level\", \"spawn\", ...}}");
    auto noDt = LevelDemo::parse("{\"demo\": {\"level\": 2, \"spawn\": [1, 2, 3]}}\n{\"frame\": 0, \"keys\": []}\n", "d.jsonl");
    ASSERT_FALSE(noDt);
    EXPECT_EQ(noDt.error().text(), "d.jsonl:2: dt: expected a frame time above 0");
    auto ok = LevelDemo::parse("{\"demo\": {\"level\": 2, \"spawn\": [1, 2, 3]}}\n{\"frame\": 0, \"dt\": 0.02, \"keys\": [306]}\n", "d.jsonl");
    ASSERT_TRUE(ok) << ok.error().text();
    EXPECT_EQ(ok->dts, std::vector<float>{0.02f});
    EXPECT_EQ(ok->spawn, glm::vec3(1, 2, 3));
}

// A header field of the wrong type (or out of range) is the demo's one error, never an
// exception out of the briefing's WATCH button.
struct BadHeader {
    const char* name;
    const char* header;
    // The expected message without its "d.jsonl:1: " prefix, which the test adds.
    const char* error;
};
class DemoHeader : public ::testing::TestWithParam<BadHeader> {};

TEST_P(DemoHeader, IsOneErrorNamingTheField) {
    const BadHeader& c = GetParam();
    const std::string text = std::string("{\"demo\": ") + c.header + "}\n{\"frame\": 0, \"dt\": 0.02, \"keys\": []}\n";
    // Declared outside the macro so that the checks after it can see the result; it starts as a
    // failure until parse replaces it.
    tv::Result<LevelDemo> demo = tv::fail("not parsed");
    ASSERT_NO_THROW(demo = LevelDemo::parse(text, "d.jsonl"));
    ASSERT_FALSE(demo) << c.name;
    EXPECT_EQ(demo.error().text(), std::string("d.jsonl:1: ") + c.error);
}

// 1e300 is a valid double but beyond a float's range, and 99999999999 does not fit a 32-bit int.
// The lambda makes each name part of its test's name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Fields, DemoHeader,
    ::testing::Values(
        BadHeader{"headingText", R"({"level": 2, "spawn": [1, 2, 3], "heading": "x"})", "demo.heading: expected a number"},
        BadHeader{"unlockedText", R"({"level": 2, "spawn": [1, 2, 3], "unlocked": "all"})", "demo.unlocked: expected a level number"},
        BadHeader{"spawnHuge", R"({"level": 2, "spawn": [1, 1e300, 3]})", "demo.spawn: expected 3 numbers"},
        BadHeader{"levelHuge", R"({"level": 99999999999, "spawn": [1, 2, 3]})",
                  "expected the demo's header {\"demo\": {\"level\", \"spawn\", ...}}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelDemo, AFolderOrAFifoIsNotADemo) {
    tvtest::TempDir dir{"demo"};
    std::filesystem::create_directory(dir.path + "/folder.jsonl");
    // Opening a FIFO for reading normally blocks until a writer appears, so a load that simply
    // opened the path would hang here, not fail.
    ASSERT_EQ(mkfifo((dir.path + "/fifo.jsonl").c_str(), 0600), 0);
    for (const char* name : {"/folder.jsonl", "/fifo.jsonl"}) {
        tv::Result<LevelDemo> demo = tv::fail("not loaded");
        ASSERT_NO_THROW(demo = LevelDemo::load(dir.path + name));
        EXPECT_FALSE(demo) << name;
    }
}

}  // namespace

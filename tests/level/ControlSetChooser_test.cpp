// The set of touch controls a level opens on, and the switch when the machine reaches the job.
#include <gtest/gtest.h>

#include "level/ControlSetChooser.h"
#include "platform/ui/TabGroup.h"
#include "level/Preferences.h"
#include "support/HeadlessScene.h"

namespace {

const char* kSets = R"({"objects": [
  {"name": "Machine", "transform": {"position": [0, 0, 0]}},
  {"name": "T1", "transform": {"position": [0, 3, 30]}},
  {"name": "T2", "transform": {"position": [40, 0, 0]}},
  {"name": "Hud", "components": [{"type": "TabGroup", "selected": 2, "pages": [
     {"objects": ["Hud/Drive"]}, {"objects": ["Hud/Dig"]}, {"objects": ["Hud/Load"]}]}],
   "children": [{"name": "Drive"}, {"name": "Dig"}, {"name": "Load"}]},
  {"name": "Sets", "components": [{"type": "ControlSetChooser", "tabs": "Hud", "machine": "Machine",
     "targets": ["T1", "T2"], "firstSet": [0, 0], "arrivalSet": [1, 2], "arrivalRadius": 10}]}
]})";

struct ChooserCase {
    int level;
    bool playerPicks;   // the player taps LOAD on the way
    int onTheWay, atTheJob;
};

struct ChooserTest : ::testing::TestWithParam<ChooserCase> {
};

TEST_P(ChooserTest, OpensOnTheFirstSetAndSwitchesOnArrivalUnlessThePlayerChose) {
    const ChooserCase c = GetParam();
    tvtest::HeadlessScene s;
    s.prefs().setInt("level", c.level);
    s.loadJson(kSets);
    s.runFrames(2);
    auto& tabs = s.get<tv::TabGroup>("Hud");
    if (c.playerPicks) tabs.Select(2);
    // Drive toward the level's target, 1 m a frame.
    const glm::vec3 target = s.object(c.level == 1 ? "T1" : "T2").transform().position();
    const glm::vec3 dir = glm::normalize(glm::vec3(target.x, 0, target.z));
    for (int m = 0; m < 15; ++m) {
        s.object("Machine").transform().setPosition(dir * static_cast<float>(m));
        s.frame();
    }
    EXPECT_EQ(tabs.selected, c.onTheWay) << "level " << c.level;
    for (int m = 15; m < 33; ++m) {
        s.object("Machine").transform().setPosition(dir * static_cast<float>(m));
        s.frame();
    }
    EXPECT_EQ(tabs.selected, c.onTheWay) << "switched while still moving, level " << c.level;
    s.runFrames(40);  // stopped at the job
    EXPECT_EQ(tabs.selected, c.atTheJob) << "level " << c.level;
    EXPECT_TRUE(s.object(c.atTheJob == 1 ? "Hud/Dig" : c.atTheJob == 2 ? "Hud/Load" : "Hud/Drive").activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Levels, ChooserTest, ::testing::Values(
    ChooserCase{1, false, 0, 1},   // dig job: DRIVE, then DIG at the spot (the target's height does not count)
    ChooserCase{2, false, 0, 2},   // loader job: DRIVE, then LOAD
    ChooserCase{1, true, 2, 2},    // the player's pick stays
    ChooserCase{9, false, 2, 2})); // no entry for the level: the scene's own page

// A level that starts in reach of its job: settling at the start is not arriving. The set
// switches once the machine has been driven a few metres and stopped.
TEST(ControlSetChooser, StartingInReachOfTheJobSwitchesOnlyAfterAShortDrive) {
    tvtest::HeadlessScene s;
    s.prefs().setInt("level", 2);
    s.loadJson(kSets);
    auto& machine = s.object("Machine").transform();
    machine.setPosition({35, 0, 0});  // 5 m from the loader job's target
    s.runFrames(60);
    auto& tabs = s.get<tv::TabGroup>("Hud");
    EXPECT_EQ(tabs.selected, 0);
    for (int m = 1; m <= 3; ++m) {
        machine.setPosition({35.0f + m, 0, 0});
        s.frame();
    }
    s.runFrames(40);
    EXPECT_EQ(tabs.selected, 2);
}

}  // namespace

/*
 * Checks that a mounted tool moves from its level object onto a machine part once the level is
 * active, and that a tool without a mount path stays put and logs it. Each test builds its own
 * scene from the same inline JSON, activates the level and steps a frame before looking at
 * parents.
 */
#include "tasks/special/ToolMount.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "support/HeadlessScene.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Machine", "transform": {"position": [10, 0, 0], "rotation": [0, 90, 0]},
   "children": [{"name": "Arm", "transform": {"position": [0, 2, -1]}}]},
  {"name": "Level", "active": false, "children": [
    {"name": "Tool", "transform": {"position": [0, -1, 0.5], "rotation": [-20, 0, 0]},
     "components": [{"type": "ToolMount", "mount": "Machine/Arm"}]},
    {"name": "Loose", "transform": {"position": [3, 0, 0]}, "components": [{"type": "ToolMount"}]}]}]})";

TEST(ToolMount, RidesOnItsMachinePartOnceItsLevelIsActive) {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{kScene}};
    tv::SceneObject& tool = s.object("Level/Tool");
    s.frame();
    EXPECT_EQ(tool.parent(), &s.object("Level")) << "an inactive level keeps its tool";
    s.object("Level").setActive(true);
    s.frame();
    tv::SceneObject& arm = s.object("Machine/Arm");
    ASSERT_EQ(tool.parent(), &arm);
    EXPECT_EQ(tool.transform().localPosition(), glm::vec3(0, -1, 0.5f)) << "its pose is now on the part";
    EXPECT_TRUE(tool.activeInHierarchy());
    // No frame runs after this move, so the tool can follow only through its parent's transform.
    // The expected point is its local pose (0, -1, 0.5) carried through the arm.
    s.object("Machine").transform().setPosition({0, 0, 5});
    EXPECT_LT(glm::distance(tool.transform().position(), arm.transform().transformPoint({0, -1, 0.5f})), 1e-4f);
}

TEST(ToolMount, WithoutAMountTheToolStaysAndSaysSo) {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{kScene}};
    s.object("Level").setActive(true);
    s.frame();
    EXPECT_EQ(s.object("Level/Loose").parent(), &s.object("Level"));
    EXPECT_TRUE(tv::Log::contains("Level/Loose ToolMount: no mount"));
}

}  // namespace

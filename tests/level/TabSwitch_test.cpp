// The switch from DRIVE to the job's set in the shipped levels, driven with a finger on the
// real pedals: never while a pedal is held, only once the machine has stopped at the job,
// never at a spawn that already lies near it; then the job's set creeps the machine.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "level/ControlSetChooser.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/TabGroup.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/GameplayLevel.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;
const std::string kControls = "Canvas/HUD/GamePlay/Controls";
enum Set { kDrive = 0, kDig = 1, kLoad = 2 };

struct Finger {
    tvtest::HeadlessScene& s;
    tv::UiSystem& ui;
    glm::vec2 at{0};
    void down(const std::string& path) {
        auto& rect = s.get<tv::UiRect>(path);
        at = ui.screenToWindow(rect.screenPoint({0.5f, 0.5f}));
        ui.inject({tv::PointerPhase::Down, 4, at.x, at.y, 0});
    }
    void up() { ui.inject({tv::PointerPhase::Up, 4, at.x, at.y, 0}); }
};

float groundDistance(tvtest::HeadlessScene& s, const std::string& a, const std::string& b) {
    const glm::vec3 d = s.object(a).transform().position() - s.object(b).transform().position();
    return glm::length(glm::vec2(d.x, d.z));
}

// Level 4 digs a trench straight ahead of its start (level 1 waits for its dirt to lie in the
// arm's reach as well: DigArrival_test).
TEST(TabSwitch, ADigLevelKeepsThePedalsWhileHeldAndSwitchesOnceStoppedAtTheJob) {
    ewtest::GameplayLevel level(4);
    tvtest::HeadlessScene& s = level.s;
    auto& tabs = s.get<tv::TabGroup>(kControls);
    Finger finger{s, *s.rt().get<tv::UiSystem>()};
    s.runFrames(75, kDt);  // the start cover goes
    ASSERT_EQ(tabs.selected, kDrive);

    finger.down(kControls + "/Pedals/Accelerate");
    const float radius = s.get<ControlSetChooser>("ControlSets").arrivalRadius;
    float closest = 1e9f;
    for (int i = 0; i < 30 * 25 && closest > radius - 4; ++i) {
        s.frame(kDt);
        closest = std::min(closest, groundDistance(s, "Machine", "Levels/Level04/Target"));
        ASSERT_EQ(tabs.selected, kDrive) << "the pedals went while held, " << closest << " m from the job";
    }
    ASSERT_LT(closest, radius - 4) << "never came near the job";
    finger.up();
    s.runFrames(30 * 4, kDt);  // rolls to a stop
    EXPECT_EQ(tabs.selected, kDig);

    // The dig set creeps the machine forward and back without a change of tab.
    const glm::vec3 before = s.object("Machine").transform().position();
    finger.down(kControls + "/Dig/CreepForward");
    s.runFrames(45, kDt);
    finger.up();
    s.runFrames(30, kDt);
    const glm::vec3 forward = s.object("Machine").transform().position();
    const glm::vec3 ahead = s.object("Machine").transform().forward();
    EXPECT_GT(glm::dot(forward - before, ahead), 0.3f);
    finger.down(kControls + "/Dig/CreepBack");
    s.runFrames(45, kDt);
    finger.up();
    s.runFrames(30, kDt);
    EXPECT_LT(glm::dot(s.object("Machine").transform().position() - forward, ahead), -0.3f);
    EXPECT_EQ(tabs.selected, kDig);
}

// Level 8's spawn lies on the edge of its target's radius, and a machine saved where the
// player left it (the main menu keeps the spot) can open well inside it: neither is an arrival.
TEST(TabSwitch, AStartNearTheTargetOpensOnDrive) {
    const struct {
        int level;
        float share;  // of the way from the spawn to the target where the level opens
    } starts[] = {{8, 0}, {8, 0.5f}, {1, 0.7f}};
    for (const auto& start : starts) {
        const glm::vec3 spawn = ewtest::spawnOf(start.level), target = ewtest::levelPointOf(start.level, "Target");
        glm::vec3 at = glm::mix(spawn, target, start.share);
        at.y = spawn.y;
        ewtest::GameplayLevel level(start.level, [&](tv::PrefsStore& p) {
            p.setFloat("px", at.x);
            p.setFloat("pz", at.z);
        });
        tvtest::HeadlessScene& s = level.s;
        const std::string name = "Levels/" + ewtest::levelName(start.level) + "/Target";
        const float radius = s.get<ControlSetChooser>("ControlSets").arrivalRadius;
        ASSERT_LE(groundDistance(s, "Machine", name), start.share > 0 ? radius - 1 : radius + 0.01f) << start.level;
        s.runFrames(30 * 5, kDt);
        EXPECT_EQ(s.get<tv::TabGroup>(kControls).selected, kDrive) << "level " << start.level << " at " << start.share;
    }
}

}  // namespace

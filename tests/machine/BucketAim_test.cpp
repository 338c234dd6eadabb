// The bucket's aim on a small headless site: ground with a collider, a machine stand-in with
// the rear arm's keys and a solid part hanging over the teeth, the footprint and the readout.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "machine/BucketAim.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiText.h"
#include "support/HeadlessScene.h"

namespace {

using tvtest::HeadlessScene;

constexpr int kEnable = 'j', kBoomUp = 'k', kBoomDown = 'l';

// Ground top at y 0; the teeth hang at x 3 under a machine part (a collider) at y 2.5.
const char* kSite = R"({"objects": [
  {"name": "Ground", "transform": {"position": [0, -0.5, 0], "scale": [40, 1, 40]}, "collider": {"size": [1, 1, 1]}},
  {"name": "Machine", "components": [{"type": "RearArron", "KeyAB_Arrow2": 106, "KeyFOR_Arrow2": 107, "KeyBAK_Arrow2": 108}],
   "children": [
     {"name": "Arm", "transform": {"position": [3, 2.5, 0], "scale": [1, 0.3, 1]}, "collider": {"size": [1, 1, 1]}},
     {"name": "ToothL", "transform": {"position": [2.8, 1, 0]}},
     {"name": "ToothR", "transform": {"position": [3.2, 1, 0]}}]},
  {"name": "Aim", "components": [{"type": "BucketAim", "arm": "Machine", "teeth": ["Machine/ToothL", "Machine/ToothR"],
     "vehcile": "Machine", "footprint": "Aim/Footprint", "readout": "Aim/Panel/Text", "panel": "Aim/Panel",
     "groundHeight": -100, "lingerSeconds": 0.5}],
   "children": [
     {"name": "Footprint", "mesh": {"mesh": "cylinder"}},
     {"name": "Panel", "ui": {}, "children": [{"name": "Text", "ui": {}, "text": {"text": ""}}]}]}
]})";

struct AimCase {
    const char* what;
    float teethY;   // world, metres; ground top is 0
    bool held;
    bool shown;
    const char* text;
};

struct BucketAimTest : ::testing::TestWithParam<AimCase> {};

TEST_P(BucketAimTest, ShowsTheBiteWhileTheArmIsWorked) {
    const AimCase& c = GetParam();
    HeadlessScene s{HeadlessScene::Json{kSite}};
    s.frame();
    for (const char* t : {"Machine/ToothL", "Machine/ToothR"}) {
        glm::vec3 p = s.object(t).transform().position();
        s.object(t).transform().setPosition({p.x, c.teethY, p.z});
    }
    s.holdKey(kEnable, c.held);
    s.holdKey(kBoomUp, c.held);
    s.runSeconds(1.0);  // held past the linger time: shown because held, not because pressed
    auto& aim = s.get<BucketAim>("Aim");
    EXPECT_EQ(aim.showing(), c.shown) << c.what;
    EXPECT_EQ(s.object("Aim/Footprint").activeSelf(), c.shown) << c.what;
    EXPECT_EQ(s.object("Aim/Panel").activeSelf(), c.shown) << c.what;
    if (!c.shown) return;
    EXPECT_EQ(s.get<tv::UiText>("Aim/Panel/Text").text, c.text) << c.what;
    // Laid on the ground under the teeth' centre, not on the arm above them.
    glm::vec3 f = s.object("Aim/Footprint").transform().position();
    EXPECT_NEAR(f.x, 3.0f, 1e-3f) << c.what;
    EXPECT_NEAR(f.y, 0.03f, 1e-3f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, BucketAimTest, ::testing::Values(
    AimCase{"above the ground", 1.2f, true, true, "1.2 m up"},
    AimCase{"in the ground", -0.4f, true, true, "0.4 m deep"},
    AimCase{"touching it", 0.02f, true, true, "at ground"},
    AimCase{"arm left alone", 1.2f, false, false, ""}));

TEST(BucketAim, TheFootprintFacesAwayFromTheMachine) {
    HeadlessScene s{HeadlessScene::Json{kSite}};
    s.frame();
    // The machine off the origin and the bucket behind it, so both axes and signs count.
    s.object("Machine").transform().setPosition({1, 0, 1});
    s.object("Machine/ToothL").transform().setPosition({0.8f, 1, -2});
    s.object("Machine/ToothR").transform().setPosition({1.2f, 1, -2});
    s.holdKey(kEnable);
    s.holdKey(kBoomUp);
    s.frame();
    const tv::Transform& f = s.object("Aim/Footprint").transform();
    EXPECT_NEAR(f.position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(f.position().z, -2.0f, 1e-3f);
    glm::vec3 facing = f.forward();
    EXPECT_NEAR(facing.x, 0.0f, 1e-3f);
    EXPECT_NEAR(facing.z, -1.0f, 1e-3f);
}

TEST(BucketAim, HidesAMomentAfterTheControlIsLetGo) {
    HeadlessScene s{HeadlessScene::Json{kSite}};
    s.frame();
    s.holdKey(kEnable);
    s.holdKey(kBoomDown);
    s.frame();
    ASSERT_TRUE(s.get<BucketAim>("Aim").showing());
    s.holdKey(kBoomDown, false);  // the enable key alone is no arm control
    s.runSeconds(0.3);
    EXPECT_TRUE(s.get<BucketAim>("Aim").showing());
    s.runSeconds(0.4);
    EXPECT_FALSE(s.get<BucketAim>("Aim").showing());
}

TEST(BucketAim, DepthTextRoundsToTenths) {
    EXPECT_EQ(BucketAim::depthText(0.349f), "0.3 m deep");
    EXPECT_EQ(BucketAim::depthText(-2.06f), "2.1 m up");
    EXPECT_EQ(BucketAim::depthText(-0.04f), "at ground");
}

}  // namespace

/*
 * Runs the orbit camera inside a headless scene built from JSON and reads back its yaw, pitch,
 * distance and pose. A test sets input axes or keys, which stay as set until changed, runs frames,
 * and compares the result with arithmetic worked from the gains. The scenes are a bare target, a
 * site with ground, hill and machine body, and the shipped level 1. Input takes effect only when a
 * frame runs, so a change needs a frame before its result can be read. The follow tests also touch
 * a stored preference that outlives a scene reload.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "machine/CameraOrbitEx.h"
#include "platform/input/Input.h"
#include "MachineExpect.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/GameplayLevel.h"
#include "support/HeadlessScene.h"

namespace {

using machinetest::expectNear;

// There are no colliders here, so nothing but the orbit itself decides the pose and the expected
// positions follow from the target (1, 2, 3) and the distance 6.
const char* kOrbit = R"({"objects": [
  {"name": "Machine", "transform": {"position": [1, 2, 3]}},
  {"name": "Camera", "components": [{"type": "CameraOrbitEx", "target_Car": "Machine", "distance": 6}]}
]})";

struct OrbitTest : ::testing::Test {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{kOrbit}};
    CameraOrbitEx& orbit() { return s.get<CameraOrbitEx>("Camera"); }
    tv::Transform& cam() { return s.object("Camera").transform(); }
};

TEST_F(OrbitTest, StartsLevelOnTheTargetsMinusZSideLookingAlongPlusZ) {
    s.frame();
    // At yaw 0 the camera is 6 behind the target on Z: 3 - 6 = -3, at the target's own height.
    expectNear(cam().position(), {1, 2, -3});
    expectNear(cam().forward(), {0, 0, 1});
}

TEST_F(OrbitTest, YawTurnsAroundTheTargetAtAFixedGainPerFrame) {
    s.setAxis(tv::Input::kMouseX, 1);
    s.runFrames(9, 0.01f);
    s.runFrames(9, 0.1f);  // the gain ignores the frame time
    // A full axis gives 250 * 0.02 = 5 degrees a frame, so 18 frames make 90 although half of them
    // were ten times longer.
    EXPECT_NEAR(orbit().yaw(), 18 * 250 * 0.02f, 1e-3f);
}

TEST_F(OrbitTest, PoseFollowsYawAndPitch) {
    s.setAxis(tv::Input::kMouseX, 0.2f);  // +1 degree of yaw a frame
    s.runFrames(90);
    s.setAxis(tv::Input::kMouseX, 0);
    s.frame();
    EXPECT_NEAR(orbit().yaw(), 90, 1e-3f);
    // At yaw 90 the view runs along +X, so the camera stands 6 to the -X side: 1 - 6 = -5.
    expectNear(cam().position(), {-5, 2, 3});
    expectNear(cam().forward(), {1, 0, 0});
    // The pitch gain is 120, and 120 * 0.02 = 2.4 degrees a frame at full axis; dividing by 2.4
    // leaves one degree. The sign is opposite to the axis.
    s.setAxis(tv::Input::kMouseY, -1.0f / 2.4f);  // +1 degree of pitch a frame: looks down
    s.runFrames(30);
    EXPECT_NEAR(orbit().pitch(), 30, 1e-3f);
    glm::vec3 toTarget = glm::vec3(1, 2, 3) - cam().position();
    EXPECT_NEAR(glm::length(toTarget), 6, 1e-3f);
    expectNear(cam().forward(), glm::normalize(toTarget));
    EXPECT_GT(cam().position().y, 2) << "pitching down lifts the camera above the target";
}

// A full axis moves the pitch 2.4 degrees a frame, so 200 frames would pass either limit many
// times over.
struct PitchCase {
    float axis;
    float limit;
};
// Joins the scene fixture with a parameter, so the test body has both `s` and GetParam().
struct OrbitPitch : OrbitTest, ::testing::WithParamInterface<PitchCase> {};

TEST_P(OrbitPitch, ClampedWhileYawGoesOnWithoutLimit) {
    s.setAxis(tv::Input::kMouseY, GetParam().axis);
    s.setAxis(tv::Input::kMouseX, 1);
    s.runFrames(200);
    EXPECT_FLOAT_EQ(orbit().pitch(), GetParam().limit);
    // Yaw is not wrapped to one turn: 200 frames of 5 degrees read 1000.
    EXPECT_NEAR(orbit().yaw(), 200 * 5.0f, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Limits, OrbitPitch, ::testing::Values(PitchCase{-1, 85}, PitchCase{1, -30}));

TEST_F(OrbitTest, WheelZoomStepsOneUnitPerFrameWithinItsBoundsEvenWithoutTarget) {
    s.setAxis(tv::Input::kScroll, 0.1f);  // one notch a frame
    s.frame();
    EXPECT_FLOAT_EQ(orbit().distance, 5);
    // Unbounded, eight more notches from 5 would end at -3; the distance stops at minDistance
    // instead.
    s.runFrames(8);
    EXPECT_FLOAT_EQ(orbit().distance, orbit().minDistance) << "never closer than the machine allows";
    s.setAxis(tv::Input::kScroll, 0);
    s.frame();
    expectNear(cam().position(), {1, 2, 3 - orbit().minDistance});
    // With its target gone the camera has nothing to orbit, yet the wheel must still change the
    // distance.
    s.scene().destroy(s.object("Machine"));
    s.frame();
    s.setAxis(tv::Input::kScroll, -0.5f);
    s.runFrames(3);
    // The size of the scroll does not count, only its sign: -0.5 for three frames moves out 3
    // units, the same unit a frame that 0.1 moved in.
    EXPECT_FLOAT_EQ(orbit().distance, orbit().minDistance + 3);
    s.runFrames(100);
    EXPECT_FLOAT_EQ(orbit().distance, orbit().maxDistance);
}

TEST_F(OrbitTest, RightShiftFreezesTheLookUntilReleased) {
    s.holdKey(tv::keys::kRightShift);
    // The key gets a frame of its own before the mouse moves, so the look is already frozen when
    // the axes are set.
    s.frame();
    s.setAxis(tv::Input::kMouseX, 1);
    s.setAxis(tv::Input::kMouseY, 1);
    s.runFrames(10);
    EXPECT_FLOAT_EQ(orbit().yaw(), 0);
    EXPECT_FLOAT_EQ(orbit().pitch(), 0);
    s.holdKey(tv::keys::kRightShift, false);
    // The first frame after the release brings the gains back but does not turn yet. The axis is
    // still at 1, so the yaw after the second frame is 5, not 10.
    s.frame();
    EXPECT_FLOAT_EQ(orbit().yawGain(), 250);
    EXPECT_FLOAT_EQ(orbit().pitchGain(), 120);
    s.frame();
    EXPECT_NEAR(orbit().yaw(), 5, 1e-4f);
}

// A machine body (3 m tall, 6 m long) on flat ground, with a hill rising 3 m behind it where
// the camera's orbit passes; the camera looks at a point 1.8 m up, as on the real machine.
const char* kSite = R"({"objects": [
  {"name": "Ground", "transform": {"position": [0, -0.5, 0], "scale": [200, 1, 200]}, "collider": {"size": [1, 1, 1]}},
  {"name": "Hill", "transform": {"position": [0, 1.5, -17], "scale": [40, 3, 10]}, "collider": {"size": [1, 1, 1]}},
  {"name": "Machine", "transform": {"position": [0, 1.5, 0]}, "collider": {"size": [2.4, 3, 6]},
   "children": [{"name": "Target", "transform": {"position": [0, 0.3, 0]}}]},
  {"name": "Camera", "components": [{"type": "CameraOrbitEx", "target_Car": "Machine/Target", "distance": 9}]}
]})";

// Axis values held for `frames` frames. A positive pitchAxis lowers the camera toward the ground;
// positive zoomHeld, wheel and pinch bring it closer.
struct Gesture {
    const char* name;
    float yawAxis, pitchAxis, zoomHeld, wheel, pinch;
    int frames;
};

struct OrbitGround : ::testing::TestWithParam<Gesture> {};

// Ground height under a point of the fixture.
float groundAt(const glm::vec3& p) { return (p.z > -22 && p.z < -12 && std::fabs(p.x) < 20) ? 3.0f : 0.0f; }

// Checks the pose after every frame of the gesture, not just at its end, because a camera that
// dips into the hill for one frame and comes out again would still show.
TEST_P(OrbitGround, NeverUnderTheGroundNorInsideTheMachine) {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{kSite}};
    auto& orbit = s.get<CameraOrbitEx>("Camera");
    const Gesture g = GetParam();
    // Each gesture twice over, with a drag down and round in between, so they also start
    // from a pose the first pass left behind.
    for (int pass = 0; pass < 2; ++pass) {
        s.setAxis(tv::Input::kMouseX, g.yawAxis);
        s.setAxis(tv::Input::kMouseY, g.pitchAxis);
        s.setAxis(CameraOrbitEx::kZoomAxis, g.zoomHeld);
        s.setAxis(tv::Input::kScroll, g.wheel);
        s.setAxis(CameraOrbitEx::kPinchAxis, g.pinch);
        for (int f = 0; f < g.frames; ++f) {
            s.frame();
            const glm::vec3 cam = s.object("Camera").transform().position();
            ASSERT_GE(cam.y, groundAt(cam) + orbit.groundClearance - 1e-3f) << g.name << " frame " << f;
            // The body box is 2.4 x 3 x 6 around (0, 1.5, 0). Taking the absolute offset folds it
            // onto one corner, so three half-size comparisons cover all sides.
            const glm::vec3 body = glm::abs(cam - glm::vec3(0, 1.5f, 0));
            ASSERT_FALSE(body.x < 1.2f && body.y < 1.5f && body.z < 3) << g.name << " frame " << f;
            // The orbit's centre is the Target child, at 1.5 + 0.3 = 1.8 up, not the machine's own
            // origin.
            ASSERT_GE(glm::length(cam - glm::vec3(0, 1.8f, 0)), orbit.minDistance - 1e-3f) << g.name;
            ASSERT_LE(orbit.distance, orbit.maxDistance) << g.name;
        }
        // Turns 3.5 degrees a frame and raises the camera by 1.2, about 87 and 30 degrees over 25
        // frames. The zoom inputs go back to 0 so the second pass starts from the distance the
        // first one reached.
        s.setAxis(tv::Input::kMouseX, 0.7f);
        s.setAxis(tv::Input::kMouseY, -0.5f);
        s.setAxis(CameraOrbitEx::kZoomAxis, 0);
        s.setAxis(tv::Input::kScroll, 0);
        s.setAxis(CameraOrbitEx::kPinchAxis, 0);
        s.runFrames(25);
    }
}

INSTANTIATE_TEST_SUITE_P(Gestures, OrbitGround, ::testing::Values(
    Gesture{"drag up hard", 0, 1, 0, 0, 0, 120},
    Gesture{"drag up over the hill", 0.3f, 1, 0, 0, 0, 240},
    Gesture{"hold zoom in", 0, 0, 1, 0, 0, 300},
    Gesture{"spin the wheel in", 0, 0, 0, 0.1f, 0, 60},
    Gesture{"pinch in", 0, 0, 0, 0, 2, 60},
    Gesture{"drag up while zooming in", 0.2f, 1, 1, 0, 0, 300},
    Gesture{"drag down, zoom out, orbit", 1, -1, -1, 0, 0, 300},
    Gesture{"wheel out then drag up", -1, 0.5f, 0, -0.1f, 0, 120}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "pinch
        // in" becomes "pinch_in". The results must also stay distinct from one another.
        std::string n = info.param.name;
        // The cast matters because std::isalnum is undefined for a negative char.
        for (char& c : n) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// `closer` is the distance lost from the start value, so a zoom out is negative.
struct ZoomCase {
    const char* name;
    const char* axis;
    float value;
    int frames;
    float closer;  // metres
};
struct OrbitZoomRate : OrbitTest, ::testing::WithParamInterface<ZoomCase> {};

TEST_P(OrbitZoomRate, MovesAControllableAmount) {
    const ZoomCase z = GetParam();
    // Starting at 12 leaves room both ways, so neither bound cuts a measured amount short.
    orbit().distance = 12;
    s.setAxis(z.axis, z.value);
    s.runFrames(z.frames);
    s.setAxis(z.axis, 0);
    // Two idle frames after the release would expose a zoom that went on gliding.
    s.runFrames(2);
    EXPECT_NEAR(12 - orbit().distance, z.closer, 1e-3f) << z.name;
}

// A held button moves one unit on its first frame and then 4 units a second: 60 frames give 1 + 4
// * 59 / 60, about 4.93. The pinch value is added as it is, 10 * 0.05 = 0.5.
INSTANTIATE_TEST_SUITE_P(Rates, OrbitZoomRate, ::testing::Values(
    ZoomCase{"a tap of the zoom-in button", CameraOrbitEx::kZoomAxis, 1, 1, 1},
    ZoomCase{"a one-second hold", CameraOrbitEx::kZoomAxis, 1, 60, 1 + 4 * 59 / 60.0f},
    ZoomCase{"a tap of zoom out", CameraOrbitEx::kZoomAxis, -1, 1, -1},
    ZoomCase{"a wheel notch", tv::Input::kScroll, 0.1f, 1, 1},
    ZoomCase{"a pinch spreading half a metre", CameraOrbitEx::kPinchAxis, 0.05f, 10, 0.5f}));

TEST_F(OrbitTest, HeldZoomRunsInRealTimeWhilePaused) {
    orbit().distance = 12;
    s.rt().time().setTimeScale(0);
    s.setAxis(CameraOrbitEx::kZoomAxis, -1);
    s.runFrames(31);
    // One unit for the first frame, then 30 frames or half a second at 4 units a second, ending at
    // 15 with the game time stopped.
    EXPECT_NEAR(orbit().distance, 12 + 1 + 4 * 0.5f, 1e-3f);
}

struct FollowTest : ::testing::Test {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{kOrbit}};
    CameraOrbitEx& orbit() { return s.get<CameraOrbitEx>("Camera"); }
    void turnMachine(float yaw) { s.object("Machine").transform().setLocalEulerAngles({0, yaw, 0}); }
};

TEST_F(FollowTest, AChosenFreeOrbitKeepsItsWorldDirection) {
    s.frame();
    EXPECT_TRUE(orbit().following()) << "a new player's camera follows";
    // Following is on at the start, so this one toggle turns it off; otherwise the yaw would ease
    // toward 90.
    orbit().toggleFollow();
    turnMachine(90);
    s.runSeconds(3);
    EXPECT_FLOAT_EQ(orbit().yaw(), 0);
}

TEST_F(FollowTest, EasesBehindTheHeadingOnceTheLookIsLeftAlone) {
    s.frame();
    ASSERT_TRUE(orbit().following());
    turnMachine(-100);
    s.setAxis(tv::Input::kMouseX, 0.2f);  // dragging: the player has the camera
    s.runSeconds(1);
    EXPECT_NEAR(orbit().yaw(), 60, 0.5f) << "no easing while the player drags";
    s.setAxis(tv::Input::kMouseX, 0);
    // Stops just short of the delay, so any easing seen here would have started too early.
    s.runSeconds(orbit().followDelay - 0.05f);
    EXPECT_NEAR(orbit().yaw(), 60, 0.5f) << "waits a moment after a drag";
    s.runSeconds(0.5);
    const float halfway = orbit().yaw();
    EXPECT_LT(halfway, 60);
    EXPECT_GT(halfway, -100) << "eases, no jump";
    s.runSeconds(4);
    // From 60 to -100 is 160 degrees down, against 200 the other way.
    EXPECT_NEAR(orbit().yaw(), -100, 0.5f) << "the short way round to behind the machine";
    const glm::vec3 behind = s.object("Machine").transform().position() - s.object("Camera").transform().position();
    EXPECT_NEAR(glm::dot(glm::normalize(behind), s.object("Machine").transform().forward()), 1, 1e-3f);
    // Heading 170 is the same direction as -190, which lies 90 degrees from -100; going up to 170
    // would take 270. The yaw keeps counting past -180.
    turnMachine(170);
    s.runSeconds(6);
    EXPECT_NEAR(orbit().yaw(), -190, 0.5f) << "turns on past -180, not back through 0";
}

TEST_F(FollowTest, EasesInRealTimeWhilePausedAndInSlowMotion) {
    for (float scale : {0.0f, 0.05f}) {
        s.loadJson(kOrbit);
        s.frame();
        // The choice is read from stored preferences, so a fresh scene need not start out
        // following.
        if (!orbit().following()) orbit().toggleFollow();
        s.rt().time().setTimeScale(scale);
        turnMachine(-100);
        s.runSeconds(orbit().followDelay + 4);
        EXPECT_NEAR(orbit().yaw(), -100, 0.5f) << "time scale " << scale;
    }
}

TEST_F(FollowTest, TheChoiceIsStoredAndReadAtTheNextStart) {
    s.frame();
    s.holdKey(tv::keys::kTab);
    s.runFrames(4);
    EXPECT_FALSE(orbit().following()) << "Tab flips it once however long it is held";
    // The default -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(tv::PlayerPrefs::getInt(CameraOrbitEx::kFollowKey, -1), 0);
    s.loadJson(kOrbit);
    s.frame();
    EXPECT_FALSE(orbit().following()) << "a reloaded scene keeps the free orbit";
    s.holdKey(tv::keys::kTab, false);
    // A frame with Tab up is needed before the next press can count as a new one.
    s.frame();
    s.holdKey(tv::keys::kTab);
    s.frame();
    EXPECT_TRUE(orbit().following()) << "a second press flips it back";
    EXPECT_EQ(tv::PlayerPrefs::getInt(CameraOrbitEx::kFollowKey, -1), 1);
}

// A new player in the shipped level 1 drives and turns with the keys: the camera settles
// behind the machine as it turns (no jump), so the marker ahead stays ahead on screen.
TEST(ShippedFollow, ANewPlayersCameraSettlesBehindTheTurningMachine) {
    ewtest::GameplayLevel level(1);
    tvtest::HeadlessScene& s = level.s;
    s.runSeconds(2.5);
    // Cosine of the angle between the camera's view of the machine and the machine's heading.
    // Dropping Y keeps the camera's height from lowering the score.
    auto behind = [&] {
        const glm::vec3 look = s.object("Machine").transform().position() - s.object("CameraRig").transform().position();
        const glm::vec3 f = s.object("Machine").transform().forward();
        return glm::dot(glm::normalize(glm::vec2(look.x, look.z)), glm::normalize(glm::vec2(f.x, f.z)));
    };
    const glm::vec3 startFacing = s.object("Machine").transform().forward();
    s.holdKey('w');
    s.holdKey('a');
    float lastYaw = s.get<CameraOrbitEx>("CameraRig").yaw(), biggestStep = 0;
    for (int i = 0; i < 4 * 30; ++i) {
        s.frame(1.0f / 30);
        const float yaw = s.get<CameraOrbitEx>("CameraRig").yaw();
        // Largest yaw change in one frame while driving; below 5 degrees at 30 frames a second
        // means slower than 150 degrees a second.
        biggestStep = std::max(biggestStep, std::fabs(yaw - lastYaw));
        lastYaw = yaw;
    }
    s.holdKey('a', false);
    s.holdKey('w', false);
    const glm::vec3 f = s.object("Machine").transform().forward();
    ASSERT_LT(glm::dot(f, startFacing), 0.7f) << "the machine turned by more than 45 degrees";
    s.runSeconds(3);
    // 0.97 allows about 14 degrees off the line behind the machine.
    EXPECT_GT(behind(), 0.97f) << "the camera is not behind the machine";
    EXPECT_LT(biggestStep, 5.0f) << "the camera jumped";
}

}  // namespace

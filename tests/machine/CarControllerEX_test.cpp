/*
 * Drives a small test car in a headless scene and checks what its controller writes to the wheel
 * colliders, the visible wheels and the engine sound. The fixture loads the car and runs one
 * frame, so start-up is done before a test body begins. Tests then set the throttle and steering
 * axes or the brake key, or call the controller directly, and step the scene. Most frames last one
 * physics step, which lets the torque rules be checked step by step; the sound test uses longer
 * frames because its easing depends on frame time.
 */
#include <gtest/gtest.h>

#include <string>

#include "machine/CarControllerEX.h"
#include "MachineExpect.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/HeadlessScene.h"

namespace {

using machinetest::expectNear;

constexpr float kStep = 0.02f;  // one frame of exactly one 50 Hz step
constexpr int kBrake = 304;

// A 1 t test car on 0.4 m wheels, resting on a ground box; defaults of the controller except
// where a test sets them.
std::string carScene(const std::string& extra = "") {
    std::string wheel = R"("components": [{"type": "WheelCollider", "radius": 0.4, "suspensionDistance": 0.3,
                           "spring": 40000, "damper": 4000}])";
    // Each wheel exists twice under the same short name: the collider at Car/Cols/FL and the
    // visible wheel at Car/FL. `extra` lands in the middle of the controller's JSON object, so
    // text passed in it has to begin with a comma.
    return R"({"objects": [
      {"name": "Ground", "transform": {"position": [0, -0.5, 0]}, "collider": {"size": [200, 1, 200]}},
      {"name": "Car", "transform": {"position": [0, 0.85, 0]},
       "rigidbody": {"mass": 1000}, "collider": {"size": [1.6, 0.5, 3]},
       "components": [{"type": "AudioSource", "clip": "sounds/engine.wav", "loop": true, "playOnAwake": false},
                      {"type": "CarControllerEX", "rg": "Car", "COM": "Car/COM", "wheelRadius": 0.4,
                       "minPitch": 0.8, "maxPitch": 1.6, "audioSourceCar": "Car")" + extra + R"(,
                       "WColForward": ["Car/Cols/FL", "Car/Cols/FR"], "WColBack": ["Car/Cols/RL", "Car/Cols/RR"],
                       "wheelsF": ["Car/FL", "Car/FR"], "wheelsB": ["Car/RL", "Car/RR"]}],
       "children": [
         {"name": "COM", "transform": {"position": [0, -0.3, 0.1]}},
         {"name": "Cols", "children": [
           {"name": "FL", "transform": {"position": [-0.8, -0.1, 1.2]}, )" + wheel + R"(},
           {"name": "FR", "transform": {"position": [0.8, -0.1, 1.2]}, )" + wheel + R"(},
           {"name": "RL", "transform": {"position": [-0.8, -0.1, -1.2]}, )" + wheel + R"(},
           {"name": "RR", "transform": {"position": [0.8, -0.1, -1.2]}, )" + wheel + R"(}]},
         {"name": "FL", "transform": {"position": [-0.8, -0.3, 1.2]}},
         {"name": "FR", "transform": {"position": [0.8, -0.3, 1.2]}},
         {"name": "RL", "transform": {"position": [-0.8, -0.3, -1.2]}},
         {"name": "RR", "transform": {"position": [0.8, -0.3, -1.2]}}]}
    ]})";
}

// `car` points into the loaded scene, so load() fetches it again after each loadJson; col() looks
// its collider up by name on each call.
struct CarTest : ::testing::Test {
    tvtest::HeadlessScene s;
    CarControllerEX* car = nullptr;
    void load(const std::string& extra = "") {
        s.loadJson(carScene(extra));
        car = &s.get<CarControllerEX>("Car");
        s.frame(kStep);
    }
    void SetUp() override { load(); }
    tv::WheelCollider& col(const char* name) { return s.get<tv::WheelCollider>(std::string("Car/Cols/") + name); }
};

TEST_F(CarTest, StartSetsTheCentreOfMassAndListsFrontThenRearWheels) {
    expectNear(s.get<tv::Rigidbody>("Car").centerOfMass(), {0, -0.3f, 0.1f}, 1e-5f);
    // Later tests rely on this order: index 0 is the front left wheel and index 2 the rear left.
    ASSERT_EQ(car->wheels.size(), 4u);
    const char* order[] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(car->wheels[i].wheelTransform.get(), &s.object(std::string("Car/") + order[i])) << i;
        EXPECT_EQ(car->wheels[i].col.get(), &col(order[i])) << i;
        // The start position is the local height from the scene, -0.3, even though a frame has
        // already run and may have moved the visible wheel.
        EXPECT_FLOAT_EQ(car->wheels[i].wheelStartPos.y, -0.3f);
    }
    EXPECT_TRUE(s.get<tv::AudioSource>("Car").isPlaying()) << "the engine sound starts with the controller";
}

// `throttle` and `brake` are read with the same index, so they need equal lengths. Only the state
// after the last step is checked; earlier entries set up what the controller remembers.
struct TorqueCase {
    const char* name;
    std::vector<float> throttle;  // one value per physics step
    std::vector<bool> brake;      // brake key held in that step's frame
    float motor, brakeTorque;     // rear wheels after the last step
};
struct CarTorque : CarTest, ::testing::WithParamInterface<TorqueCase> {};

TEST_P(CarTorque, RearWheelsFollowTheThrottleAndBrakeRules) {
    const TorqueCase& c = GetParam();
    s.runSeconds(1);  // down on its wheels
    for (size_t i = 0; i < c.throttle.size(); ++i) {
        s.setAxis("Vertical", c.throttle[i]);
        s.holdKey(kBrake, c.brake[i]);
        s.frame(kStep);
    }
    for (const char* w : {"RL", "RR"}) {
        EXPECT_FLOAT_EQ(col(w).motorTorque(), c.motor) << c.name << " " << w;
        EXPECT_FLOAT_EQ(col(w).brakeTorque(), c.brakeTorque) << c.name << " " << w;
    }
    // Standing on all four: the front wheels are neither driven nor braked (they brake only
    // while a rear wheel is off the ground).
    for (const char* w : {"FL", "FR"}) {
        EXPECT_FLOAT_EQ(col(w).motorTorque(), 0) << "front wheels are never driven";
        EXPECT_FLOAT_EQ(col(w).brakeTorque(), 0) << "nor braked";
    }
}

// Full throttle is 25 a wheel, so 0.5 gives 12.5. At zero throttle the motor torque is left as it
// was and a brake torque of 980 holds the car; the brake key puts 50 there instead. In the step
// after the key is released the brake torque is 0, and the motor torque is 0 too unless there is
// throttle, as with 0.8 giving 20.
INSTANTIATE_TEST_SUITE_P(
    Rules, CarTorque,
    ::testing::Values(TorqueCase{"throttle", {0.5f}, {false}, 12.5f, 0},
                      TorqueCase{"reverse", {-1}, {false}, -25, 0},
                      TorqueCase{"zero throttle keeps the last motor torque", {0.5f, 0}, {false, false}, 12.5f, 980},
                      TorqueCase{"brake key at zero throttle", {0.5f, 0}, {false, true}, 12.5f, 50},
                      TorqueCase{"brake key with throttle", {0.4f}, {true}, 10, 50},
                      TorqueCase{"brake key held over several steps", {0.4f, 0.4f, 0.4f}, {true, true, true}, 10, 50},
                      TorqueCase{"brake key released at zero throttle", {0.5f, 0, 0}, {false, true, false}, 0, 0},
                      TorqueCase{"brake key released with throttle", {0, 0.8f}, {true, false}, 20, 0}));

TEST_F(CarTest, SteeringFactorIsNotClamped) {
    // Calls the move directly with a factor far beyond the axis range: 30 * 30 degrees = 900. No
    // frame runs in between, so the axis cannot overwrite it before the check.
    car->CarMove(0, 30);
    EXPECT_FLOAT_EQ(col("FL").steerAngle(), 900);
    EXPECT_FLOAT_EQ(col("FR").steerAngle(), 900);
    EXPECT_FLOAT_EQ(col("RL").steerAngle(), 0) << "rear wheels never steer";
    s.setAxis("Horizontal", -0.5f);
    s.frame(kStep);
    EXPECT_FLOAT_EQ(col("FL").steerAngle(), -15) << "the next step sets it again";
}

TEST_F(CarTest, WithoutAllowsteerTheLastSteeringFactorStays) {
    s.setAxis("Horizontal", 1);
    s.frame(kStep);
    car->setallowsteer(false);
    // The axis now asks for the opposite lock, but with steering disallowed it is not read and the
    // factor 1 from before still gives 30 degrees.
    s.setAxis("Horizontal", -1);
    s.runFrames(3, kStep);
    EXPECT_FLOAT_EQ(col("FR").steerAngle(), 30);
    // Setting the factor by hand works while steering is disallowed: the next step applies -1 *
    // 30.
    car->setsteer(-1);
    s.frame(kStep);
    EXPECT_FLOAT_EQ(col("FR").steerAngle(), -30);
}

TEST_F(CarTest, VisibleWheelsSitOneRadiusAboveTheContactAndTurnWithTheCollider) {
    s.setAxis("Horizontal", 0.5f);
    s.runSeconds(1.5, kStep);
    for (const char* w : {"FL", "RR"}) {
        tv::WheelHit hit;
        ASSERT_TRUE(col(w).getGroundHit(hit)) << w;
        glm::vec3 p = s.object(std::string("Car/") + w).transform().position();
        // The wheel centre belongs one wheelRadius, 0.4, above the contact point, whatever the
        // suspension is doing.
        EXPECT_NEAR(p.y - hit.point.y, 0.4f, 2e-3f) << w;
    }
    const auto& fl = car->wheels[0];
    // Half steering is 15 degrees about Y; the spin goes on X, and the fixed 90 on Z is part of
    // the wheel's pose.
    glm::quat want = tv::quatFromEuler({fl.rotation, 15, 90});
    // A quaternion and its negative are the same rotation, so the dot product is compared by its
    // absolute value.
    EXPECT_NEAR(std::fabs(glm::dot(s.object("Car/FL").transform().localRotation(), want)), 1.0f, 1e-5f);
}

TEST_F(CarTest, WheelWithoutGroundHangsWheelOffsetBelowItsStart) {
    s.object("Ground").setActive(false);
    // Without the freeze the car would begin to fall once the ground is off; held still, its
    // wheels simply find no contact.
    s.get<tv::Rigidbody>("Car").freezeAll();  // hold the body in the air
    s.frame(kStep);
    for (const char* w : {"FL", "FR", "RL", "RR"})
        EXPECT_FLOAT_EQ(s.object(std::string("Car/") + w).transform().localPosition().y, -0.3f - 0.1f) << w;
}

TEST_F(CarTest, BackwardSpinWrapsFromJustAboveZeroToJustBelow360) {
    // The default torque is small for a 1000 kg car, so it is raised to get the wheels turning
    // well within 150 steps, or 3 seconds.
    car->setmaxaccel(600);
    s.setAxis("Vertical", -1);
    bool wrapped = false;
    float previous = 0;
    for (int i = 0; i < 150; ++i) {
        s.frame(kStep);
        float r = car->wheels[2].rotation;
        // The angle stays in a half-open range: 0 is allowed, 360 is not.
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 360.0f);
        // A jump from the first quarter to the last in one step, say 5 to 350, is a backward pass
        // through zero. The |= keeps the result once it has been seen.
        wrapped |= previous < 90 && r > 270;
        previous = r;
    }
    EXPECT_LT(col("RL").rpm(), 0);
    EXPECT_TRUE(wrapped);
    EXPECT_LT(s.object("Car").transform().position().z, -1) << "reversed along -Z";
}

TEST_F(CarTest, EnginePitchEasesTowardMaxPitchOnThrottleAndFallsFasterOff) {
    // The start frame had no throttle: 1.0 eased toward minPitch by 0.02 × 1.5.
    const float p0 = 1 + (0.8f - 1) * 0.03f;
    ASSERT_NEAR(car->enginePitch(), p0, 1e-6f);
    s.setAxis("Vertical", 1);
    s.frame(0.1f);  // five steps, then the sound update with t = 0.1
    // With throttle the share covered is 0.8 times the frame time: from 0.994, 8 percent of the
    // way to 1.6 gives about 1.042.
    EXPECT_NEAR(car->enginePitch(), p0 + (1.6f - p0) * 0.08f, 1e-5f);
    // Reverse throttle counts as throttle too, so the pitch still rises.
    s.setAxis("Vertical", -0.2f);
    // 1.6 * 0.8 = 1.28 would overshoot the target without the cap.
    s.frame(1.6f);  // factor capped at 1: straight to maxPitch
    EXPECT_FLOAT_EQ(car->enginePitch(), 1.6f);
    EXPECT_FLOAT_EQ(s.get<tv::AudioSource>("Car").pitch, 1.6f);
    s.setAxis("Vertical", 0);
    s.frame(0.1f);
    // Off the throttle the share is 1.5 times the frame time, so 0.1 s takes 15 percent of the way
    // from 1.6 to 0.8 and ends at 1.48.
    EXPECT_NEAR(car->enginePitch(), 1.6f + (0.8f - 1.6f) * 0.15f, 1e-5f);
}

TEST(CarControllerEXScene, FewerVisibleWheelsThanCollidersIsALoadError) {
    tvtest::HeadlessScene s;
    try {
        s.loadJson(R"({"objects": [{"name": "Car", "children": [{"name": "W", "components": [{"type": "WheelCollider"}]}],
          "components": [{"type": "CarControllerEX", "WColBack": ["Car/W"], "wheelsB": []}]}]})");
        // FAIL() records the failure and returns from the test, so a load that succeeds does not
        // end up in the catch block.
        FAIL() << "loaded";
    } catch (const std::exception& e) {
        // The message has to name the field that is too short, so that whoever edits the scene can
        // find it.
        EXPECT_NE(std::string(e.what()).find("wheelsB"), std::string::npos) << e.what();
    }
}

}  // namespace

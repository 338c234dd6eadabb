/*
 * Drives a four-wheeled test vehicle through a simulated world and checks suspension height,
 * ground contacts, wheel speed, steering, holding on a slope and free spinning in the air. The
 * fixture first lets a braked car settle for two seconds, so its tests start from rest on the
 * ground; the steering and ramp tests build worlds of their own. Expected values come from simple
 * mechanics with tolerances around them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestWorld.h"
#include "platform/physics/BoxCollider.h"

using namespace physicstest;

namespace {

struct WheelTest : ::testing::Test {
    PhysicsTestWorld w;
    tv::SceneObject* ground = nullptr;
    Vehicle car;
    void SetUp() override {
        ground = &w.ground();
        car = w.vehicle({0, 1.2f, 0});
        // The arguments are motor torque, brake torque and steering angle, as the calls in the
        // tests below show. The brakes keep the car from rolling while it settles.
        car.drive(0, 1000, 0);
        w.seconds(2);  // settle on the suspension
    }
    float speed() const { return glm::length(car.rb->velocity()); }
};

TEST_F(WheelTest, StandsOnItsSuspensionAndReportsTheGround) {
    // 1000 kg on four springs of 40 kN/m: about 6 cm of the 30 cm travel used.
    EXPECT_NEAR(car.body->transform().position().y, 0.839f, 0.02f);
    for (auto* wc : {car.front[0], car.front[1], car.rear[0], car.rear[1]}) {
        EXPECT_TRUE(wc->isGrounded());
        tv::WheelHit hit;
        ASSERT_TRUE(wc->getGroundHit(hit));
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f) << "exact on a box";
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
        EXPECT_EQ(hit.collider, ground->getComponent<tv::Collider>());
        EXPECT_NEAR(hit.force, 1000 * 9.81f / 4, 250.0f) << "carries a quarter of the weight";
        glm::vec3 pos;
        glm::quat rot;
        wc->getWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, 0.4f, 0.01f) << "visible wheel centre one radius above the contact";
    }
    w.seconds(2);
    EXPECT_TRUE(car.rb->isSleeping()) << "at rest on its brakes it sleeps";
    EXPECT_TRUE(car.rear[0]->isGrounded()) << "asleep, it still stands on the ground";
}

TEST_F(WheelTest, AcceleratesUnderMotorTorqueAndStopsUnderBrakeTorque) {
    car.drive(600, 0, 0);
    w.seconds(2);
    // 2 × 600 N·m on 0.4 m wheels: 3000 N on 1000 kg, 3 m/s² for 2 s.
    glm::vec3 v = car.rb->velocity();
    EXPECT_NEAR(v.z, 6.0f, 0.6f) << "drives forward, along +Z";
    EXPECT_NEAR(v.x, 0.0f, 0.2f);
    // Turns per minute from road speed: 6 m/s on a 0.4 m radius is 15 rad/s, or about 143 rpm.
    float expectedRpm = v.z / 0.4f * 60 / (2 * 3.14159f);
    EXPECT_NEAR(car.rear[0]->rpm(), expectedRpm, expectedRpm * 0.05f) << "rolling wheels turn with the ground";
    EXPECT_NEAR(car.front[0]->rpm(), expectedRpm, expectedRpm * 0.05f);

    car.drive(0, 1500, 0);
    w.seconds(3);
    EXPECT_LT(speed(), 0.05f) << "braked to a stop";
    EXPECT_NEAR(car.rear[0]->rpm(), 0.0f, 1.0f);
    float z = car.body->transform().position().z;
    w.seconds(1);
    EXPECT_NEAR(car.body->transform().position().z, z, 0.01f) << "and held";
}

TEST_F(WheelTest, TurnsTheWaySteered) {
    struct Case {
        float steer;
        float sign;
    };
    for (Case c : {Case{20, 1}, Case{-20, -1}}) {
        // A new world for each case starts both cars from the same pose; the fixture's own car is
        // not used.
        PhysicsTestWorld world;
        world.ground();
        Vehicle v = world.vehicle({0, 1.2f, 0});
        v.drive(0, 1000, 0);
        world.seconds(1);
        v.drive(400, 0, c.steer);
        world.seconds(3);
        float heading = headingDeg(*v.body);
        EXPECT_GT(heading * c.sign, 20.0f) << "steer " << c.steer << ": positive steers right, toward +X";
        EXPECT_GT(v.body->transform().position().x * c.sign, 1.0f);
        EXPECT_GT(v.body->transform().up().y, 0.95f) << "stays upright";
    }
}

TEST(WheelSlope, BrakedRearWheelsHoldTheMachineOnARamp) {
    PhysicsTestWorld w;
    w.ground();
    // A 12° ramp rising toward +Z; the machine stands on it nose up.
    auto& ramp = w.object("Ramp", {0, 0, 10});
    ramp.transform().setLocalEulerAngles({-12, 0, 0});
    ramp.addComponent<tv::BoxCollider>().setSize({10, 1, 20});
    Vehicle car = w.vehicle({0, 0, 0});
    // The car takes the ramp's rotation so that it comes down level with the slope, not on one
    // axle first.
    car.body->transform().setPositionAndRotation({0, 3.2f, 10}, ramp.transform().rotation());
    car.drive(0, 1000, 0);
    w.seconds(2);
    glm::vec3 stopped = car.body->transform().position();
    EXPECT_TRUE(car.rear[0]->isGrounded());
    w.seconds(4);
    EXPECT_LT(glm::distance(car.body->transform().position(), stopped), 0.01f) << "no creeping down";
    // Gravity along a 12° slope is 9.81 × sin 12° = 2.0 m/s², about 1 m in the second that
    // follows, so the 0.2 m asked for leaves ample room.
    car.drive(0, 0, 0);
    w.seconds(1);
    EXPECT_LT(car.body->transform().position().z, stopped.z - 0.2f) << "released, it rolls back";
}

TEST_F(WheelTest, LiftedWheelReportsNoContactAndSpinsFreely) {
    // Frozen, the body hangs at y = 3 without falling, so the wheels stay clear of the ground
    // while the torques act.
    car.rb->freezeAll();
    car.body->transform().setPosition({0, 3, 0});
    car.drive(50, 0, 0);
    w.step();
    for (auto* wc : {car.front[0], car.rear[0]}) {
        EXPECT_FALSE(wc->isGrounded());
        tv::WheelHit hit;
        EXPECT_FALSE(wc->getGroundHit(hit));
        glm::vec3 pos;
        glm::quat rot;
        wc->getWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, 3 - 0.2f - 0.3f, 0.01f) << "hangs at full travel";
    }
    w.seconds(1);
    EXPECT_GT(car.rear[0]->rpm(), 10.0f) << "the driven wheel spins up in the air";
    EXPECT_LT(std::fabs(car.front[0]->rpm()), 1.0f) << "an undriven one does not";
    car.drive(0, 200, 0);
    w.seconds(0.5f);
    EXPECT_NEAR(car.rear[0]->rpm(), 0.0f, 1e-3f) << "and the brake stops it";
}

}  // namespace

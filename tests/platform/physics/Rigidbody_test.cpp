/*
 * Checks how a Rigidbody moves under gravity, forces, freezing, a shifted centre of mass, moves
 * made from code and removal. Each test starts with a ground whose top is at y 0, adds its own
 * bodies, steps at 50 steps per second and compares positions and velocities with values worked
 * out from sizes and speeds. Tolerances are tight where a body must not move and looser where
 * contacts settle.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestWorld.h"
#include "platform/physics/BoxCollider.h"

using namespace physicstest;

namespace {

struct RigidbodyTest : ::testing::Test {
    PhysicsTestWorld w;
    void SetUp() override { w.ground(); }
};

TEST_F(RigidbodyTest, BoxFallsAndComesToRestOnTheGround) {
    auto& box = w.box("Box", {0, 5, 0});
    auto* rb = box.getComponent<tv::Rigidbody>();
    w.seconds(0.5f);
    // At 9.81 m/s² half a second gives a drop of about 1.2 m and a speed of about 4.9 m/s, so both
    // limits leave some room.
    EXPECT_LT(box.transform().position().y, 4.0f) << "falls";
    EXPECT_LT(rb->velocity().y, -3.0f);
    w.seconds(3.5f);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f) << "rests with its bottom on y = 0";
    EXPECT_NEAR(box.transform().position().x, 0.0f, 0.02f);
    EXPECT_LT(glm::length(rb->velocity()), 0.01f);
    EXPECT_TRUE(rb->isSleeping()) << "a resting body is left to sleep";
}

TEST_F(RigidbodyTest, FullyFrozenBodyStaysPutWhenPushedAndMovesOnceReleased) {
    auto& target = w.box("Target", {0, 3, 0}, glm::vec3(1), 5);
    auto* rb = target.getComponent<tv::Rigidbody>();
    rb->freezeAll();
    glm::quat startRot = target.transform().rotation();
    // A heavy box thrown at its corner and a push off centre.
    auto& ram = w.box("Ram", {-3, 3.3f, 0.3f}, glm::vec3(1), 200);
    // Without gravity the ram keeps its height and meets the target off centre. It has 2 m to go
    // at 12 m/s, about 9 of the 60 steps.
    ram.getComponent<tv::Rigidbody>()->setUseGravity(false);
    ram.getComponent<tv::Rigidbody>()->setVelocity({12, 0, 0});
    for (int i = 0; i < 60; ++i) {
        // 5000 N on 5 kg would mean 1000 m/s², and pushing at a corner adds a turning moment, so a
        // leak in the freeze would show at once.
        rb->addForceAtPosition({0, 5000, 3000}, target.transform().position() + glm::vec3(0.5f));
        w.step();
    }
    EXPECT_LT(glm::distance(target.transform().position(), glm::vec3(0, 3, 0)), 1e-4f);
    // The absolute value is needed because a quaternion and its negative describe the same
    // rotation.
    EXPECT_GT(glm::abs(glm::dot(target.transform().rotation(), startRot)), 0.99999f) << "does not turn";
    EXPECT_LT(ram.transform().position().x, -0.9f) << "the ram was stopped by it";

    rb->freezeNone();
    w.step();
    // One step of gravity moves it about 9.81 × 0.02² = 0.004 m, well over the limit. Falling also
    // shows that the upward pushes made while it was frozen were not saved up.
    EXPECT_LT(target.transform().position().y, 3.0f - 1e-4f) << "falls at the first step after release";
    w.seconds(1);
    EXPECT_LT(target.transform().position().y, 1.5f);
}

TEST_F(RigidbodyTest, FrozenAxesStopOnlyTheirMotion) {
    auto& box = w.box("Box", {0, 4, 0});
    auto* rb = box.getComponent<tv::Rigidbody>();
    tv::RigidbodyConstraints c;
    c.freezePositionY = true;
    rb->setConstraints(c);
    rb->setVelocity({2, 5, 0});
    w.seconds(0.5f);
    EXPECT_NEAR(box.transform().position().y, 4.0f, 1e-4f) << "no fall, no rise";
    // 2 m/s for 0.5 s is 1 m, while the 5 m/s upward has no effect on the frozen axis.
    EXPECT_NEAR(box.transform().position().x, 1.0f, 0.05f) << "still slides along x";
}

TEST_F(RigidbodyTest, CenterOfMassSetAtRunTimeKeepsTheObjectAndMovesTheBalance) {
    auto& o = w.object("Plank", {0, 0.1f, 0});
    o.addComponent<tv::BoxCollider>().setSize({4, 0.2f, 1});
    auto& rb = o.addComponent<tv::Rigidbody>();
    rb.setMass(10);
    EXPECT_NEAR(glm::length(rb.centerOfMass()), 0.0f, 1e-5f) << "automatic: the collider's centre";
    rb.setCenterOfMass({1.5f, 0, 0});
    EXPECT_LT(glm::distance(o.transform().position(), glm::vec3(0, 0.1f, 0)), 1e-5f);
    EXPECT_LT(glm::distance(rb.worldCenterOfMass(), glm::vec3(1.5f, 0.1f, 0)), 1e-4f);
    // Struck upward at x = 1, right of the middle but left of the new balance point: it
    // turns the other way than an evenly weighted plank would.
    rb.setUseGravity(false);
    rb.addForceAtPosition({0, 50, 0}, {1, 0.1f, 0}, tv::ForceMode::Impulse);
    w.step();
    // The blow lands 0.5 m left of the balance point, so its moment about z is -0.5 × 50 = -25.
    // About the plank's middle it would have been +50, which turns it the other way.
    EXPECT_LT(rb.angularVelocity().z, -10.0f) << "degrees per second";
    EXPECT_GT(rb.velocity().y, 0.0f);
}

TEST_F(RigidbodyTest, MovingTheObjectFromCodeMovesTheBody) {
    auto& box = w.box("Box", {0, 0.5f, 0});
    w.seconds(3);
    // The body must be asleep first, as the test is about a move from code waking it.
    ASSERT_TRUE(box.getComponent<tv::Rigidbody>()->isSleeping());
    box.transform().setPosition({5, 3, 2});
    w.step();
    // Height is left out here because the box has already begun to fall in this step.
    EXPECT_NEAR(box.transform().position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(box.transform().position().z, 2.0f, 1e-3f);
    w.seconds(2);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f) << "woke and fell from where it was put";
    EXPECT_NEAR(box.transform().position().x, 5.0f, 0.02f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsObjectAndPushes) {
    auto& pusher = w.box("Pusher", {-2, 0.5f, 0}, {1, 1, 2}, 50);
    pusher.getComponent<tv::Rigidbody>()->setKinematic(true);
    auto& crate = w.box("Crate", {0, 0.5f, 0}, glm::vec3(1), 1);
    w.seconds(0.5f);
    for (int i = 0; i < 50; ++i) {  // 2 m/s along +x for 1 s
        // 50 moves of 0.04 m add up to 2 m. The gap between the two boxes is 1 m, so the crate is
        // touched halfway and pushed for the other metre.
        pusher.transform().translate({0.04f, 0, 0}, true);
        w.step();
    }
    EXPECT_NEAR(pusher.transform().position().x, 0.0f, 1e-4f) << "exactly where code put it";
    // The pusher's front face ends at x 0.5, which puts the centre of a crate touching it at 1.0.
    EXPECT_GT(crate.transform().position().x, 0.9f) << "pushed ahead of it";
}

TEST_F(RigidbodyTest, ChildCollidersFormOneBody) {
    auto& root = w.object("Dumbbell", {0, 3, 0});
    // The root has no collider itself; the body added to it afterwards takes its shape from these
    // two children.
    for (float x : {-1.0f, 1.0f}) w.object(x < 0 ? "L" : "R", {x, 0, 0}, &root).addComponent<tv::BoxCollider>().setSize(glm::vec3(0.5f));
    auto& rb = root.addComponent<tv::Rigidbody>();
    w.seconds(3);
    EXPECT_NEAR(root.transform().position().y, 0.25f, 0.02f) << "rests on both ends, the gap between stays clear";
    EXPECT_EQ(root.getComponentInChildren<tv::BoxCollider>()->attachedRigidbody(), &rb);
    EXPECT_NEAR(root.find("L")->transform().position().x, -1.0f, 0.02f) << "the parts move with it";
}

TEST_F(RigidbodyTest, RemovingTheBodyLeavesItsCollidersStatic) {
    auto& box = w.box("Box", {0, 3, 0});
    auto* rb = box.getComponent<tv::Rigidbody>();
    auto* col = box.getComponent<tv::BoxCollider>();
    EXPECT_EQ(col->attachedRigidbody(), rb);
    rb->destroy();
    // The frame is far shorter than the 20 ms fixed step, so it serves to finish the removal
    // rather than to move things.
    w.headless().frame(0.001f);  // end of frame frees it
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    EXPECT_TRUE(col->inWorld());
    w.seconds(1);
    EXPECT_NEAR(box.transform().position().y, 3.0f, 1e-5f) << "static now: it hangs where it was";
    auto& dropped = w.box("Dropped", {0, 5, 0}, glm::vec3(0.5f));
    w.seconds(2);
    // The hanging box's top is at 3.5, and half of the 0.5 m box comes on top of that.
    EXPECT_NEAR(dropped.transform().position().y, 3.75f, 0.03f) << "and others land on it";
}

}  // namespace

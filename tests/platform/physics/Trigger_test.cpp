/*
 * Runs small physics scenes and checks which enter, stay and exit messages a trigger and the
 * collider it meets receive. The tests hang TriggerLog components on objects, advance time with
 * steps, seconds or a headless frame, and compare the logged lines. Exits caused by disabling or
 * deactivating are expected during the call itself, those caused by destruction at the end of the
 * frame. Several tests clear a log midway, so the order of clearing, acting and checking matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestWorld.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"

using namespace physicstest;

namespace {

using Lines = std::vector<std::string>;

struct TriggerTest : ::testing::Test {
    PhysicsTestWorld w;
    void SetUp() override { w.ground(); }
};

TEST_F(TriggerTest, FallingBoxEntersStaysAndExitsOnBothSides) {
    auto& gate = w.trigger("Gate", {0, 3, 0}, {4, 0.5f, 4});
    auto& gateLog = gate.addComponent<TriggerLog>();
    auto& box = w.box("Box", {0, 6, 0}, glm::vec3(0.5f));
    auto& boxLog = box.addComponent<TriggerLog>();
    w.seconds(2);
    // folded() shows a run of equal lines once: the gate logs stay:Box at least twice, yet a
    // single stay is expected here.
    EXPECT_EQ(gateLog.folded(), (Lines{"enter:Box", "stay:Box", "exit:Box"}));
    EXPECT_EQ(boxLog.folded(), (Lines{"enter:Gate", "stay:Gate", "exit:Gate"}));
    // Falling ~6.5 m/s through 0.5 + 0.5 m of overlap: a few steps inside, one stay each.
    EXPECT_GE(gateLog.count("stay:Box"), 2);
    EXPECT_EQ(gateLog.count("stay:Box"), boxLog.count("stay:Gate"));
}

TEST_F(TriggerTest, StaticCollidersNeverMeetAStaticTrigger) {
    auto& gate = w.trigger("Gate", {0, 0, 0}, {4, 4, 4});
    auto& log = gate.addComponent<TriggerLog>();
    // The rock gets a collider but no Rigidbody, so it overlaps the gate from the start and still
    // must not be logged.
    w.object("Rock", {0, 0.5f, 0}).addComponent<tv::BoxCollider>();
    w.seconds(0.2f);
    EXPECT_TRUE(log.lines.empty()) << "neither side has a body (the ground too)";
}

TEST_F(TriggerTest, RestingBodyInsideCostsNoTestsAndStillStays) {
    auto& zone = w.trigger("Zone", {0, 1, 0}, {3, 2, 3});
    auto& log = zone.addComponent<TriggerLog>();
    auto& box = w.box("Box", {0, 0.5f, 0});
    w.seconds(3);
    // The zero count below means something only for a sleeping body, so the test stops here if
    // three seconds were not enough.
    ASSERT_TRUE(box.getComponent<tv::Rigidbody>()->isSleeping());
    log.lines.clear();
    w.step(10);
    EXPECT_EQ(log.lines, Lines(10, "stay:Box"));
    EXPECT_EQ(w.physics().triggerTestsLastStep(), 0u) << "sleeping pair: no exact test";
    box.getComponent<tv::Rigidbody>()->wakeUp();
    w.step();
    EXPECT_EQ(w.physics().triggerTestsLastStep(), 1u) << "woken: tested again";
}

struct LeaveCase {
    const char* how;
    std::function<void(tv::SceneObject& box)> leave;
    bool frees;  // end of frame frees the collider
};

struct TriggerLeaveTest : TriggerTest, ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerLeaveTest, ColliderThatGoesWhileInsideGetsItsExit) {
    auto& zone = w.trigger("Zone", {0, 1, 0}, {3, 2, 3});
    auto& zoneLog = zone.addComponent<TriggerLog>();
    auto& box = w.box("Box", {0, 0.5f, 0});
    // Other stays in the zone as a control: its x of 1 lies within the zone's half width of 1.5,
    // so it must go on logging stays after Box has left.
    auto& other = w.box("Other", {1, 0.5f, 0}, glm::vec3(0.5f));
    w.seconds(0.1f);
    ASSERT_EQ(zoneLog.count("enter:Box"), 1);
    zoneLog.lines.clear();

    GetParam().leave(box);
    // The expected log holds no stay:Other, so this short frame must end, and send the exit,
    // without running a physics step.
    if (GetParam().frees) w.headless().frame(0.001f);  // destruction happens at the end of the frame
    EXPECT_EQ(zoneLog.lines, Lines{"exit:Box"}) << GetParam().how << ": before the next step";
    zoneLog.lines.clear();
    w.step(3);
    EXPECT_EQ(zoneLog.lines, Lines(3, "stay:Other")) << GetParam().how << ": no second exit, the rest goes on";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerLeaveTest,
    ::testing::Values(
        LeaveCase{"disabled", [](tv::SceneObject& b) { b.getComponent<tv::BoxCollider>()->setEnabled(false); }, false},
        LeaveCase{"deactivated", [](tv::SceneObject& b) { b.setActive(false); }, false},
        LeaveCase{"collider removed", [](tv::SceneObject& b) { b.getComponent<tv::BoxCollider>()->destroy(); }, true},
        LeaveCase{"object destroyed", [](tv::SceneObject& b) { b.scene()->destroy(b); }, true}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "collider removed" becomes
        // collider_removed. The cast matters because std::isalnum is undefined for negative char
        // values.
        std::string n = info.param.how;
        for (auto& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

TEST_F(TriggerTest, DestroyedColliderExitsBeforeItIsFreed) {
    auto& zone = w.trigger("Zone", {0, 1, 0}, {3, 2, 3});
    auto& zoneLog = zone.addComponent<TriggerLog>();
    auto& box = w.box("Box", {0, 0.5f, 0});
    w.seconds(0.1f);
    zoneLog.lines.clear();
    w.scene().destroy(box);
    EXPECT_TRUE(zoneLog.lines.empty()) << "destruction waits for the end of the frame";
    w.headless().frame(0.001f);
    EXPECT_EQ(zoneLog.lines, Lines{"exit:Box"});
}

TEST_F(TriggerTest, DisablingTheTriggerEndsItsOverlapsAndReenablingEntersAgain) {
    auto& zone = w.trigger("Zone", {0, 1, 0}, {3, 2, 3});
    auto& box = w.box("Box", {0, 0.5f, 0});
    auto& boxLog = box.addComponent<TriggerLog>();
    w.seconds(0.1f);
    boxLog.lines.clear();
    auto* c = zone.getComponent<tv::BoxCollider>();
    c->setEnabled(false);
    EXPECT_EQ(boxLog.lines, Lines{"exit:Zone"});
    w.step(2);
    c->setEnabled(true);
    w.step();
    EXPECT_EQ(boxLog.folded(), (Lines{"exit:Zone", "enter:Zone"}));
}

TEST_F(TriggerTest, ChildTriggerOfAMovingBodyMeetsWhatItPasses) {
    // A kinematic machine carrying a bucket trigger on an arm; a rock (static) and a dig
    // spot (a static trigger) ahead of it.
    auto& machine = w.object("Machine", {0, 1, -6});
    auto& arm = w.object("Arm", {0, 0, 1.5f}, &machine);
    auto& bucket = w.object("Bucket", {0, 0, 1}, &arm);
    auto& bc = bucket.addComponent<tv::BoxCollider>();
    bc.setSize({1, 0.5f, 0.5f});
    bc.setTrigger(true);
    auto& bucketLog = bucket.addComponent<TriggerLog>();
    machine.addComponent<tv::BoxCollider>().setSize({2, 1, 2});
    machine.addComponent<tv::Rigidbody>().setKinematic(true);
    auto& rock = w.object("Rock", {0, 1, 0});
    rock.addComponent<tv::BoxCollider>();
    auto& rockLog = rock.addComponent<TriggerLog>();
    auto& spot = w.trigger("Spot", {0, 2.2f, 0}, {2, 1, 2});
    auto& spotLog = spot.addComponent<TriggerLog>();

    // The bucket starts at z = -6 + 1.5 + 1 = -3.5 and ends near z = 1, beyond the rock at 0. That
    // takes about 4.5 / 0.05 = 90 steps; the cap of 100 ends the loop if the machine fails to
    // move.
    for (int i = 0; i < 100 && machine.transform().position().z < -1.5f; ++i) {
        machine.transform().translate({0, 0, 0.05f}, true);
        w.step();
    }
    EXPECT_EQ(bucketLog.folded(), (Lines{"enter:Rock", "stay:Rock", "exit:Rock"}))
        << "the bucket passed through the rock";
    EXPECT_EQ(rockLog.folded(), (Lines{"enter:Bucket", "stay:Bucket", "exit:Bucket"}));
    // The machine's own body meets neither its bucket nor the rock as a trigger.
    EXPECT_EQ(bucketLog.count("enter:Machine"), 0);

    // Raising the arm by a joint (local rotation only) lifts the bucket into the spot.
    bucketLog.lines.clear();
    // Turning -90° about X swings the arm's +Z to +Y. The arm sits near z = 0 by now, so the
    // bucket rises to about y = 1 + 1 = 2, inside the spot's 1.7 to 2.7; on its way through the
    // rock it passed below, at y = 1.
    arm.transform().setLocalEulerAngles({-90, 0, 0});
    w.step(2);
    EXPECT_EQ(spotLog.folded(), (Lines{"enter:Bucket", "stay:Bucket"}));
    EXPECT_EQ(bucketLog.folded(), (Lines{"enter:Spot", "stay:Spot"}));
}

TEST_F(TriggerTest, TriggerTellsWhichChildColliderOfABodyEntered) {
    auto& gate = w.trigger("Gate", {0, 1, 4}, {4, 2, 0.5f});
    auto& log = gate.addComponent<TriggerLog>();
    auto& cart = w.object("Cart", {0, 1, 0});
    w.object("Front", {0, 0, 1}, &cart).addComponent<tv::BoxCollider>();
    w.object("Back", {0, 0, -1}, &cart).addComponent<tv::BoxCollider>();
    auto& rb = cart.addComponent<tv::Rigidbody>();
    // Without gravity the cart keeps its height, and the distance it covers follows from its
    // speed.
    rb.setUseGravity(false);
    rb.setVelocity({0, 0, 5});
    // At 5 m/s for 0.95 s the cart moves 4.75 m: Front's centre goes from z = 1 to 5.75, past the
    // gate at 4, and Back's from -1 to 3.75, the gate's near face.
    w.seconds(0.95f);  // the front went through the gate; the back is in it
    EXPECT_EQ(log.folded(), (Lines{"enter:Front", "stay:Front", "exit:Front", "enter:Back", "stay:Back"}));
}

}  // namespace

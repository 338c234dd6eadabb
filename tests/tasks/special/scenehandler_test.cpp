/*
 * Plays the tree-cutting sequence frame by frame and checks when its steps happen and what they
 * leave behind: the tree is gripped, its pieces drop in two groups and are later hidden, the trunk
 * falls, and the machine is put back. TreeScene sets up the cut-scene state and starts a tree, and
 * its until() turns conditions into game times that can be compared. One test follows a single
 * tree through each step; the other runs three trees in a row to completion.
 */
#include "tasks/special/scenehandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "machine/RearArron.h"
#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/MarkerLayer.h"
#include "tasks/special/MissionUI.h"
#include "SpecialFixture.h"

namespace {

constexpr const char* kFixture = "tests/fixtures/special/trees.json";

float angleBetween(const glm::quat& a, const glm::quat& b) {
    // Taking the absolute dot product treats q and -q as the same rotation, and the cap at 1
    // protects acos from rounding.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

struct TreeScene {
    sptest::World w{kFixture, 2};
    tv::SceneObject* trees[4] = {};

    TreeScene() {
        for (int n = 1; n <= 3; ++n) trees[n] = &w->object("Trees/Tree" + std::to_string(n));
    }
    scenehandler& handler() { return w->get<scenehandler>("TreeHandler"); }
    RearArron& arm() { return w->get<RearArron>("Machine"); }
    double now() { return w->rt().time().time(); }
    // Steps frames until pred holds; the game time it first held, or -1 after `limit` s.
    double until(const std::function<bool()>& pred, double limit) {
        // The condition is tested before each frame, so one that already holds returns the current
        // time without stepping. A wait must therefore begin before its event, or the time
        // returned is too late.
        for (double end = now() + limit; now() < end; w->frame(sptest::kFrame))
            if (pred()) return now();
        return pred() ? now() : -1;
    }
    // What the tree trigger's event does before the sequence: the cut-scene view, no HUD.
    void startTree(int n) {
        w->object("CameraRig").setActive(false);
        w->object("CutCamera").setActive(true);
        w->object("PlayHud").setActive(false);
        handler().treescene("Trees/Tree" + std::to_string(n));
    }
    // False from the moment startTree() hides the HUD, so a wait on it cannot end before the
    // sequence has given the HUD back and cleared the black screen.
    bool sequenceDone() { return w.active("PlayHud") && !w.active("Hud/Black"); }
};

TEST(scenehandler, TheChainReachesItsLastStep) {
    TreeScene t;
    tv::SceneObject& tree = *t.trees[1];
    tv::SceneObject* pieces[9];
    // Collected before the start, because child indexes shift as soon as pieces leave the tree.
    for (size_t i = 0; i < 9; ++i) pieces[i] = tree.child(i);
    tv::Log::clear();
    const double t0 = t.now();
    t.startTree(1);
    // The arm's stored angles and the bucket's real rotation are separate state, so both are
    // checked, here and again after the machine is put back.
    EXPECT_EQ(t.arm().myRotation_Arrow4, glm::vec3(170, -76.77301f, 0));
    EXPECT_LT(angleBetween(t.w->object("Machine/Swing/Boom/Stick/Bucket").transform().localRotation(),
                           tv::quatFromEuler({170, -76.77301f, 0})),
              1e-3f);

    // The grip: the tree on the holder at its held pose once the two 1 s turns are done.
    const double gripped = t.until([&] { return tree.parent() == &t.w->object("Machine/TreeArm/TreeArm2/Holder"); }, 3);
    ASSERT_GT(gripped, 0);
    EXPECT_NEAR(gripped - t0, 2.0, 0.1);
    EXPECT_EQ(t.arm().myRotation_Arrow1, glm::vec3(0));
    EXPECT_LT(angleBetween(t.w->object("Machine/TreeArm").transform().localRotation(), tv::quatFromEuler({80, 0, 0})), 1e-2f);

    // First group: dropped 0.5 s apart from the start of their step, hidden 5 s after each drop.
    const double drop0 = t.until([&] { return pieces[0]->parent() == nullptr; }, 4);
    // The limit of 1 s is enough because the second drop is due half a second after the first.
    const double drop1 = t.until([&] { return pieces[1]->parent() == nullptr; }, 1);
    ASSERT_GT(drop0, 0);
    EXPECT_NEAR(drop0 - gripped, 2.0, 0.1) << "after the 2 s cutting turn";
    EXPECT_NEAR(drop1 - drop0, 0.5, 0.03);
    EXPECT_TRUE(t.w.active("TreeHandler/Sparks"));
    EXPECT_NE(pieces[0]->getComponent<tv::Rigidbody>(), nullptr);
    ASSERT_NE(pieces[0]->getComponent<tv::MeshCollider>(), nullptr);
    EXPECT_TRUE(pieces[0]->getComponent<tv::MeshCollider>()->convex());
    // Second group: 1 s into the next step, 0.5 s apart, hidden 4 s after each drop.
    const double drop4 = t.until([&] { return pieces[4]->parent() == nullptr; }, 5);
    ASSERT_GT(drop4, 0);
    EXPECT_NEAR(drop4 - drop0, 3.0, 0.1);
    // The waits follow the order of events. Counted from t0, the grip comes near 2 s, the first
    // drop near 4 s and the fifth piece near 7 s, so the first piece hides near 9 s (4 + 5) and
    // the fifth near 11 s (7 + 4).
    const double hidden0 = t.until([&] { return !pieces[0]->getComponent<tv::MeshRenderer>()->enabled(); }, 5);
    EXPECT_NEAR(hidden0 - drop0, 5.0, 0.03);
    const double hidden4 = t.until([&] { return !pieces[4]->getComponent<tv::MeshRenderer>()->enabled(); }, 5);
    EXPECT_NEAR(hidden4 - drop4, 4.0, 0.03);

    // The trunk falls, then the screen goes black and the machine is put back.
    ASSERT_GT(t.until([&] { return tv::Log::contains("after"); }, 6), 0);
    EXPECT_EQ(tree.parent(), nullptr);
    EXPECT_FALSE(t.w.active("TreeHandler/Sparks"));
    ASSERT_GT(t.until([&] { return t.sequenceDone(); }, 5), 0);
    EXPECT_EQ(t.handler().count, 1);
    EXPECT_NEAR(t.w.bar(), 1.0f / 3.0f, 1e-4f);
    EXPECT_TRUE(t.w->get<tv::Rigidbody>("Machine").constraints().isNone());
    EXPECT_TRUE(t.w.active("CameraRig"));
    EXPECT_FALSE(t.w.active("CutCamera"));
    // Only the sideways turn of -76.773 degrees is undone; the 170 stays.
    EXPECT_EQ(t.arm().myRotation_Arrow4, glm::vec3(170, 0, 0));
    EXPECT_LT(angleBetween(t.w->object("Machine/Swing/Boom/Stick/Bucket").transform().localRotation(),
                           tv::quatFromEuler({170, 0, 0})),
              1e-3f);
    // The quaternion lists w first, so (1, 0, 0, 0) is no rotation: the tree arm is back from its
    // 80 degree turn.
    EXPECT_LT(angleBetween(t.w->object("Machine/TreeArm").transform().localRotation(), glm::quat(1, 0, 0, 0)), 1e-3f);
    EXPECT_LT(angleBetween(t.w->object("Machine/TreeArm/TreeArm2").transform().localRotation(), glm::quat(1, 0, 0, 0)), 1e-3f);
    EXPECT_TRUE(tree.find("Remains")->activeSelf());
    // The nine pieces stood before it as children 0 to 8, so Remains comes first only once they
    // have all left the tree.
    EXPECT_EQ(tree.child(0)->name(), "Remains");
    EXPECT_EQ(tree.getComponent<tv::MeshCollider>(), nullptr);
    EXPECT_FALSE(t.w.completed());
}

TEST(scenehandler, ThreeTreesCompleteTheLevel) {
    TreeScene t;
    MissionUI& briefing = t.w->get<MissionUI>("UiRoot/Briefing");
    for (int n = 1; n <= 3; ++n) {
        // Set again before each tree, so that false afterwards shows this run cleared it. After
        // the third tree it must still be true, since the last run leaves the briefing alone.
        briefing.active = true;
        t.startTree(n);
        ASSERT_GT(t.until([&] { return t.sequenceDone(); }, 20), 0) << n;
        if (n < 3) {
            EXPECT_NEAR(t.w.bar(), n / 3.0f, 1e-4f) << n;
            EXPECT_FALSE(briefing.active) << "the next press slides the briefing in, " << n;
            EXPECT_FALSE(t.w.completed()) << n;
            EXPECT_EQ(t.handler().count, n);
        }
    }
    EXPECT_TRUE(t.w.completed());
    EXPECT_NEAR(t.w.bar(), 1.0f, 1e-4f);
    EXPECT_FALSE(t.w->get<tv::MarkerLayer>("Markers").isDrawing());
    // The count goes 1, 2 and then back to 0 on completion, while the bar stays full.
    EXPECT_EQ(t.handler().count, 0);
    EXPECT_TRUE(briefing.active) << "untouched after the last tree";
}

}  // namespace

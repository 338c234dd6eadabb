// The special-task levels of the real gameplay scene, each played from its spawn to its end
// by the bot through virtual keys and axes only; the progress record is checked afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/physics/FractureWall.h"
#include "platform/ui/ScreenMarker.h"
#include "platform/ui/UiText.h"
#include "GameplayBot.h"

namespace {

using sptest::GameplayBot;

constexpr float kGround = -7.42f;

// Level roots in the world, from the gameplay scene.
glm::vec3 levelRoot(int level) {
    switch (level) {
        case 2: return {-118, kGround, 8};
        case 6: return {-85.8f, kGround, -14};
        case 8: return {-20, kGround, -40};
        case 9: return {-42, kGround, -80};
        case 10: return {-96, kGround, -70};
        case 11: return {-135, kGround, -40};
        case 12: return {0, kGround, -75};
        default: return {0, kGround, 0};
    }
}

// Level 6 opens on the fixed spawn; the others from their own Spawn, 12 m before the site.
glm::vec3 spawn(int level) { return levelRoot(level) + glm::vec3(0, 0, level == 6 ? -18.33f : -12.0f); }

struct Play {
    int level;
    glm::vec3 root = levelRoot(level);
    GameplayBot b{level, spawn(level), 0, level};
    glm::vec3 at(float x, float z) const { return root + glm::vec3(x, 0, z); }

    // Lines up facing +Z at (x, z) and drives into what is ahead, sweeping the loader up and
    // down while pushing; then backs off.
    void ram(float x, float z) {
        FrontArrow& fa = b.loader();
        b.followLine(at(x, z - 6), at(x, z), 1.0f, 30);  // onto the line, facing the wall
        b.axis("Vertical", 0.7f);
        b.run(2.5);
        b.hold(fa.KeyAB1);
        b.hold(fa.KeyBAK1);  // up
        b.run(3.0);
        b.hold(fa.KeyBAK1, false);
        b.hold(fa.KeyFOR1);  // down
        b.run(3.0);
        b.hold(fa.KeyFOR1, false);
        b.hold(fa.KeyAB1, false);
        b.stop(0.5);
        b.backAlong(b.pos(), at(x, z));
    }

    // The breaker on the dipper reaches out behind the machine with the stick out.
    void readyBreaker() {
        RearArron& ra = b.rear();
        b.chord(ra.KeyAB_Arrow3, ra.KeyFOR_Arrow3, 2.0);
    }

    // Facing south, backs the breaker onto the rock along its line from the south and holds
    // it there (easing back onto it if it slips) until the rubble shows. The breaker's dust
    // shows while it works.
    bool breakRock(const std::string& rockPath, const std::string& dust) {
        return breakRockWatching(rockPath, dust, [] {});
    }
    bool breakRockWatching(const std::string& rockPath, const std::string& dust, const std::function<void()>& watch) {
        tv::SceneObject& rock = b.s.object(rockPath);
        tv::SceneObject& working = b.s.object(dust);
        const glm::vec3 r = rock.transform().position();
        b.followLine(r + glm::vec3(0, 0, -12), r, 0.6f, 40, [&] { return working.activeInHierarchy(); }, 3.5f, true);
        return b.until(
            [&] {
                watch();
                const bool on = working.activeInHierarchy();
                b.hold(GameplayBot::kBrakeKey, on);
                b.axis("Vertical", on ? 0.0f : -0.35f);
                return rock.child(0)->activeSelf();
            },
            9);
    }

    // Facing south, drives forward onto the line x (in the level) as far as z = southZ, so
    // that backing up along it meets the next rock straight on.
    void stageOnLine(float x, float southZ) {
        b.followLine(glm::vec3(root.x + x, 0, b.pos().z), at(x, southZ), 1.0f, 30);
    }

    // The record after the level: its key stored, the next level unlocked.
    void expectCompletedRecord() {
        EXPECT_TRUE(b.completed()) << "level " << level;
        EXPECT_EQ(b.s.prefs().getInt("Level" + std::to_string(level)), 1);
        EXPECT_EQ(b.s.prefs().getInt("levelUnlock"), std::min(level + 1, 12)) << "unlocking stops at 12";
        EXPECT_NEAR(b.bar(), 1.0f, 1e-3f);
    }
};

class WallLevel : public ::testing::TestWithParam<int> {};

TEST_P(WallLevel, KnockedDownFromTheSpawn) {
    Play p{GetParam()};
    for (float x : {0.0f, -3.5f, 3.5f, -1.5f, 1.5f}) {
        p.ram(x, -4.5f);
        if (p.b.completed()) break;
    }
    p.expectCompletedRecord();
}

INSTANTIATE_TEST_SUITE_P(Walls, WallLevel, ::testing::Values(6, 10));

TEST(QuarryLevel, ThroughTheWallThenThreeRocksDrilled) {
    Play p{8};
    p.ram(0, -5.5f);
    p.ram(0, -5.5f);
    EXPECT_EQ(p.b.bar(), 0.0f) << "the quarry wall moves no bar";
    const std::string breaker = "Machine/Backhoe/arrow0/Arrow1/Arrow2/Arrow3/arrow5/Breaker/";
    p.readyBreaker();
    p.b.reverseTurnTo(180);  // the rocks are worked backing up from the south
    const std::string rocks = "Levels/Level08/Job/Rocks/";
    p.stageOnLine(-2.5f, -16);
    // Drilling moves nothing but the rock: no tool beside the breaker hits it.
    tv::SceneObject& machine = p.b.s.object("Machine");
    glm::vec3 atStart{0}, facing{0};
    tv::SceneObject& dust = p.b.s.object(breaker + "Dust");
    bool seen = false;
    EXPECT_TRUE(p.breakRockWatching(rocks + "Rock1", breaker + "Dust", [&] {
        if (!dust.activeInHierarchy() || seen) return;
        seen = true;
        atStart = machine.transform().position();
        facing = machine.transform().forward();
    }));
    EXPECT_TRUE(seen);
    EXPECT_LT(glm::distance(machine.transform().position(), atStart), 0.1f);
    EXPECT_LT(glm::degrees(std::acos(std::min(1.0f, glm::dot(facing, machine.transform().forward())))), 1.0f);
    EXPECT_FALSE(p.b.s.object("Machine/Backhoe/arrow0/Arrow1/Arrow2/Arrow3/arrow5/Arrow4/Bracket/Bucket").activeInHierarchy())
        << "the rear bucket is off the arm while the breaker is on";
    p.b.run(1.6);
    EXPECT_NEAR(p.b.bar(), 1.0f / 3, 1e-3f);
    p.stageOnLine(2.5f, -9);
    EXPECT_TRUE(p.breakRock(rocks + "Rock3", breaker + "Dust"));
    p.stageOnLine(0, -7);
    EXPECT_TRUE(p.breakRock(rocks + "Rock2", breaker + "Dust"));
    p.b.run(1.5);
    p.expectCompletedRecord();
}

}  // namespace

namespace {

TEST(CarLiftLevel, FourCarsNudgedOntoTheLift) {
    Play p{9};
    const float spots[4][2] = {{-7, 0}, {-7, 5}, {7, 0}, {7, 5}};
    for (int n = 0; n < 4; ++n) {
        tv::SceneObject& car = p.b.s.object("Levels/Level09/Job/Cars/Car" + std::to_string(n + 1));
        const glm::vec3 c = p.at(spots[n][0], spots[n][1]);
        // From the south with the loader down: gently in until the car rolls away.
        const bool moved = p.b.followLine(c + glm::vec3(0, 0, -14), c, 1.0f, 30,
                                          [&] { return glm::distance(car.transform().position(), c) > 0.3f; });
        EXPECT_TRUE(moved) << "car " << n + 1;
        p.b.axis("Vertical", -1);
        p.b.run(2.5);
        p.b.stop(0.5);
        p.b.run(1.0);  // on the lift
        EXPECT_NEAR(p.b.bar(), 0.25f * (n + 1), 1e-3f) << n + 1;
    }
    p.b.run(1.5);
    p.expectCompletedRecord();
}

}  // namespace

namespace {

TEST(ForkliftLevel, ThreePalletsIntoTheWarehouse) {
    Play p{12};
    const std::string job = "Levels/Level12/Job/";
    tv::SceneObject& slots = p.b.s.object(job + "Warehouse/Slots");
    for (int n = 1; n <= 3; ++n) {
        tv::SceneObject& load = p.b.s.object(job + "Dock/Pallet" + std::to_string(n));
        tv::SceneObject* dock = load.parent();
        const float z = 2.0f * n;
        // In from the east with the forks low, until the pallet rides on them.
        EXPECT_TRUE(p.b.followLine(p.at(7, z), p.at(-6, z), 1.0f, 40, [&] { return load.parent() != dock; })) << n;
        p.b.run(1.2);
        p.b.reverseTurnTo(0);
        // Into the lit zone from the south, until the pallet is set into its slot.
        const float x = 2.0f + 2.0f * n;
        EXPECT_TRUE(p.b.followLine(p.at(x, -4), p.at(x, 10), 1.0f, 40, [&] { return load.parent() == &slots; })) << n;
        p.b.run(2.2);  // set into the slot over 1 s, then the bar slides for 1 s
        EXPECT_NEAR(p.b.bar(), n / 3.0f, 1e-3f) << n;
        p.b.backAlong(p.b.pos(), p.at(x, -4));
    }
    p.expectCompletedRecord();
}

}  // namespace

namespace {

TEST(TreeLevel, ThreeTreesClearedByDrivingUpToThem) {
    Play p{2};
    const std::string job = "Levels/Level02/Job/";
    tv::SceneObject& hud = p.b.s.object("Canvas/HUD");
    tv::SceneObject& caption = p.b.s.object(job + "CutCaption");
    const tv::UiText& words = p.b.s.get<tv::UiText>(job + "CutCaption/Panel/Text");
    const float trees[3][2] = {{-6, 6}, {0, 10}, {6, 6}};
    for (int n = 0; n < 3; ++n) {
        tv::SceneObject& cut = p.b.s.object(job + "CutCamera");
        const glm::vec3 t = p.at(trees[n][0], trees[n][1]);
        // Up to the tree with the front loader: the cut-scene takes over.
        EXPECT_TRUE(p.b.followLine(t + glm::vec3(0, 0, -13), t, 1.0f, 40, [&] { return cut.activeSelf(); })) << n;
        EXPECT_FALSE(hud.activeSelf()) << n;
        // With the controls gone, a caption says what is going on and that they come back.
        p.b.run(0.1);
        EXPECT_TRUE(caption.activeInHierarchy()) << n;
        EXPECT_NE(words.text.find("by itself"), std::string::npos) << words.text;
        EXPECT_NE(words.text.find("come back"), std::string::npos) << words.text;
        EXPECT_TRUE(p.b.until([&] { return hud.activeSelf(); }, 25)) << "the sequence gives the machine back, " << n;
        EXPECT_FALSE(cut.activeSelf()) << n;
        EXPECT_FALSE(caption.activeInHierarchy()) << n;
        // One marker per tree still standing, and none on a tree already cut.
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 tree = p.at(trees[k][0], trees[k][1]);
            int marks = 0;
            for (auto* m : p.b.s.scene().findObjectsOfType<tv::ScreenMarker>()) {
                const glm::vec3 d = m->transform().position() - tree;
                if (m->placement().visible && glm::length(glm::vec2(d.x, d.z)) < 2.5f) ++marks;
            }
            EXPECT_EQ(marks, k == n + 1 ? 1 : 0) << "tree " << k + 1 << " after " << n + 1 << " cut";
        }
        EXPECT_TRUE(p.b.s.get<tv::Rigidbody>("Machine").constraints().isNone()) << n;
        if (n < 2) {
            EXPECT_NEAR(p.b.bar(), (n + 1) / 3.0f, 1e-3f) << n;
            EXPECT_TRUE(p.b.s.object(job + "Trees/Tree" + std::to_string(n + 2) + "/Marker").activeSelf()) << n;
        }
        p.b.backAlong(p.b.pos(), p.b.pos() - p.b.machine->transform().forward() * 5.0f);
    }
    p.expectCompletedRecord();
}

}  // namespace

namespace {

TEST(DamLevel, ThreeDamRocksBrokenFromTheDrySide) {
    Play p{11};
    const std::string job = "Levels/Level11/Job/";
    const std::string breaker = "Machine/Backhoe/arrow0/Arrow1/Arrow2/Arrow3/arrow5/Breaker/";
    // Every frame: no corner of the machine's footprint inside the spreading pond.
    tv::SceneObject& pond = p.b.s.object(job + "WaterFrame/Pond");
    bool wet = false;
    p.b.watch = [&] {
        for (float x : {-1.1f, 1.1f})
            for (float z : {-2.3f, 2.5f}) {
                const glm::vec3 corner = p.b.machine->transform().transformPoint({x, 0.2f, z});
                const glm::vec3 q = pond.transform().inverseTransformPoint(corner);
                wet |= std::abs(q.x) < 0.5f && std::abs(q.y) < 0.5f;
            }
    };
    p.readyBreaker();
    p.b.reverseTurnTo(180);  // the rocks are worked backing up from the south, on dry ground
    const float lines[3] = {-3, 0, 3};
    for (int n = 0; n < 3; ++n) {
        p.stageOnLine(lines[n], n == 0 ? -14.0f : -8.0f);
        EXPECT_TRUE(p.breakRock(job + "Stones/Rock" + std::to_string(n), breaker + "Dust")) << "rock " << n;
        p.b.run(1.7);
        EXPECT_NEAR(p.b.bar(), (n + 1) / 3.0f, 1e-3f) << n;
    }
    EXPECT_FALSE(wet) << "the machine stayed out of the water";
    EXPECT_FALSE(p.b.s.scene().findObjectOfType<GameManager>()->isOver);
    p.expectCompletedRecord();
}

}  // namespace

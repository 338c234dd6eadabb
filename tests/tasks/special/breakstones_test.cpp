/*
 * Drills the three dam rocks in turn and checks what each break sets off: the pond moves to its
 * next pose, a group of loose stones sinks, the next rock opens and the bar gains a third. The
 * expected end state of each stage comes from a table, and the tests sample the world before,
 * during and after the move. The order matters, because a rock cannot be broken before its turn,
 * and each stage starts from the pose the last one left.
 */
#include "tasks/special/breakstones.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/ui/ScreenMarker.h"
#include "SpecialFixture.h"

namespace {

constexpr const char* kFixture = "tests/fixtures/special/dam.json";
const glm::vec3 kAway{20, 1, 0};
// Rock 1 is a hollow triangle mesh: the tool meets it on its face.
const glm::vec3 kRocks[3] = {{0, 1, 0}, {4.5f, 1, 0}, {8, 1, 0}};

// The vectors are the pond's local pose at the end of the stage, with rotation in Euler degrees.
// Stones firstStone to lastStone, both included, end at local height stoneY, and line is the text
// logged when the stage begins to run.
struct WaterStage {
    glm::vec3 position, rotation, scale;
    float seconds;
    int firstStone, lastStone;
    float stoneY;
    const char* line;
};

// The stage table of the one shipped pond, as the level is tuned for it.
const WaterStage kStages[3] = {
    {{638.78f, 7.6f, -145.77f}, {90.00001f, 0, -30}, {550.6304f, 556.2758f, 5.751059f}, 1, 0, 4, -5, "1"},
    {{646.49f, 7.6f, -172.38f}, {90.00001f, 0, -30}, {585.8765f, 550.0803f, 5.751059f}, 3, 5, 8, -3, "2"},
    {{615.6f, 7.6f, -227.33f}, {90.00001f, 0, -30}, {584.4374f, 676.1397f, 5.751059f}, 3, 9, 13, -3, "2"},
};

void expectNear(const glm::vec3& a, const glm::vec3& b, float tol, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

float angleBetween(const glm::quat& a, const glm::quat& b) {
    // The absolute value makes q and -q, which are the same rotation, give 0 degrees. The min
    // keeps a dot product rounded just above 1 from turning acos into NaN.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

bool shown(sptest::World& w, int rock) {
    return w->get<tv::ScreenMarker>("Stones/Rock" + std::to_string(rock)).shown;
}

float stoneY(sptest::World& w, int i) {
    return w->object("Loose/Stone" + std::to_string(i)).transform().localPosition().y;
}

void drill(sptest::World& w, int rock) {
    w.place("Tool", kRocks[rock]);
    w.run(5.1);
    w.place("Tool", kAway);
    w.run(0.1);
}

TEST(breakstones, TheLaterRocksAreClosedUntilTheirTurn) {
    sptest::World w(kFixture, 11);
    for (int rock : {1, 2}) {
        w.place("Tool", kRocks[rock]);
        // Longer than the 5.1 s that drill() needs, so an unbroken rock here is a closed one and
        // not one drilled too briefly.
        w.run(5.5);
        EXPECT_FALSE(w.active("Stones/Rock" + std::to_string(rock) + "/Broken")) << rock;
    }
    EXPECT_EQ(breakstones::count, 0);
}

TEST(breakstones, EachBreakRunsItsWaterStage) {
    sptest::World w(kFixture, 11);
    tv::SceneObject& pond = w->object("WaterFrame/Pond");
    for (int n = 0; n < 3; ++n) {
        const WaterStage& st = kStages[n];
        // The second and third stages log the same text, so without this the count of 1 below
        // would fail on the third.
        tv::Log::clear();
        const glm::vec3 before = pond.transform().localPosition();
        drill(w, n);  // broken about 0.2 s ago
        w.run(0.2);
        expectNear(pond.transform().localPosition(), before, 1e-3f, "still before the stage");
        EXPECT_EQ(tv::Log::count(st.line), 0u) << n;
        // This lands inside the move. For the 1 s stage the clock goes from about 0.4 s to 1.1 s
        // after the break, so a move starting near 0.5 s is about 0.6 done.
        w.run(0.2 + st.seconds / 2);
        EXPECT_EQ(tv::Log::count(st.line), 1u) << n;
        // Part way through a linear move of st.seconds.
        const float part = glm::distance(pond.transform().localPosition(), before) / glm::distance(st.position, before);
        EXPECT_GT(part, 0.4f) << n;
        EXPECT_LT(part, 0.8f) << n;
        w.run(st.seconds / 2 + 0.1);
        expectNear(pond.transform().localPosition(), st.position, 1e-3f, "water position");
        expectNear(pond.transform().localScale(), st.scale, 1e-3f, "water scale");
        EXPECT_LT(angleBetween(pond.transform().localRotation(), tv::quatFromEuler(st.rotation)), 0.01f) << n;
        for (int i = 0; i < 14; ++i) {
            // Stones sunk by earlier stages are left unchecked. In the second stage 5 to 8 must be
            // at -3 and 9 to 13 still at 0.2, while 0 to 4 are skipped.
            const bool sunk = i >= st.firstStone && i <= st.lastStone;
            if (sunk) {
                EXPECT_NEAR(stoneY(w, i), st.stoneY, 1e-4f) << "stone " << i << " at stage " << n;
            }
            if (i > st.lastStone) {
                EXPECT_NEAR(stoneY(w, i), 0.2f, 1e-4f) << "stone " << i << " at stage " << n;
            }
        }
        // The broken rock's marker goes; the next rock opens with its marker.
        EXPECT_FALSE(shown(w, n)) << n;
        if (n < 2) {
            EXPECT_TRUE(shown(w, n + 1)) << n;
        }
        if (n == 0) {
            EXPECT_TRUE(w->get<tv::MeshCollider>("Stones/Rock1").enabled());
        }
        if (n == 1) {
            EXPECT_TRUE(w->get<tv::BoxCollider>("Stones/Rock2").enabled());
        }
        EXPECT_NEAR(w.bar(), (n + 1) / 3.0f, 1e-4f) << n;
    }
    EXPECT_TRUE(w.completed());
    EXPECT_EQ(breakstones::count, 3);
}

TEST(breakstones, AFourthBreakChangesNoWater) {
    sptest::World w(kFixture, 11);
    for (int n = 0; n < 3; ++n) drill(w, n);
    // Lets the last 3 s stage finish, so that the position read next is a resting one.
    w.run(4);
    tv::SceneObject& pond = w->object("WaterFrame/Pond");
    const glm::vec3 at = pond.transform().localPosition();
    EXPECT_TRUE(w->get<breakstones>("Tool").stage(3));
    w.run(4);
    expectNear(pond.transform().localPosition(), at, 1e-4f, "no fourth stage");
}

}  // namespace

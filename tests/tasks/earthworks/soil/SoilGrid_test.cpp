// The soil grid alone: cutting, pushing, dumping and slumping keep the volume, loose soil
// stands at its angle of repose, digging stops at the rock, and a saved grid reads back.
#include "tasks/earthworks/soil/SoilGrid.h"

#include <cmath>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

using soil::SoilGrid;
using soil::SoilGridDesc;

namespace {

// The steepest slope, in degrees, between side neighbours where either holds loose soil.
float steepestLooseSlope(const SoilGrid& g) {
    float worst = 0;
    for (int z = 0; z + 1 < g.nodes(); ++z)
        for (int x = 0; x + 1 < g.nodes(); ++x)
            for (auto [dx, dz] : {std::pair{1, 0}, std::pair{0, 1}}) {
                // Pairs of firm ground are skipped because a cut wall may stand at any slope. One
                // loose side is enough for the pair to count.
                if (g.loose(x, z) <= 0 && g.loose(x + dx, z + dz) <= 0) continue;
                // Each node is compared only with its next neighbour in x and in z, so no pair is
                // measured twice. A height difference equal to the spacing gives 45 degrees.
                const float d = std::fabs(g.height(x, z) - g.height(x + dx, z + dz));
                worst = std::max(worst, glm::degrees(std::atan(d / g.spacing())));
            }
    return worst;
}

void settle(SoilGrid& g) {
    // A pass returns false once nothing moves any more. The limit keeps a grid that never comes to
    // rest from hanging the test, so callers check settled() themselves.
    for (int i = 0; i < 20000 && g.slumpPass(); ++i) {
    }
}

}  // namespace

// One kind of move for the balance check. The result is positive for soil taken out and still
// held, zero when it was all put back, and negative for soil added from outside.
struct ConservationCase {
    const char* name;
    std::function<double(SoilGrid&)> act;  // returns m³ taken out of the ground (held elsewhere)
};

TEST(SoilGrid, VolumeIsKeptThroughEveryKindOfMove) {
    const ConservationCase cases[] = {
        {"cut into a bucket", [](SoilGrid& g) { return g.cutEdge({-0.3f, -0.5f, 1}, {0.3f, -0.5f, 1}, 10, {}); }},
        {"cut then dump elsewhere",
         [](SoilGrid& g) {
             double v = g.cutEdge({-0.3f, -0.5f, 1}, {0.3f, -0.5f, 1}, 10, {});
             g.deposit(3, 3, v);
             settle(g);
             return 0.0;
         }},
        {"a full bucket pushes what it meets",
         [](SoilGrid& g) {
             double taken = 0;
             for (int s = 0; s < 30; ++s) {
                 const float z = -2 + 0.1f * s;
                 // The room left shrinks with each cut. Once 0.05 m³ is taken it is zero, and the
                 // remaining strokes can only push soil ahead in the +z direction given last.
                 taken += g.cutEdge({-0.5f, -0.4f, z}, {0.5f, -0.4f, z}, 0.05 - taken, {0, 1});
             }
             settle(g);
             return taken;
         }},
        {"a tall dump slumps", [](SoilGrid& g) {
             g.deposit(0, 0, 3.0);
             settle(g);
             // These 3 m³ came from nowhere, so the ground ends 3 above its first volume, and
             // adding −3 brings the sum back to the start.
             return -3.0;
         }},
        {"a pile slumps into a trench beside it",
         [](SoilGrid& g) {
             double v = 0;
             // Both ends of the edge are the same point, so each cut works on a single spot;
             // twenty of them make a narrow trench from z = −2 to 1.8, half a metre beside the
             // pile.
             for (int s = 0; s < 20; ++s) v += g.cutEdge({-1, -1.0f, -2 + 0.2f * s}, {-1, -1.0f, -2 + 0.2f * s}, 10, {});
             g.deposit(-0.5f, 0, v);
             settle(g);
             return 0.0;
         }},
    };
    for (const auto& c : cases) {
        SoilGrid g(SoilGridDesc{.nodes = 61});
        const double before = g.volume();
        const double out = c.act(g);
        settle(g);
        // Guards against a case that does nothing, which would balance trivially: the sum is above
        // zero only if soil was moved out or added, or the checksum differs from that of an
        // untouched grid.
        EXPECT_GT(std::fabs(out) + (g.checksum() != SoilGrid(SoilGridDesc{.nodes = 61}).checksum()), 0) << c.name;
        EXPECT_NEAR(g.volume() + out, before, 1e-4) << c.name;
        EXPECT_TRUE(g.settled()) << c.name;
    }
}

TEST(SoilGrid, CutStopsAtTheRoomLeftAndAtTheRock) {
    SoilGrid g(SoilGridDesc{.nodes = 41, .floorDepth = 1.0f});
    const double cut = g.cutEdge({-0.5f, -0.6f, 0}, {0.5f, -0.6f, 0}, 0.05, {});
    EXPECT_NEAR(cut, 0.05, 1e-6);
    // Far below the rock: only the metre of soil above it comes away.
    SoilGrid deep(SoilGridDesc{.nodes = 41, .floorDepth = 1.0f});
    const double all = deep.cutEdge({0, -9, 0}, {0, -9, 0}, 100, {});
    // An edge without length touches one cell, and the rock lies 1 m down, so the volume is one
    // metre times the cell's area however deep the edge is set.
    EXPECT_NEAR(all, 1.0 * deep.cellArea(), 1e-6);
    int x, z;
    ASSERT_TRUE(deep.nodeAt(0, 0, x, z));
    EXPECT_FLOAT_EQ(deep.height(x, z), -1.0f);
    EXPECT_TRUE(deep.fresh(x, z));
}

TEST(SoilGrid, LooseSoilSettlesAtItsAngleOfRepose) {
    for (float angle : {25.0f, 35.0f, 45.0f}) {
        SoilGrid g(SoilGridDesc{.nodes = 81, .reposeAngle = angle});
        g.deposit(0, 0, 4.0);
        settle(g);
        ASSERT_TRUE(g.settled()) << angle;
        const float steepest = steepestLooseSlope(g);
        EXPECT_LE(steepest, angle + 1.0f) << angle;
        // It spread only as far as it had to: the flanks stand near the angle, not flat.
        EXPECT_GE(steepest, angle - 6.0f) << angle;
        // A cone of this volume at this angle: its height, within a few centimetres.
        const double t = std::tan(glm::radians(angle));
        // A cone holds π·r²·h/3 with r = h / t, which gives h = cbrt(3·V·t²/π). For 4 m³ at 45
        // degrees t is 1 and h is about 1.56 m. The check allows a fifth of that, some 0.31 m
        // either way.
        const double cone = std::cbrt(3.0 * 4.0 * t * t / 3.14159265);
        int x, z;
        ASSERT_TRUE(g.nodeAt(0, 0, x, z));
        EXPECT_NEAR(g.height(x, z), cone, 0.2 * cone) << angle;
    }
}

TEST(SoilGrid, CutWallsStandWhileLooseSoilSlides) {
    SoilGrid g(SoilGridDesc{.nodes = 41});
    // Ten cuts 0.2 m apart clear the soil from z = −1 to 0.8. The node eight further along z,
    // checked below, lies past that end and must keep its old height.
    for (int s = 0; s < 10; ++s) g.cutEdge({-1, -1, -1 + 0.2f * s}, {1, -1, -1 + 0.2f * s}, 100, {});
    settle(g);
    int x, z;
    ASSERT_TRUE(g.nodeAt(0, 0, x, z));
    EXPECT_FLOAT_EQ(g.height(x, z), -1.0f);  // firm ground: the trench keeps its depth
    EXPECT_FLOAT_EQ(g.height(x, z + 8), 0.0f);
}

TEST(SoilGrid, SameWorkGivesTheSameChecksumAndASaveReadsBack) {
    auto work = [](SoilGrid& g) {
        for (int s = 0; s < 40; ++s) {
            const float z = -3 + 0.07f * s;
            // The left end sinks by a centimetre each stroke, from −0.3 to −0.69, while the right
            // end stays at −0.3, so the edge is tilted. With a single slump pass a stroke the
            // grids are compared in the middle of their slides, not only at rest.
            double v = g.cutEdge({-0.3f, -0.3f - 0.01f * s, z}, {0.3f, -0.3f, z}, 0.2, {0, 1});
            g.deposit(2 + 0.01f * s, 1, v);
            g.slumpPass();
        }
    };
    SoilGrid a(SoilGridDesc{.nodes = 61}), b(SoilGridDesc{.nodes = 61});
    work(a);
    work(b);
    EXPECT_EQ(a.checksum(), b.checksum());
    EXPECT_NE(a.checksum(), SoilGrid(SoilGridDesc{.nodes = 61}).checksum());

    SoilGrid c(SoilGridDesc{.nodes = 61});
    ASSERT_TRUE(c.deserialize(a.serialize()));
    EXPECT_EQ(c.checksum(), a.checksum());
}

TEST(SoilGrid, DamagedBytesAreRefusedAndChangeNothing) {
    SoilGrid a(SoilGridDesc{.nodes = 21});
    a.deposit(0, 0, 0.5);
    std::string good = a.serialize();
    SoilGrid target(SoilGridDesc{.nodes = 21});
    const uint64_t before = target.checksum();

    std::string cut = good.substr(0, good.size() - 3);
    std::string wrongMagic = good;
    wrongMagic[0] = 'X';
    std::string nan = good;
    const float bad = std::nanf("");
    // The NaN replaces four bytes in place, so the length and the first byte are still right and
    // the refusal has to come from something further in.
    std::memcpy(nan.data() + 16, &bad, sizeof bad);
    SoilGrid bigger(SoilGridDesc{.nodes = 23});
    // The grid of 23 nodes gives well-formed bytes of the wrong size for this target. One target
    // takes all five inputs, so a refused load that had changed part of it would show in the
    // checksum.
    for (const std::string& bytes : {cut, wrongMagic, nan, bigger.serialize(), std::string()}) {
        EXPECT_FALSE(target.deserialize(bytes));
        EXPECT_EQ(target.checksum(), before);
    }
}

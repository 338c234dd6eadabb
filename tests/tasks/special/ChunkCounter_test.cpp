/*
 * Breaks chunks out of a fracture wall and checks that the static count, the progress bar and
 * level completion follow. The threshold cases break chunks directly in batches, while another
 * test drives a heavy body into the wall. The count is a class static that outlives each test's
 * world, so every test relies on it being cleared at start.
 */
#include "tasks/special/ChunkCounter.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/physics/FractureChunk.h"
#include "platform/physics/FractureWall.h"
#include "platform/physics/Rigidbody.h"
#include "SpecialFixture.h"

namespace {

constexpr const char* kFixture = "tests/fixtures/special/wall.json";  // a wall of 100 chunks

std::vector<tv::FractureChunk*> chunks(sptest::World& w) { return w->get<tv::FractureWall>("Wall").chunks(); }

// Breaks the first n chunks of a freshly fetched list. Successive calls must add up, 59 + 1 + 40 =
// 100 on level 6, so the list has to hold just the chunks still attached. The index is unchecked:
// n must not exceed the list's size.
void loosen(sptest::World& w, int n) {
    auto whole = chunks(w);
    for (int i = 0; i < n; ++i) whole[static_cast<size_t>(i)]->breakLoose();
    w->frame(sptest::kFrame);  // the bar's zero-length animation lands on the next update
}

struct WallCase {
    int level;
    int threshold;  // 0: no counting on this level
};

class WallLevels : public ::testing::TestWithParam<WallCase> {};

TEST_P(WallLevels, TheThresholdChunkCompletesOnce) {
    const WallCase c = GetParam();
    sptest::World w(kFixture, c.level);
    tv::Log::clear();
    // Returns before the arithmetic below, which would divide by a zero threshold.
    if (c.threshold == 0) {
        loosen(w, 100);
        EXPECT_EQ(ChunkCounter::count, 0);
        EXPECT_EQ(w.bar(), 0.0f);
        EXPECT_FALSE(w.completed());
        return;
    }
    loosen(w, c.threshold - 1);
    EXPECT_EQ(ChunkCounter::count, c.threshold - 1);
    // One chunk short on level 6 gives 59 / 60, about 0.983.
    EXPECT_NEAR(w.bar(), (c.threshold - 1.0f) / c.threshold, 1e-5f);  // a jump, not a slide
    EXPECT_FALSE(w.completed());
    loosen(w, 1);
    EXPECT_TRUE(w.completed());
    EXPECT_NEAR(w.bar(), 1.0f, 1e-5f);
    EXPECT_EQ(w->prefs().getInt("Level" + std::to_string(c.level)), 1);
    loosen(w, 100 - c.threshold);  // later chunks ask again; the level completes once
    EXPECT_EQ(ChunkCounter::count, 100);
    EXPECT_EQ(tv::Log::count("Level Complete Fun"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Levels, WallLevels,
                         ::testing::Values(WallCase{6, 60}, WallCase{10, 95}, WallCase{8, 0}, WallCase{1, 0}));

TEST(ChunkCounter, AChunkCountsOnceHoweverOftenItIsHit) {
    sptest::World w(kFixture, 6);
    tv::FractureChunk* first = chunks(w).front();
    for (int i = 0; i < 3; ++i) first->breakLoose({0, 0, 500});
    w->frame(sptest::kFrame);
    EXPECT_EQ(ChunkCounter::count, 1);
    // A heavy ram driven through the wall strikes loose chunks again and again.
    tv::Rigidbody& ram = w->get<tv::Rigidbody>("Ram");
    ram.setVelocity({0, 0, 6});
    w.run(2.0);
    const int loose = w->get<tv::FractureWall>("Wall").looseCount();
    EXPECT_GT(loose, 5);
    // The wall keeps its own tally, so equality shows that repeated strikes added nothing.
    EXPECT_EQ(ChunkCounter::count, loose);
    EXPECT_NEAR(w.bar(), loose / 60.0f, 1e-5f);
}

TEST(ChunkCounter, StartsFromZeroWhenTheWallIsBuilt) {
    // The callback runs before the scene loads, so 42 disappears only if starting resets it.
    sptest::World w(kFixture, 6, [] { ChunkCounter::count = 42; });
    EXPECT_EQ(ChunkCounter::count, 0);
}

}  // namespace

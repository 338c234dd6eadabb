// Level 8's quarry is entered through its wall: the fences round it and the rock faces behind
// it stop the machine at full throttle, whichever side it comes from (a new game's machine
// arrives from the west, level with the rocks).
#include <gtest/gtest.h>

#include <vector>

#include "support/GameplayLevel.h"
#include "support/MachineBot.h"

namespace {

using ewtest::GameplayLevel;

struct FenceRun {
    const char* what;
    std::vector<glm::vec2> approach;  // level frame, forward from the spawn (0, -12)
    glm::vec2 across;                 // driven at, through the fence
    glm::vec2 outward;                // the fence's outward normal
    float fence;                      // the fence line along that normal
};

void PrintTo(const FenceRun& r, std::ostream* os) { *os << r.what; }

const FenceRun kRuns[] = {
    {"from the west", {{-8, -12}, {-18, -8}, {-22, 0}, {-22, 6}}, {0, 6}, {-1, 0}, 13},
    {"from the east", {{8, -12}, {18, -8}, {22, 0}, {22, 6}}, {0, 6}, {1, 0}, 13},
    {"from the south beside the wall", {{4, -10}, {9, -8}, {10, -5}}, {10, 8}, {0, -1}, 0},
    {"through the rock face", {{-16, -10}, {-18, 4}, {-16, 22}, {-4, 24}}, {-4, 8}, {0, 1}, 14.7f},
};

class QuarryFence : public ::testing::TestWithParam<FenceRun> {};

TEST_P(QuarryFence, StopsTheMachineOutsideTheQuarry) {
    const FenceRun& r = GetParam();
    GameplayLevel g(8);
    ewtest::MachineBot bot(g.s);
    std::vector<glm::vec2> path;
    for (glm::vec2 p : r.approach) path.push_back(g.ground(p.x, p.y));
    ASSERT_TRUE(bot.drive(path, false)) << "the way round the quarry is open; stuck at "
                                        << (bot.position() - g.root).x << ", " << (bot.position() - g.root).z;
    // Full throttle at the fence; the drive gives up when the machine cannot get there.
    EXPECT_FALSE(bot.drive({g.ground(r.across.x, r.across.y)}, false, 0.6f, {}, 10));
    const glm::vec3 p = bot.position() - g.root;
    EXPECT_GT(glm::dot(glm::vec2(p.x, p.z), r.outward), r.fence) << "the machine got in: " << p.x << ", " << p.z;
}

INSTANTIATE_TEST_SUITE_P(Level8, QuarryFence, ::testing::ValuesIn(kRuns));

}  // namespace

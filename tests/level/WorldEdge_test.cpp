// The edge of the shipped site: the ground's collider ends 140 m out while the ground is
// drawn to the horizon. A berm stands where it ends, and anything that still falls below the
// ground is put back where it last stood.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/physics/FallCatcher.h"
#include "platform/physics/Rigidbody.h"
#include "support/GameplayLevel.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr float kGroundTop = -7.42f;
// The ground collider's area (Site/Ground: centre (−70, −5), 280 m square).
constexpr float kMinX = -210, kMaxX = 70, kMinZ = -145, kMaxZ = 135;

bool onTheGround(const glm::vec3& p) {
    return p.x > kMinX && p.x < kMaxX && p.z > kMinZ && p.z < kMaxZ && p.y > kGroundTop - 1.5f;
}

TEST(WorldEdge, HoldingTheThrottleFromLevelOnesSpawnEndsAtTheBerm) {
    ewtest::GameplayLevel level(1);
    tvtest::HeadlessScene& s = level.s;
    const glm::vec3 start = s.object("Machine").transform().position();
    s.holdKey('w');
    float lowest = start.y;
    for (int i = 0; i < 50 * 30; ++i) {  // 50 s, well past the 27 s that once reached the edge
        s.frame(kDt);
        lowest = std::min(lowest, s.object("Machine").transform().position().y);
    }
    s.holdKey('w', false);
    const glm::vec3 end = s.object("Machine").transform().position();
    EXPECT_GT(glm::distance(glm::vec2(end.x, end.z), glm::vec2(start.x, start.z)), 60.0f) << "it never drove far";
    EXPECT_TRUE(onTheGround(end)) << end.x << " " << end.y << " " << end.z;
    EXPECT_GT(lowest, kGroundTop - 1.5f);
    EXPECT_EQ(s.get<tv::FallCatcher>("Site/Ground").caught(), 0) << "the berm let it through";
}

TEST(WorldEdge, AMachineThatFallsOffTheGroundIsPutBackWhereItLastStood) {
    ewtest::GameplayLevel level(1);
    tvtest::HeadlessScene& s = level.s;
    s.runFrames(60, kDt);
    tv::SceneObject& machine = s.object("Machine");
    const glm::vec3 stood = machine.transform().position();
    // Past the berm, over the drawn ground that holds nothing up.
    machine.transform().setPosition({kMaxX + 20, kGroundTop + 1, stood.z});
    s.runFrames(30 * 4, kDt);
    const glm::vec3 back = machine.transform().position();
    EXPECT_TRUE(onTheGround(back)) << back.x << " " << back.y << " " << back.z;
    EXPECT_LT(glm::distance(glm::vec2(back.x, back.z), glm::vec2(stood.x, stood.z)), 2.0f);
    EXPECT_EQ(s.get<tv::FallCatcher>("Site/Ground").caught(), 1);
    EXPECT_LT(glm::length(machine.getComponent<tv::Rigidbody>()->velocity()), 3.0f);
}

}  // namespace

// A spot saved past the edge before the site had its berms (a player's real save) must not
// drop the machine into the void at every start: the level opens at the spawn and keeps it.
TEST(WorldEdge, ASpotSavedPastTheEdgeStartsAtTheSpawnInstead) {
    ewtest::GameplayLevel level(1, [](tv::PrefsStore& p) {
        p.setInt("id", 1);
        p.setFloat("px", -43.29f);
        p.setFloat("py", kGroundTop);
        p.setFloat("pz", 194.25f);
    });
    tvtest::HeadlessScene& s = level.s;
    s.runFrames(60, kDt);
    const glm::vec3 at = s.object("Machine").transform().position();
    EXPECT_TRUE(onTheGround(at)) << at.x << " " << at.y << " " << at.z;
    EXPECT_LT(s.prefs().getFloat("pz"), kMaxZ) << "the off-ground spot stayed saved";
}

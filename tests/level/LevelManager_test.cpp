/*
 * Checks which level root LevelManager turns on for the level number in the preferences store, and
 * what it writes back when it plays a different one. The tests put a number in the store, start a
 * scene, then compare the active roots, the store and the log. The log is shared between scenes,
 * so the test that counts lines clears it before each case.
 */
#include "level/LevelManager.h"

#include <gtest/gtest.h>

#include "support/LevelFlowFixture.h"
#include "platform/core/Log.h"

using tvtest::LevelFlowScene;
using tvtest::playing;

namespace {

std::string root(int n) { return std::string("Levels/L") + (n < 10 ? "0" : "") + std::to_string(n); }

// Looks at all 13 roots, so one left on beside the right one is noticed.
int activeRoots(LevelFlowScene& f) {
    int count = 0;
    for (int n = 1; n <= 13; ++n) count += f.active(root(n));
    return count;
}

TEST(LevelManager, ActivatesOnlyTheStoredLevelsRoot) {
    for (int level : {1, 7, 13}) {
        LevelFlowScene f(playing(level));
        EXPECT_TRUE(f.active(root(level))) << level;
        EXPECT_EQ(activeRoots(f), 1) << level;
        EXPECT_EQ(f.s.get<LevelManager>("LevelManager").curLevel, level);
        EXPECT_TRUE(tv::Log::contains("level " + std::to_string(level)));
    }
}

// Level numbers count from 1: testLevelNum 4 means the fourth entry, L/4, and taking it as an
// index from 0 would turn on L/5. The stored 9 is beyond this five-entry list, but the switch
// replaces it.
TEST(LevelManager, TestSwitchPlaysAndStoresTestLevelNum) {
    tvtest::HeadlessScene s;
    s.prefs().setInt("level", 9);
    s.loadJson(R"({"objects": [
        {"name": "LevelManager", "components": [{"type": "LevelManager", "testLevel": true, "testLevelNum": 4,
          "Levels": ["L/1", "L/2", "L/3", "L/4", "L/5"]}]},
        {"name": "L", "children": [{"name": "1", "active": false}, {"name": "2", "active": false},
          {"name": "3", "active": false}, {"name": "4", "active": false}, {"name": "5", "active": false}]}]})");
    s.frame();
    EXPECT_TRUE(s.object("L/4").activeSelf());
    EXPECT_FALSE(s.object("L/5").activeSelf());
    EXPECT_TRUE(tv::Log::contains("level 9"));  // the line names the stored level, before the switch
    EXPECT_EQ(Preferences::Instance().Level(), 4);
    EXPECT_EQ(s.prefs().getInt("level"), 4);
}

// A damaged or foreign record plays the nearest real level, not an empty site, and the
// record follows so completion and the picker agree with what is on screen.
TEST(LevelManager, AStoredLevelOutsideTheListPlaysTheNearestAndSaysSo) {
    // Below the range goes to 1 and above it to 13, so -5 plays 1 and 99 plays 13.
    for (auto [stored, nearest] : {std::pair{0, 1}, {-5, 1}, {14, 13}, {99, 13}}) {
        tv::Log::clear();
        LevelFlowScene f(playing(stored));
        EXPECT_EQ(activeRoots(f), 1) << stored;
        EXPECT_TRUE(f.active(root(nearest))) << stored;
        EXPECT_EQ(Preferences::Instance().Level(), nearest) << stored;
        EXPECT_EQ(f.s.prefs().getInt("level"), nearest) << stored;
        EXPECT_EQ(tv::Log::count("stored level " + std::to_string(stored) + " is outside 1-13; playing level " +
                                 std::to_string(nearest)), 1u) << stored;
    }
}

// A quaternion and its negative are the same rotation, hence the abs. The dot is the cosine of
// half the angle between the two, so the tolerance allows about half a degree.
bool facing(tv::SceneObject& o, glm::vec3 euler) {
    return std::abs(glm::dot(o.transform().localRotation(), tv::quatFromEuler(euler))) > 1 - 1e-5f;
}

// The second call follows a turn of -90, so it shows that angleZero sets the yaw to 0 and keeps
// the 180 about x.
TEST(LevelManager, AngleOperationsTurnTheNamedObject) {
    LevelFlowScene f(playing(1));
    auto& lm = f.s.get<LevelManager>("LevelManager");
    lm.angleRight("Levels/L02");
    EXPECT_TRUE(facing(f.s.object("Levels/L02"), {180, -90, 0}));
    lm.angleZero("Levels/L02");
    EXPECT_TRUE(facing(f.s.object("Levels/L02"), {180, 0, 0}));
}

}  // namespace

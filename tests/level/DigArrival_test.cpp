// Level 1 of the shipped gameplay scene as a new player drives it: DIG opens only where the
// machine has stopped with the dirt within its rear arm's reach (stopping short of the
// mounds, facing them, opens nothing and the first prompt stays), the prompt then names what
// the player sees there, the arm reaches the dirt from that place without another metre of
// driving, and while DIG is open the dirt's marker counts the metres from the bucket.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "level/FirstRunTutorial.h"
#include "platform/core/Transform.h"
#include "platform/ui/ScreenMarker.h"
#include "platform/ui/TabGroup.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "support/GameplayLevel.h"
#include "support/MachineBot.h"

namespace {

using Step = FirstRunTutorial::Step;
constexpr const char* kBucket = "Machine/Backhoe/arrow0/Arrow1/Arrow2/Arrow3/arrow5/Arrow4/Bracket/Bucket/BucketTrigger";
constexpr int kDigPage = 1;

TEST(DigArrival, DigOpensOnlyWithTheDirtInTheArmsReachAndItsMarkerCountsFromTheBucket) {
    ewtest::GameplayLevel g(1);
    tv::UiSystem::install(g.s.rt());
    g.s.runSeconds(2.5);
    ewtest::MachineBot bot(g.s);
    auto& tabs = g.s.get<tv::TabGroup>("Canvas/HUD/GamePlay/Controls");
    auto& tutorial = g.s.get<FirstRunTutorial>("Canvas/Tutorial");
    tv::SceneObject& target = g.s.object("Levels/Level01/Target");
    ASSERT_NE(target.getComponent<tv::ScreenMarker>(), nullptr);
    tv::ScreenMarker& marker = *target.getComponent<tv::ScreenMarker>();

    // Straight at the marker from the start, stopping short of the mounds: they lie ahead,
    // where the digging arm cannot go.
    ASSERT_TRUE(bot.drive({g.ground(0, -6), g.ground(2.5f, -1.5f)}, false));
    bot.runUntil([] { return false; }, 2.5f);
    EXPECT_EQ(tabs.selected, 0) << "DIG opened with the dirt out of the arm's reach";
    EXPECT_EQ(tutorial.step(), Step::Drive);
    ASSERT_TRUE(marker.placement().visible);
    const glm::vec3 icon = target.transform().position() + marker.offset;
    EXPECT_NEAR(marker.placement().distance, glm::length(icon - bot.position()), 0.3f) << "driving: from the machine";

    // On past them and stop: they lie behind, within reach.
    ASSERT_TRUE(bot.drive({g.ground(1.2f, 1.8f), g.ground(4, 3), g.ground(9.5f, 3)}, false));
    bot.runUntil([] { return false; }, 2.5f);
    EXPECT_EQ(tabs.selected, kDigPage);
    EXPECT_EQ(tutorial.step(), Step::LowerBoom);
    const std::string prompt = g.s.get<tv::UiText>("Canvas/Tutorial/Panel/Text").text;
    for (const char* seen : {"brown mounds", "DIG HERE", "marker"})
        EXPECT_NE(prompt.find(seen), std::string::npos) << "names what the player sees: " << seen << " in " << prompt;

    // The arm at work: the marker now measures from the bucket, and follows it down.
    tv::SceneObject& bucket = g.s.object(kBucket);
    const glm::vec3 parkedAt = bot.position();
    bool dug = false;
    float closest = 1e9f;
    ASSERT_TRUE(bot.reach(g.at(4, 0.15f, 2), [&] {
        if (marker.placement().visible) {
            EXPECT_NEAR(marker.placement().distance, glm::length(target.transform().position() - bucket.transform().position()), 0.3f);
            closest = std::min(closest, marker.placement().distance);
        }
        return dug = bot.frozen();
    }));
    EXPECT_TRUE(dug) << "the arm dug from where DIG opened";
    EXPECT_LT(closest, 2.5f) << "the count fell as the bucket came to the dirt";
    const glm::vec3 d = bot.position() - parkedAt;
    EXPECT_LT(glm::length(glm::vec2(d.x, d.z)), 0.3f) << "no driving was needed to reach the dirt";
}

}  // namespace

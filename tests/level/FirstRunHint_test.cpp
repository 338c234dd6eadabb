// The first-run hint of the shipped gameplay scene: on the very first run it shows (picture
// and text) until the machine reaches its first target or the player opens a working set of
// controls; on later runs none of it shows.
#include "level/FirstRunHint.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "level/GameManager.h"
#include "platform/ui/UiImage.h"
#include "level/Preferences.h"
#include "support/Gameplay.h"
#include "support/HeadlessScene.h"
#include "support/MachineBot.h"

namespace {

constexpr const char* kHint = "Canvas/HUD/GamePlay/Task1";
constexpr const char* kHintText = "Canvas/HUD/GamePlay/Task1/Label";

// Whether the player has played before is told through the store: with playedBefore the id key and
// a saved spot are written, without it nothing is added here, and that is what makes the run a
// first one.
struct Gameplay {
    tvtest::HeadlessScene s;
    explicit Gameplay(bool playedBefore) {
        tvtest::startGameplay(s, {.seed = [playedBefore](tv::PrefsStore& p) {
                                      if (!playedBefore) return;
                                      p.setInt("id", 1);
                                      p.setFloat("px", -85.8f);
                                      p.setFloat("py", -7.42f);
                                      p.setFloat("pz", -32.33f);
                                  }});
    }

    // Activity is taken through the parents, so the label under Task1 counts as hidden as soon as
    // Task1 itself is switched off.
    bool shows(const char* path) { return s.object(path).activeInHierarchy(); }
};

TEST(FirstRunHint, ALaterRunShowsNoneOfIt) {
    Gameplay g(true);
    g.s.runSeconds(1);
    // Asks the image component and not the object, so the picture must be off even if Task1 stays
    // active.
    EXPECT_FALSE(g.s.get<tv::UiImage>(kHint).enabled());
    EXPECT_FALSE(g.shows(kHintText));
}

TEST(FirstRunHint, TheFirstRunShowsItUntilTheMachineReachesItsFirstTarget) {
    Gameplay g(false);
    ewtest::MachineBot bot(g.s, 1.0f / 30.0f);
    bot.runUntil([] { return false; }, 3);
    ASSERT_TRUE(g.s.get<tv::UiImage>(kHint).enabled());
    ASSERT_TRUE(g.shows(kHintText));

    const glm::vec3 target = g.s.object("Levels/Level01/Target").transform().position();
    const float radius = g.s.get<FirstRunHint>(kHint).reachRadius;
    // Measured over the ground, without height, and afresh at each call because the bot moves.
    auto groundDistance = [&] {
        const glm::vec3 d = target - bot.position();
        return glm::length(glm::vec2(d.x, d.z));
    };
    // Half way there it still shows.
    const glm::vec2 start{bot.position().x, bot.position().z};
    const glm::vec2 goal{target.x, target.z};
    ASSERT_TRUE(bot.drive({glm::mix(start, goal, 0.5f)}, false, 1.5f));
    // Guards the next check: were the halfway point already inside the radius, the hint would
    // rightly be gone there.
    ASSERT_GT(groundDistance(), radius);
    EXPECT_TRUE(g.shows(kHintText));
    // Stops a metre inside the radius, so that the result does not hang on the exact edge.
    ASSERT_TRUE(bot.drive({goal}, false, 1.5f, [&] { return groundDistance() < radius - 1; }));
    bot.runUntil([] { return false; }, 0.2f);
    EXPECT_FALSE(g.shows(kHint));
    EXPECT_FALSE(g.shows(kHintText));
}

TEST(FirstRunHint, OpeningDigFromAfarEndsItToo) {
    Gameplay g(false);
    g.s.runSeconds(3);
    ASSERT_TRUE(g.shows(kHintText));
    // The machine has not been driven here, so it is the tap that has to end the hint.
    ASSERT_TRUE(tv::UiSystem::of(g.s.rt())->tap(g.s.object("Canvas/HUD/GamePlay/Controls/Tabs/Dig")));
    g.s.runSeconds(0.5);
    EXPECT_FALSE(g.shows(kHint)) << "the player has found the work; the readout takes its place";
}

}  // namespace

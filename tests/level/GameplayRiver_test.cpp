// Level 11 of the shipped gameplay scene, as a new player meets it: a store with nothing in
// it but the chosen level, the machine driven with the keyboard's drive keys into the river,
// and the game-over panel's own Replay button tapped.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "level/GameManager.h"
#include "platform/core/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiSystem.h"
#include "level/Preferences.h"
#include "support/HeadlessScene.h"
#include "support/MachineBot.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

struct GameOverWatch {
    int shown = 0;
    bool was = false;
    void look(tvtest::HeadlessScene& s) {
        const bool now = s.object("Overlay/GameOver").activeInHierarchy();
        if (now && !was) ++shown;
        was = now;
    }
};

glm::vec2 groundOf(tvtest::HeadlessScene& s, const char* path) {
    const glm::vec3 p = s.object(path).transform().position();
    return {p.x, p.z};
}

TEST(GameplayRiver, DrivingInShowsGameOverOnceAndReplayStartsDry) {
    tvtest::HeadlessScene s;
    ASSERT_FALSE(s.prefs().hasKey("id"));
    Preferences::Instance().Level(11);  // what choosing level 11 writes
    tv::UiSystem::install(s.rt());
    s.load("content/scenes/Gameplay.json");
    s.frame();
    const glm::vec2 firstSpot = groundOf(s, "Machine");

    // The river runs along z at x = 10 of the level; the machine comes in from the east.
    const glm::vec3 river = s.object("Levels/Level11/Job/River").transform().position();
    GameOverWatch watch;
    ewtest::MachineBot bot(s, kDt);
    bot.onFrame = [&](const std::vector<int>&) { watch.look(s); };
    bot.runUntil([] { return false; }, 2.5f);  // the cover fades out
    const bool stopped = bot.drive({{river.x + 12, river.z + 4}, {river.x + 6, river.z}, {river.x, river.z}}, false,
                                   0.6f, [&] { return watch.shown > 0; }, 60);
    ASSERT_TRUE(stopped) << "the machine never reached the river";
    EXPECT_FALSE(s.object("Canvas/HUD/GamePlay").activeInHierarchy());
    bot.runUntil([] { return false; }, 3);  // standing in the water
    EXPECT_EQ(watch.shown, 1);
    EXPECT_TRUE(s.object("Overlay/GameOver").activeInHierarchy());

    // The keyboard still reaches the drive: with the failed panel up the machine stays put.
    const glm::vec2 failedAt = groundOf(s, "Machine");
    for (int key : {'s', 'w'}) {
        s.holdKey(key);
        s.runFrames(90, kDt);
        s.holdKey(key, false);
    }
    EXPECT_LT(glm::distance(groundOf(s, "Machine"), failedAt), 0.05f) << "driven behind the failed panel";

    auto& ui = *tv::UiSystem::of(s.rt());
    ASSERT_TRUE(ui.tap(s.object("Overlay/GameOver/Panel/Replay")));
    const auto loads = s.rt().scenes().loadCount();
    for (int i = 0; i < 900 && s.rt().scenes().loadCount() < loads + 2; ++i) s.frame(kDt);
    ASSERT_EQ(s.rt().scenes().activeSceneName(), "Gameplay");
    s.frame(kDt);  // its components start
    EXPECT_TRUE(s.object("Levels/Level11").activeSelf());
    watch = {};
    for (int i = 0; i < 150; ++i) {  // five seconds on the reloaded level
        s.frame(kDt);
        watch.look(s);
    }
    EXPECT_EQ(watch.shown, 0) << "the replay started in the water";
    EXPECT_FALSE(s.get<GameManager>("GameManager").isOver);
    EXPECT_LT(glm::distance(groundOf(s, "Machine"), firstSpot), 1.0f);
}

}  // namespace

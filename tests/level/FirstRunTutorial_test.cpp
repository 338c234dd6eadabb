// The guided first run of level 1 in the shipped gameplay scene: a bot that only holds keys and
// taps buttons plays the level to its first dump while the prompts follow it step by step; a
// second run, a scripted run, SKIP and other levels show none of it, and the job itself is the
// same with or without it.
#include "level/FirstRunTutorial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/GameManager.h"
#include "machine/LoadCue.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "support/GameplayLevel.h"
#include "support/MachineBot.h"

namespace {

using ewtest::GameplayLevel;
using ewtest::MachineBot;
using Step = FirstRunTutorial::Step;

constexpr const char* kTutorial = "Canvas/Tutorial";
constexpr const char* kDigTab = "Canvas/HUD/GamePlay/Controls/Tabs/Dig";

struct PlayRun {
    GameplayLevel g;
    explicit PlayRun(int level = 1, const std::function<void(tv::PrefsStore&)>& before = {}) : g(level, before) {
        tv::UiSystem::install(g.s.rt());
        g.s.runSeconds(8);  // past the start cover and the briefing that opens by itself (2 s to 7 s)
    }
    FirstRunTutorial& tutorial() { return g.s.get<FirstRunTutorial>(kTutorial); }
    bool shows() { return g.s.object("Canvas/Tutorial/Panel").activeInHierarchy(); }
    std::string prompt() { return g.s.get<tv::UiText>("Canvas/Tutorial/Panel/Text").text; }
    float bar() { return g.s.get<GameManager>("GameManager").FillBar->fillAmount; }
};

// The arrow stands just above the button its prompt names.
void expectArrowOn(PlayRun& r, const std::string& button) {
    ASSERT_TRUE(r.g.s.object("Canvas/Tutorial/Arrow").activeInHierarchy()) << button;
    auto& ui = *tv::UiSystem::of(r.g.s.rt());
    ui.layout();
    const glm::vec2 pointer = r.g.s.get<tv::UiRect>("Canvas/Tutorial/Arrow").screenPoint({0.5f, 0.5f});
    const glm::vec2 top = r.g.s.get<tv::UiRect>(button).screenPoint({0.5f, 1});
    EXPECT_NEAR(pointer.x, top.x, 2.0f) << button;
    EXPECT_GT(pointer.y, top.y + 20) << button;  // clear of the button, tip down to it
    EXPECT_LT(pointer.y, top.y + 60) << button;
}

TEST(FirstRunTutorial, AScriptedFirstRunOfLevelOneIsLedToItsFirstDumpAndThenItIsGone) {
    PlayRun r;
    MachineBot bot(r.g.s);
    ASSERT_TRUE(r.tutorial().running());
    EXPECT_EQ(r.tutorial().step(), Step::Drive);
    EXPECT_TRUE(r.shows());
    EXPECT_NE(r.prompt().find("(W)"), std::string::npos) << "names its key";
    expectArrowOn(r, "Canvas/HUD/GamePlay/Controls/Pedals/Accelerate");

    // Into the site and onto the line of the spots and the heap (as the level's own bot).
    GameplayLevel& g = r.g;
    const glm::vec2 digPose = g.ground(9.5f, 3);
    ASSERT_TRUE(bot.drive({g.ground(0, -6), g.ground(0, -1.5f), g.ground(1.2f, 1.8f), g.ground(4, 3), digPose}, false));
    // Stopped with the dirt behind, in the arm's reach: arrived.
    ASSERT_TRUE(bot.runUntil([&] { return r.tutorial().step() != Step::Drive; }, 3));
    g.s.runFrames(2);  // the step moves on, then the arrow to its prompt's button
    // The prompt asks for DIG, unless the game has opened it for the player already.
    if (r.tutorial().step() == Step::OpenDig) {
        EXPECT_NE(r.prompt().find("DIG"), std::string::npos);
        expectArrowOn(r, kDigTab);
        ASSERT_TRUE(tv::UiSystem::of(g.s.rt())->tap(g.s.object(kDigTab)));
        g.s.runFrames(2);  // the step moves on, then the arrow to the next prompt's button
    }
    EXPECT_EQ(r.tutorial().step(), Step::LowerBoom);
    EXPECT_NE(r.prompt().find("BOOM DOWN (G)"), std::string::npos);
    expectArrowOn(r, "Canvas/HUD/GamePlay/Controls/Dig/BoomDown");

    // The bucket down to the spot: the dig takes the load.
    std::vector<Step> seen;
    ASSERT_TRUE(bot.reach(g.at(4, 0.15f, 2), [&] {
        if (seen.empty() || seen.back() != r.tutorial().step()) seen.push_back(r.tutorial().step());
        return bot.frozen();
    }));
    ASSERT_TRUE(bot.runUntil([&] { return !bot.frozen(); }, 10));
    EXPECT_NE(std::find(seen.begin(), seen.end(), Step::LowerBoom), seen.end());
    EXPECT_EQ(r.tutorial().step(), Step::Swing) << "loaded: the next prompt says where to take it";
    EXPECT_NE(r.prompt().find("Loaded"), std::string::npos);
    EXPECT_TRUE(g.s.get<LoadCue>("Site/BucketAim").carrying()) << "moved on with the LOADED cue";

    bot.runUntil([] { return false; }, 1.6f);
    ASSERT_TRUE(bot.centreSwing());
    ASSERT_TRUE(bot.drive({g.ground(-0.5f, 3)}, true, 0.6f, [&] { return bot.frozen(); }));
    EXPECT_EQ(r.tutorial().step() >= Step::Dump, true) << "over the pad";
    ASSERT_TRUE(bot.runUntil([&] { return !bot.frozen(); }, 10));
    bot.runUntil([] { return false; }, 1.2f);
    EXPECT_NEAR(r.bar(), 1 / 3.0f, 1e-3);
    EXPECT_EQ(r.tutorial().step(), Step::Done);
    // A word of praise, then what is left: two more loads and the bar that counts them.
    EXPECT_NE(r.prompt().find("Well done"), std::string::npos) << r.prompt();
    EXPECT_NE(r.prompt().find("Two more loads"), std::string::npos) << r.prompt();
    EXPECT_NE(r.prompt().find("bar"), std::string::npos) << r.prompt();
    EXPECT_TRUE(r.shows());
    g.s.runSeconds(5);
    EXPECT_TRUE(r.shows()) << "stays long enough to be read after the dump's own cue";

    // The last word stays a moment, then the tutorial is done for good.
    g.s.runSeconds(r.tutorial().doneSeconds - 5 + 0.5);
    EXPECT_FALSE(r.shows());
    EXPECT_FALSE(r.tutorial().running());
    EXPECT_EQ(tv::PlayerPrefs::getInt(FirstRunTutorial::kDoneKey, 0), 1);
}

// A prompt over the briefing card hid its heading, WATCH and X: it waits while an open card or
// page shares its place (the briefing opening by itself, opened again, the help page) and
// comes back the moment it closes.
TEST(FirstRunTutorial, ThePromptWaitsUnderAnOpenPanelAndComesBackWhenItCloses) {
    GameplayLevel g(1);
    auto& ui = tv::UiSystem::install(g.s.rt());
    auto tap = [&](const char* path) {
        const bool on = ui.tap(g.s.object(path));
        g.s.runSeconds(0.3);  // a card slides in or out in 0.1 s
        return on;
    };
    auto shows = [&] { return g.s.object("Canvas/Tutorial/Panel").activeInHierarchy(); };
    g.s.runSeconds(3);
    ASSERT_TRUE(g.s.get<FirstRunTutorial>(kTutorial).running());
    ASSERT_TRUE(g.s.get<tv::UiPanel>("Canvas/HUD/GamePlay/Briefing").isOpen()) << "the briefing opens by itself at 2 s";
    EXPECT_FALSE(shows()) << "the prompt covers the open briefing";
    g.s.runSeconds(4.5);
    EXPECT_TRUE(shows()) << "the briefing went by itself: the prompt is back";

    ASSERT_TRUE(tap("Canvas/HUD/GamePlay/BriefingButton"));
    EXPECT_FALSE(shows()) << "opened again";
    ASSERT_TRUE(tap("Canvas/HUD/GamePlay/Briefing/Close"));
    EXPECT_TRUE(shows()) << "closed with X";

    ASSERT_TRUE(tap("Canvas/HUD/GamePlay/HelpButton"));
    EXPECT_FALSE(shows()) << "under the help page";
    ASSERT_TRUE(tap("Overlay/Help/Panel/Close"));
    EXPECT_TRUE(shows());
}

TEST(FirstRunTutorial, NoneOfItShowsOnASecondRunAScriptedRunOrAnotherLevel) {
    const auto seen = [](tv::PrefsStore& p) { p.setInt(FirstRunTutorial::kDoneKey, 1); };
    PlayRun second(1, seen);
    EXPECT_FALSE(second.tutorial().running());
    EXPECT_FALSE(second.shows());

    PlayRun levelTwo(2);
    EXPECT_FALSE(levelTwo.tutorial().running());
    EXPECT_FALSE(levelTwo.shows());

    const auto finished = [](tv::PrefsStore& p) { p.setInt("Level1", 1); };
    PlayRun replayOfFinished(1, finished);
    EXPECT_FALSE(replayOfFinished.tutorial().running());
}

TEST(FirstRunTutorial, AReplayOrFixedFrameTimeRunShowsNothingAndStoresNothing) {
    GameplayLevel g(1, [](tv::PrefsStore&) {});
    // The app marks --replay and --fixed-dt runs as scripted before the scene's components start;
    // reload so they start under it.
    g.s.rt().setScripted(true);
    g.s.load("content/scenes/Gameplay.json");
    g.s.runSeconds(3);
    auto& t = g.s.get<FirstRunTutorial>(kTutorial);
    EXPECT_FALSE(t.running());
    EXPECT_FALSE(g.s.object("Canvas/Tutorial/Panel").activeInHierarchy());
    EXPECT_FALSE(g.s.prefs().hasKey(FirstRunTutorial::kDoneKey));
}

TEST(FirstRunTutorial, SkipEndsItAtOnceAndForGood) {
    PlayRun r;
    ASSERT_TRUE(r.tutorial().running());
    ASSERT_TRUE(tv::UiSystem::of(r.g.s.rt())->tap(r.g.s.object("Canvas/Tutorial/Panel/Skip")));
    r.g.s.frame();
    EXPECT_FALSE(r.shows());
    EXPECT_FALSE(r.tutorial().running());
    EXPECT_EQ(tv::PlayerPrefs::getInt(FirstRunTutorial::kDoneKey, 0), 1);
}

}  // namespace

// The real gameplay scene, headless: level activation, completion and the way to the next
// level through the UI's click path and the loading scene.
#include <gtest/gtest.h>

#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/MarkerLayer.h"
#include "platform/ui/SnapScrollView.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "level/Preferences.h"
#include "support/Gameplay.h"
#include "support/HeadlessScene.h"

namespace {


struct GameplayRun {
    tvtest::HeadlessScene s;
    explicit GameplayRun(int level) { tvtest::startGameplay(s, {.level = level, .unlocked = level}); }

    bool levelActive(int n) {
        // Level roots are numbered with two digits: 3 gives Levels/Level03 and 13 gives
        // Levels/Level13. activeSelf reads the root's own switch, whatever its parents do.
        return s.object(std::string("Levels/Level") + (n < 10 ? "0" : "") + std::to_string(n)).activeSelf();
    }
    int activeLevels() {
        int count = 0;
        // Each active root adds 1, so a total of 1 together with levelActive(n) shows that level n
        // is on and the other twelve are off.
        for (int n = 1; n <= 13; ++n) count += levelActive(n);
        return count;
    }
};

TEST(GameplayScene, LoadsWithOnlyTheCurrentLevelActive) {
    GameplayRun run(3);
    EXPECT_TRUE(run.levelActive(3));
    EXPECT_EQ(run.activeLevels(), 1);
    EXPECT_EQ(run.s.get<LevelManager>("LevelManager").Levels.size(), 13u);
}

TEST(GameplayScene, NextThroughTheUiStartsTheFollowingLevelAfterTheLoadingScene) {
    GameplayRun run(3);
    run.s.runSeconds(2.5);  // the cover has faded out
    // Completion is called directly instead of being earned by play; the tap on Next comes one
    // frame later.
    run.s.get<GameManager>("GameManager").LevelComplete();
    run.s.frame();
    auto& ui = *tv::UiSystem::of(run.s.rt());
    ASSERT_TRUE(ui.tap(run.s.object("Overlay/LevelComplete/Panel/Next")));
    // The record moves from 3 to 4 during the tap itself, while the scene change shows only after
    // the next frame.
    EXPECT_EQ(Preferences::Instance().Level(), 4);
    run.s.frame();
    ASSERT_EQ(run.s.rt().scenes().activeSceneName(), "LoadingScene");
    // The limit of 600 frames turns a load that never finishes into a failed assert instead of a
    // hang.
    for (int i = 0; i < 600 && run.s.rt().scenes().activeSceneName() != "Gameplay"; ++i) run.s.frame();
    ASSERT_EQ(run.s.rt().scenes().activeSceneName(), "Gameplay");
    run.s.frame();
    EXPECT_TRUE(run.levelActive(4));
    EXPECT_EQ(run.activeLevels(), 1);
    // The completion key has no leading zero, unlike the scene root: Level3 beside Levels/Level03.
    EXPECT_EQ(run.s.prefs().getInt("Level3"), 1);
}

TEST(GameplayScene, TheJobButtonShowsThisLevelsBriefing) {
    GameplayRun run(5);
    // The briefing opens by itself once the cover has gone (2 s) and closes 5 s later.
    run.s.runSeconds(7.5);
    // The closed position is checked first, so that the move to 105 below is the button's doing
    // and not the automatic opening still showing.
    ASSERT_FLOAT_EQ(run.s.get<tv::UiRect>("Canvas/HUD/GamePlay/Briefing").anchoredPosition.y, 1537.0f);
    auto& ui = *tv::UiSystem::of(run.s.rt());
    ASSERT_TRUE(ui.tap(run.s.object("Canvas/HUD/GamePlay/BriefingButton")));
    run.s.runSeconds(0.3);
    EXPECT_FLOAT_EQ(run.s.get<tv::UiRect>("Canvas/HUD/GamePlay/Briefing").anchoredPosition.y, 105.0f);
    EXPECT_EQ(run.s.get<tv::UiImage>("Canvas/HUD/GamePlay/Briefing").picture.path, "ui/briefing/level05.png");
}

// The entry under the middle of the picker is the current level's, for every level.
class LevelPanelEntry : public ::testing::TestWithParam<int> {};

// Asks the UI what a finger in the middle of the scroll area would touch, rather than trusting the
// page number the scroll view reports.
TEST_P(LevelPanelEntry, OpensWithTheCurrentLevelsEntryInTheMiddle) {
    const int level = GetParam();
    GameplayRun run(level);
    run.s.runSeconds(2.5);
    auto& ui = *tv::UiSystem::of(run.s.rt());
    ASSERT_TRUE(ui.tap(run.s.object("Canvas/HUD/GamePlay/LevelsButton")));
    run.s.runSeconds(0.5);
    tv::SceneObject* hit = ui.hitTest(ui.windowPointOf(run.s.object("Overlay/LevelSelection/Scroll")));
    ASSERT_NE(hit, nullptr);
    const std::string entry = std::string("Overlay/LevelSelection/Scroll/Content/Entry") + (level < 10 ? "0" : "") +
                              std::to_string(level);
    // The hit may be the entry or something inside it, so only the start of the path is compared:
    // rfind with position 0 matches nowhere else. The two-digit number keeps level 1 (Entry01)
    // from matching Entry13.
    EXPECT_TRUE(hit->path().rfind(entry, 0) == 0) << "level " << level << ": the middle shows " << hit->path();
}

// Includes both ends of the list, 1 and 13, where an entry has neighbours on one side only.
INSTANTIATE_TEST_SUITE_P(Levels, LevelPanelEntry, ::testing::Values(1, 5, 7, 13));

TEST(GameplayScene, LevelPanelOpensOnTheCurrentLevelsPage) {
    GameplayRun run(5);
    run.s.runSeconds(2.5);  // the cover has faded out and takes no more taps
    auto& ui = *tv::UiSystem::of(run.s.rt());
    ASSERT_TRUE(ui.tap(run.s.object("Canvas/HUD/GamePlay/LevelsButton")));
    run.s.runSeconds(0.3);
    EXPECT_FLOAT_EQ(run.s.get<tv::UiRect>("Overlay/LevelSelection").anchoredPosition.y, 0.0f);
    EXPECT_EQ(run.s.get<tv::SnapScrollView>("Overlay/LevelSelection/Scroll").currentPage(), 4);
    EXPECT_TRUE(run.s.object("Overlay/LevelSelection/Scroll/Content/Entry05/Highlight").activeSelf());
    // Choosing level 6 in the panel and playing it goes through the loading scene to level 6.
    ASSERT_TRUE(ui.tap(run.s.object("Overlay/LevelSelection/Down")));
    run.s.runSeconds(0.5);  // page 5: level 6; the entries around it are on screen
    ASSERT_TRUE(ui.tap(run.s.object("Overlay/LevelSelection/Scroll/Content/Entry06")));
    EXPECT_EQ(Preferences::Instance().Level(), 6);
    EXPECT_TRUE(run.s.object("Overlay/LevelSelection/Scroll/Content/Entry06/Highlight").activeSelf());
    EXPECT_FALSE(run.s.object("Overlay/LevelSelection/Scroll/Content/Entry05/Highlight").activeSelf());
    const auto loads = run.s.rt().scenes().loadCount();
    ASSERT_TRUE(ui.tap(run.s.object("Overlay/LevelSelection/Select")));
    for (int i = 0; i < 600 && run.s.rt().scenes().loadCount() < loads + 2; ++i) run.s.frame();
    run.s.frame();
    EXPECT_TRUE(run.levelActive(6));
}

}  // namespace

namespace {

// On a first run the markers went with BACK from the in-game picker until a pause and resume:
// closing the picker gives back the markers it took away.
TEST(GameplayScene, BackFromTheLevelPickerBringsTheMarkersBackOnAFirstRunToo) {
    tvtest::HeadlessScene s;
    s.load("content/scenes/Gameplay.json");  // an empty store: the very first run
    auto& ui = tv::UiSystem::install(s.rt());
    s.runSeconds(8);
    auto& layer = s.get<tv::MarkerLayer>("Canvas/Markers");
    ASSERT_TRUE(layer.isDrawing()) << "the markers come on after the start cover";
    ASSERT_TRUE(ui.tap(s.object("Canvas/HUD/GamePlay/LevelsButton")));
    s.runSeconds(0.5);
    EXPECT_FALSE(layer.isDrawing()) << "none over the picker";
    ASSERT_TRUE(ui.tap(s.object("Overlay/LevelSelection/Close")));
    s.runSeconds(0.5);
    EXPECT_TRUE(layer.isDrawing()) << "BACK left the player without markers";
}

}  // namespace

// The main menu of "MainMenu", pressed through the UI's click path.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/ServiceConfig.h"
#include "shell/MainMenuUI.h"
#include "level/Preferences.h"
#include "support/ShellWorld.h"

namespace {

using shelltest::ShellWorld;

// One step of the walk through the menu: after a tap on button, shown must be active and hidden
// inactive.
struct MenuStep {
    const char* button;
    const char* shown;
    const char* hidden;
};

// The steps run in order in one menu: one leaves the main menu and the next returns to it, so the
// following button can be tapped. Reordering them would tap buttons on hidden panels.
TEST(MainMenuUI, EachPanelButtonShowsAndHidesItsPanels) {
    ShellWorld w("menu-panels");
    w.start("MainMenu");
    w.s().frame();
    const MenuStep steps[] = {
        {"Canvas/MainMenu/Help", "Canvas/Help", "Canvas/MainMenu"},
        {"Canvas/Help/Card/Back", "Canvas/MainMenu", "Canvas/Help"},
        {"Canvas/MainMenu/Rate", "Canvas/Rate", "Canvas/MainMenu"},
        {"Canvas/Rate/Card/Later", "Canvas/MainMenu", "Canvas/Rate"},
        {"Canvas/MainMenu/Levels", "Canvas/LevelSelection", "Canvas/MainMenu"},
        {"Canvas/LevelSelection/Back", "Canvas/MainMenu", "Canvas/LevelSelection"},
        {"Canvas/MainMenu/Exit", "Canvas/ExitPanel", "Canvas/MainMenu"},
        {"Canvas/ExitPanel/Card/No", "Canvas/MainMenu", "Canvas/ExitPanel"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(w.tap(step.button)) << step.button;
        w.s().frame();
        EXPECT_TRUE(w.active(step.shown)) << step.button;
        EXPECT_FALSE(w.active(step.hidden)) << step.button;
    }
    // Every button played the click first.
    auto& menu = w.s().get<MainMenuUI>("MenuController");
    // Stops the test if the source is unset, as the next line dereferences it.
    ASSERT_TRUE(menu.srcBtnClick);
    EXPECT_EQ(menu.srcBtnClick->clip.path, "sounds/click.wav");
    EXPECT_EQ(MainMenuUI::instance.get(), &menu);
    // No frame runs between the two taps, so Exit has to show its panel during the tap itself.
    ASSERT_TRUE(w.tap("Canvas/MainMenu/Exit"));
    ASSERT_TRUE(w.tap("Canvas/ExitPanel/Card/Yes"));
    w.s().frame();
    EXPECT_TRUE(w.rt().quitRequested());
}

// The launcher keeps the commands it was given, so their order shows which button opened what:
// MoreGames the publisher's page, RateNow the game's. The expected addresses come from the config,
// so changing them there does not break the test.
TEST(MainMenuUI, StorePagesOpenTheAddressesOfTheConfig) {
    ShellWorld w("menu-stores");
    w.start("MainMenu");
    w.s().frame();
    ASSERT_TRUE(w.tap("Canvas/MainMenu/MoreGames"));
    ASSERT_TRUE(w.tap("Canvas/MainMenu/Rate"));
    ASSERT_TRUE(w.tap("Canvas/Rate/Card/RateNow"));
    ASSERT_EQ(w.launcher.started.size(), 2u);
    EXPECT_EQ(w.launcher.started[0], (std::vector<std::string>{"xdg-open", w.config().publisherStoreUrl}));
    EXPECT_EQ(w.launcher.started[1], (std::vector<std::string>{"xdg-open", w.config().gameStoreUrl}));
    w.s().frame();
    EXPECT_TRUE(w.active("Canvas/MainMenu"));
    EXPECT_FALSE(w.active("Canvas/Rate"));
}

// The stopped state is put in place after start but before the first frame, so it is that frame
// which must undo it.
TEST(MainMenuUI, StartingUndoesAPausedLevel) {
    ShellWorld w("menu-start");
    w.start("MainMenu");
    // The main-menu button of a paused level leaves time stopped and the sound paused.
    w.rt().time().setTimeScale(0);
    w.rt().get<tv::AudioSystem>()->setPaused(true);
    w.s().frame();
    EXPECT_FLOAT_EQ(w.rt().time().timeScale(), 1.0f);
    EXPECT_FALSE(w.rt().get<tv::AudioSystem>()->paused());
}

// Level 13 lies past the stored unlock of 12, and Play must neither refuse it nor lower it to 12.
// The scene, Preferences and the store are each checked, as a clamp could show in one of them
// alone.
TEST(MainMenuUI, PlayStartsTheStoredLevelThirteenWithoutChangingIt) {
    ShellWorld w("menu-play");
    w.seed = [](tv::PrefsStore& p) {
        p.setInt("level", 13);
        p.setInt("levelUnlock", 12);
    };
    w.start("MainMenu");
    w.s().frame();
    ASSERT_TRUE(w.tap("Canvas/MainMenu/Play"));
    w.s().frame();
    EXPECT_EQ(w.activeScene(), "LoadingScene");
    ASSERT_TRUE(w.runUntil("Gameplay", 6));
    w.s().frame();
    EXPECT_TRUE(w.s().object("Levels/Level13").activeSelf());
    EXPECT_FALSE(w.s().object("Levels/Level12").activeSelf());
    EXPECT_EQ(Preferences::Instance().Level(), 13);
    EXPECT_EQ(w.store().getInt("level"), 13);
}

}  // namespace

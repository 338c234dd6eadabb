// The whole chain from an empty data folder, as a new player meets it: the privacy notice,
// the splash, the main menu, the level selection and the loading screen into level 1, every
// button pressed through the UI's click path.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "level/Preferences.h"
#include "support/ShellWorld.h"

namespace {

TEST(ShellChain, ANewPlayerGetsFromTheNoticeToLevelOneThroughTheButtons) {
    shelltest::ShellWorld w("chain");
    w.start();  // what `tarvolin` starts with: the build list's first scene
    w.s().frame();
    ASSERT_EQ(w.activeScene(), "PrivacyConsent");
    ASSERT_TRUE(w.tap("Canvas/Notice/Card/ContinueButton"));
    w.s().frame();
    ASSERT_EQ(w.activeScene(), "Splash");
    const double splashAt = w.rt().time().time();
    ASSERT_TRUE(w.runUntil("MainMenu", 4));
    EXPECT_NEAR(w.rt().time().time() - splashAt, 3.0, 0.05);
    w.s().frame();
    ASSERT_TRUE(w.tap("Canvas/MainMenu/Levels"));
    w.s().frame();
    ASSERT_TRUE(w.tap("Canvas/LevelSelection/Grid/Level01"));
    w.s().frame();
    ASSERT_EQ(w.activeScene(), "LoadingScene");
    const double loadingAt = w.rt().time().time();
    ASSERT_TRUE(w.runUntil("Gameplay", 6));
    EXPECT_GE(w.rt().time().time() - loadingAt, 5.2 - 0.02);
    w.s().frame();
    EXPECT_TRUE(w.s().object("Levels/Level01").activeSelf());
    int activeLevels = 0;
    for (auto* level : w.s().object("Levels").children()) activeLevels += level->activeSelf();
    EXPECT_EQ(activeLevels, 1);
    EXPECT_EQ(Preferences::Instance().Level(), 1);
    // The run's managers came along from the first scene.
    EXPECT_NE(w.rt().scene().find("GameServices"), nullptr);
}

}  // namespace

// The main menu's level selection: locks beyond the unlocked level, and the chosen level
// on disk before "LoadingScene" is asked for.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "shell/LevelSelection.h"
#include "level/Preferences.h"
#include "support/ShellWorld.h"
#include "support/HeadlessScene.h"

namespace {

using shelltest::ShellWorld;

// Pads the number to two digits, so 4 gives ".../Level04" and 12 gives ".../Level12".
std::string levelButton(int n) {
    return std::string("Canvas/LevelSelection/Grid/Level") + (n < 10 ? "0" : "") + std::to_string(n);
}

class LevelLocks : public ::testing::TestWithParam<int> {};

TEST_P(LevelLocks, OnlyUnlockedLevelsAreUsableAndTheRestShowTheirLock) {
    const int unlocked = GetParam();
    ShellWorld w("locks");
    // Set before start, so the unlock record is already there when the menu scene comes up.
    w.seed = [unlocked](tv::PrefsStore& p) { p.setInt("levelUnlock", unlocked); };
    w.start("MainMenu");
    w.s().frame();
    ASSERT_TRUE(w.tap("Canvas/MainMenu/Levels"));
    w.s().frame();
    // The last unlocked level and the one after it are the edge: with 3 unlocked, Level03 is open
    // and Level04 locked; with 12, only Level13 keeps its lock.
    for (int n = 1; n <= 13; ++n) {
        const bool open = n <= unlocked;
        EXPECT_EQ(w.s().get<tv::UiButton>(levelButton(n)).interactable, open) << "level " << n;
        EXPECT_EQ(w.s().object(levelButton(n) + "/lock").activeSelf(), !open) << "level " << n;
    }
}

// 1 is the lowest case, where everything past the first level is locked; 12 leaves a single locked
// button at the end of the grid.
INSTANTIATE_TEST_SUITE_P(Unlocked, LevelLocks, ::testing::Values(1, 3, 12));

TEST(LevelSelection, ALockedButtonCannotBeTapped) {
    ShellWorld w("locked-tap");
    w.seed = [](tv::PrefsStore& p) { p.setInt("levelUnlock", 3); };
    w.start("MainMenu");
    w.s().frame();
    ASSERT_TRUE(w.tap("Canvas/MainMenu/Levels"));
    w.s().frame();
    // Counted once the menu is up, so the comparison below sees only a load that the tap caused.
    const auto loads = w.rt().scenes().loadCount();
    EXPECT_TRUE(w.tap(levelButton(4)));  // it is on screen, and takes the tap
    EXPECT_EQ(w.s().get<tv::UiButton>(levelButton(4)).clickCount(), 0);
    // A load asked for by a tap happens at a frame's end, so checking straight after the tap would
    // miss one.
    w.s().runSeconds(0.5);
    EXPECT_EQ(w.rt().scenes().loadCount(), loads);
    // The seed writes only "levelUnlock", so 1 is the level in force without a choice; a tap that
    // got through would have made it 4.
    EXPECT_EQ(Preferences::Instance().Level(), 1);
    EXPECT_FALSE(w.active("Canvas/PleaseWait"));
    EXPECT_FALSE(tv::BusyIndicator::shown());
}

TEST(LevelSelection, ALevelButtonWritesTheLevelToDiskBeforeTheLoadingSceneAndARestartPlaysIt) {
    ShellWorld w("level-two");
    w.seed = [](tv::PrefsStore& p) { p.setInt("levelUnlock", 5); };
    w.start("MainMenu");
    w.s().frame();
    EXPECT_FALSE(w.active("Canvas/PleaseWait"));
    ASSERT_TRUE(w.tap("Canvas/MainMenu/Levels"));
    w.s().frame();
    ASSERT_TRUE(w.tap(levelButton(2)));
    // Still in the menu: the load happens at the frame's end, after the record is on disk.
    EXPECT_EQ(w.activeScene(), "MainMenu");
    // Opens the file as a second store, so the value read is what a new run would find, not what
    // the running game holds in memory. This has to come before the next frame, which switches the
    // scene.
    EXPECT_EQ(tv::PrefsStore::open(w.dataDir() + "/prefs.db")->getInt("level"), 2);
    EXPECT_TRUE(w.active("Canvas/PleaseWait"));
    EXPECT_TRUE(tv::BusyIndicator::shown());
    w.s().frame();
    EXPECT_EQ(w.activeScene(), "LoadingScene");
    // The program ends during loading; after the restart the menu's play starts level 2.
    w.restart("MainMenu");
    w.s().frame();
    ASSERT_TRUE(w.tap("Canvas/MainMenu/Play"));
    // The loading screen holds for about 5.2 s, so 6.5 s leaves some slack without hiding a stuck
    // load.
    ASSERT_TRUE(w.runUntil("Gameplay", 6.5));
    w.s().frame();
    EXPECT_TRUE(w.s().object("Levels/Level02").activeSelf());
}

// Lock pictures per level, and a level selection set up wrong: logged, never a crash.
TEST(LevelSelection, PicksEachLevelsLockPictureAndLogsASetupThatLacksOne) {
    tvtest::HeadlessScene s;
    // Drops earlier log lines, so the contains checks below can match only what this setup logs.
    tv::Log::clear();
    // Four levels with two separate gaps: L3 has no lock child, and L4 has one but the list ends
    // at three pictures.
    s.loadJson(R"({"objects": [
      {"name": "Select", "components": [{"type": "LevelSelection", "multipleLocks": true,
        "levels": ["Canvas/L1", "Canvas/L2", "Canvas/L3", "Canvas/L4"],
        "multipleLockSprite": ["ui/lock1.png", "ui/lock2.png", "ui/lock3.png"]}]},
      {"name": "Canvas", "canvas": {}, "children": [
        {"name": "L1", "image": {}, "button": {}, "children": [{"name": "lock", "image": {}}]},
        {"name": "L2", "image": {}, "button": {}, "children": [{"name": "lock", "image": {}}]},
        {"name": "L3", "image": {}, "button": {}},
        {"name": "L4", "image": {}, "button": {}, "children": [{"name": "lock", "image": {}}]}]}]})");
    s.frame();
    EXPECT_TRUE(s.get<tv::UiButton>("Canvas/L1").interactable);
    EXPECT_FALSE(s.object("Canvas/L1/lock").activeSelf());
    // Pictures go by position: level 2 takes the second entry.
    EXPECT_EQ(s.get<tv::UiImage>("Canvas/L2/lock").picture.path, "ui/lock2.png");
    // A missing lock picture must not leave the level open: the button is still disabled.
    EXPECT_FALSE(s.get<tv::UiButton>("Canvas/L3").interactable);
    EXPECT_TRUE(tv::Log::contains("Canvas/L3 has no \"lock\" child"));
    EXPECT_FALSE(s.get<tv::UiButton>("Canvas/L4").interactable);
    EXPECT_EQ(s.get<tv::UiImage>("Canvas/L4/lock").picture.path, "");
    EXPECT_TRUE(tv::Log::contains("multipleLockSprite has no picture for level 4"));
}

}  // namespace

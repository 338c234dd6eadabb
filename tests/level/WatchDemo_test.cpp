// "Watch how" in the shipped game: WATCH on the briefing plays the level's demo from the
// level's start under a DEMO banner, at the demo's own frame times (as the app's loop asks),
// and it wins the level on screen; the player's record is untouched, and a touch ends the
// demo and gives the player the level's start back.
#include <gtest/gtest.h>

#include <string>

#include "level/DemoPlayback.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiSystem.h"
#include "level/Preferences.h"
#include "support/ShellWorld.h"

namespace {

TEST(WatchDemo, PlaysTheLevelsDemoToItsWinThenATouchGivesThePlayerTheLevelBack) {
    shelltest::ShellWorld w("watch");
    w.seed = [](tv::PrefsStore& p) {
        p.setInt("level", 3);
        p.setInt("levelUnlock", 5);
        p.setInt("Level1", 1);
        p.setInt("Level2", 1);
    };
    w.start("Gameplay");
    w.s().runSeconds(2.5);
    EXPECT_FALSE(w.active("Overlay/Demo/Banner"));
    ASSERT_TRUE(w.tap("Canvas/HUD/GamePlay/BriefingButton"));
    w.s().runSeconds(0.3);
    ASSERT_TRUE(w.tap("Canvas/HUD/GamePlay/Briefing/Watch"));
    w.s().frame();  // the level's start loads
    DemoPlayback* demo = DemoPlayback::of(w.rt());
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(demo->playing());
    ASSERT_NE(tv::PlayerPrefs::store(), &w.store()) << "the demo plays on a store of its own";

    bool won = false, bannerAll = true;
    for (int i = 0; i < 20000 && demo->playing() && !won; ++i) {
        w.s().frame(demo->frameTime().value_or(1.0f / 60));
        bannerAll &= w.active("Overlay/Demo/Banner") || !demo->playing();
        won = tv::PlayerPrefs::getInt("Level3") == 1;
    }
    EXPECT_TRUE(won) << "the demo wins level 3 in the running game";
    EXPECT_TRUE(demo->playing()) << "still playing at the win";
    EXPECT_EQ(w.store().getInt("Level3", 0), 0) << "at the win";
    EXPECT_TRUE(bannerAll) << "DEMO shows all along";
    for (int i = 0; i < 60; ++i) w.s().frame(demo->frameTime().value_or(1.0f / 60));
    EXPECT_TRUE(demo->playing()) << "it lingers on the finished level";
    EXPECT_TRUE(w.active("Overlay/LevelComplete"));
    EXPECT_EQ(w.store().getInt("Level3", 0), 0) << "what the demo won is not the player's";
    EXPECT_EQ(w.store().getInt("levelUnlock", 0), 5);

    // A touch anywhere: the demo ends and, through the loading screen, the level starts
    // again, the player's own.
    w.ui().inject({tv::PointerPhase::Down, 0, 640, 360, 0});
    w.s().frame();
    w.ui().inject({tv::PointerPhase::Up, 0, 640, 360, 0});
    EXPECT_FALSE(demo->playing());
    ASSERT_TRUE(w.runUntil("LoadingScene", 1));
    EXPECT_FALSE(demo->busy());
    EXPECT_EQ(tv::PlayerPrefs::store(), &w.store());
    ASSERT_TRUE(w.runUntil("Gameplay", 10));
    w.s().runSeconds(0.5);
    EXPECT_FALSE(w.active("Overlay/Demo/Banner"));
    EXPECT_FALSE(w.active("Overlay/LevelComplete"));
    EXPECT_EQ(tv::PlayerPrefs::store(), &w.store());
    EXPECT_EQ(Preferences::Instance().Level(), 3);
    EXPECT_EQ(Preferences::Instance().LevelUnlock(), 5);
    EXPECT_TRUE(w.active("Canvas/HUD/GamePlay/Briefing/Watch"));
}

}  // namespace

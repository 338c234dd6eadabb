// "Watch how" in the shipped game: WATCH on the briefing plays the level's demo from the
// level's start under a DEMO banner, at the demo's own frame times (as the app's loop asks),
// and it wins the level on screen; the player's record is untouched, and a touch ends the
// demo and gives the player the level's start back. The demo is not the player's play: it
// reports nothing and no ad covers it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "level/DemoPlayback.h"
#include "level/GameManager.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdOverlay.h"
#include "platform/services/EventRecorder.h"
#include "platform/services/LocalAnalyticsSdk.h"
#include "platform/services/LocalAttribution.h"
#include "platform/services/LocalRuntimeAnalytics.h"
#include "platform/services/LocalSocialSdk.h"
#include "platform/services/OutsideServices.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "platform/ui/UiSystem.h"
#include "level/Preferences.h"
#include "support/ShellWorld.h"

namespace {

// A player at `level`'s start with the levels before it done.
std::function<void(tv::PrefsStore&)> playerAt(int level) {
    return [level](tv::PrefsStore& p) {
        p.setInt("level", level);
        p.setInt("levelUnlock", level);
        for (int n = 1; n < level; ++n) p.setInt("Level" + std::to_string(n), 1);
    };
}

// Opens the briefing and presses WATCH; the demo's own start loads.
DemoPlayback* pressWatch(shelltest::ShellWorld& w) {
    if (!w.tap("Canvas/HUD/GamePlay/BriefingButton")) return nullptr;
    w.s().runSeconds(0.3);
    if (!w.tap("Canvas/HUD/GamePlay/Briefing/Watch")) return nullptr;
    w.s().frame();
    DemoPlayback* demo = DemoPlayback::of(w.rt());
    return demo && demo->playing() ? demo : nullptr;
}

// Plays the demo at its own frame times until it wins its level; `each` runs after every frame.
bool playToTheWin(shelltest::ShellWorld& w, DemoPlayback& demo, int level, const std::function<void()>& each = {}) {
    const std::string done = "Level" + std::to_string(level);
    for (int i = 0; i < 20000 && demo.playing(); ++i) {
        w.s().frame(demo.frameTime().value_or(1.0f / 60));
        if (each) each();
        if (tv::PlayerPrefs::getInt(done) == 1) return true;
    }
    return false;
}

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
    w.s().runSeconds(2.5);
    EXPECT_NE(pressWatch(w), nullptr) << "a second demo in the same session plays too";
}

// WATCH always reloads the level, after the player's own scene ran in the same process: the
// walls that crumble into chunks (levels 8 and 10) must fall as in a fresh run, or the demo
// misses its win on screen. Left alone, the demo ends a few seconds after its last frame.
class WatchAfterPlay : public ::testing::TestWithParam<int> {};

TEST_P(WatchAfterPlay, TheDemoWinsItsLevelThroughTheWatchButton) {
    const int level = GetParam();
    shelltest::ShellWorld w("watch-after-play");
    w.seed = playerAt(level);
    w.start("Gameplay");
    w.s().runSeconds(2.5);
    DemoPlayback* demo = pressWatch(w);
    ASSERT_NE(demo, nullptr);
    auto file = LevelDemo::load(*w.rt().contentFile(LevelDemo::fileFor(level)));
    ASSERT_TRUE(file) << file.error().text();
    const std::string done = "Level" + std::to_string(level);
    bool won = false;
    size_t played = 0;
    for (; played < 40000 && demo->playing(); ++played) {
        w.s().frame(demo->frameTime().value_or(1.0f / 60));
        won |= tv::PlayerPrefs::getInt(done) == 1;
    }
    EXPECT_TRUE(won) << "the demo of level " << level << " wins it after a reload";
    const double linger = 3 / file->dts.back();
    EXPECT_NEAR(static_cast<double>(played), static_cast<double>(file->dts.size()) + linger, 2.0)
        << "it stops on its own 3 s after its last frame";
    ASSERT_TRUE(w.runUntil("Gameplay", 10)) << "and gives the player the level back";
    EXPECT_EQ(tv::PlayerPrefs::store(), &w.store());
    EXPECT_EQ(w.store().getInt(done, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(WallLevels, WatchAfterPlay, ::testing::Values(8, 10));

// Frames until the interstitial is loaded and no ad is on screen (one that shows is closed).
bool adReadyAndNoneShowing(shelltest::ShellWorld& w, tv::SimulatedAdNetwork& net, const std::string& unit) {
    for (int i = 0; i < 60 * 30; ++i) {
        tv::AdOverlay* shown = net.overlay();
        if (shown && shown->closeButton()) w.ui().tap(*shown->closeButton());
        if (!shown && net.isInterstitialReady(unit)) return true;
        w.s().frame();
    }
    return false;
}

size_t reports(tv::OutsideServices& services, const std::string& event) {
    return services.localSocial().recorder().count(event) + services.localAnalytics().recorder().count(event) +
           services.localRuntimeAnalytics().recorder().count(event) + services.localAttribution().recorder().count(event);
}

TEST(WatchDemo, ADemosWinReportsNothingAndShowsNoAdButThePlayersOwnWinDoes) {
    shelltest::ShellWorld w("watch-quiet");
    w.seed = playerAt(3);
    w.start();  // the run's analytics catalogue and ad manager come with the first scene
    w.s().frame();
    ASSERT_TRUE(w.tap("Canvas/Notice/Card/ContinueButton"));
    ASSERT_TRUE(w.runUntil("MainMenu", 4));
    w.rt().scenes().loadScene("Gameplay");
    ASSERT_TRUE(w.runUntil("Gameplay", 1));
    tv::OutsideServices& services = *tv::OutsideServices::of(w.rt());
    tv::SimulatedAdNetwork& net = services.localAdNetwork();
    const std::string unit = services.config().interstitialAdUnitId;
    ASSERT_TRUE(adReadyAndNoneShowing(w, net, unit));
    const size_t achieved = reports(services, "level_achieved");
    const size_t started = reports(services, "gameplay_started");
    ASSERT_GT(started, 0u) << "the player's own level reported its start";

    DemoPlayback* demo = pressWatch(w);
    ASSERT_NE(demo, nullptr);
    bool adShown = false;
    ASSERT_TRUE(playToTheWin(w, *demo, 3, [&] { adShown |= net.overlay() != nullptr; }));
    for (int i = 0; i < 60; ++i) {
        w.s().frame(demo->frameTime().value_or(1.0f / 60));
        adShown |= net.overlay() != nullptr;
    }
    ASSERT_TRUE(demo->playing());
    EXPECT_TRUE(w.active("Overlay/LevelComplete"));
    EXPECT_FALSE(adShown) << "no ad covers the demo";
    EXPECT_TRUE(net.isInterstitialReady(unit)) << "the ad was there to show";
    EXPECT_EQ(reports(services, "level_achieved"), achieved) << "the demo's win is not reported";
    EXPECT_EQ(reports(services, "gameplay_started"), started) << "nor its start";

    // The player takes the level back: the reload asks for its ad again, and the player's own
    // win is reported and followed by an ad.
    w.ui().inject({tv::PointerPhase::Down, 0, 640, 360, 0});
    w.s().frame();
    w.ui().inject({tv::PointerPhase::Up, 0, 640, 360, 0});
    ASSERT_TRUE(w.runUntil("LoadingScene", 1));
    ASSERT_TRUE(w.runUntil("Gameplay", 10));
    w.s().frame();
    EXPECT_NE(net.overlay(), nullptr) << "the player's level opens with its ad";
    EXPECT_GT(reports(services, "gameplay_started"), started) << "the player's start is reported again";
    ASSERT_TRUE(adReadyAndNoneShowing(w, net, unit));
    w.s().get<GameManager>("GameManager").LevelComplete();
    w.s().runFrames(2);
    EXPECT_GT(reports(services, "level_achieved"), achieved);
    EXPECT_EQ(services.localAttribution().recorder().count("level_achieved"), 1u);
    EXPECT_NE(net.overlay(), nullptr) << "the player's win is followed by an ad";
}

}  // namespace

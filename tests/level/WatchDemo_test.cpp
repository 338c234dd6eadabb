// "Watch how" in the shipped game: WATCH on the briefing plays the level's demo from the
// level's start under a DEMO banner, at the demo's own frame times (as the app's loop asks),
// and it wins the level on screen; the player's record is untouched, and a touch ends the
// demo and gives the player the level's start back. The demo is not the player's play: it
// reports nothing and no ad covers it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "level/DemoPlayback.h"
#include "level/GameManager.h"
#include "level/WatchDemo.h"
#include "tasks/special/MissionUI.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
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
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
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

    bool won = false, bannerAll = true, cardOpened = false;
    for (int i = 0; i < 20000 && demo->playing() && !won; ++i) {
        w.s().frame(demo->frameTime().value_or(1.0f / 60));
        bannerAll &= w.active("Overlay/Demo/Banner") || !demo->playing();
        cardOpened |= w.s().get<MissionUI>("Canvas/HUD/GamePlay/BriefingButton").active;
        won = tv::PlayerPrefs::getInt("Level3") == 1;
    }
    EXPECT_TRUE(won) << "the demo wins level 3 in the running game";
    EXPECT_TRUE(demo->playing()) << "still playing at the win";
    EXPECT_EQ(w.store().getInt("Level3", 0), 0) << "at the win";
    EXPECT_TRUE(bannerAll) << "DEMO shows all along";
    EXPECT_FALSE(cardOpened) << "the demo's level start opens no briefing over it";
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
    EXPECT_EQ(tv::PlayerPrefs::store(), &w.store());
    ASSERT_TRUE(w.runUntil("Gameplay", 10));
    w.s().runSeconds(0.5);
    EXPECT_FALSE(demo->busy());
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

    // The player takes the level back: the return is no level start (no ad, no start
    // report), and the player's own win is reported and followed by an ad.
    w.ui().inject({tv::PointerPhase::Down, 0, 640, 360, 0});
    w.s().frame();
    w.ui().inject({tv::PointerPhase::Up, 0, 640, 360, 0});
    ASSERT_TRUE(w.runUntil("LoadingScene", 1));
    ASSERT_TRUE(w.runUntil("Gameplay", 10));
    bool returnAd = false;
    for (int i = 0; i < 60; ++i) {
        w.s().frame();
        returnAd |= net.overlay() != nullptr;
    }
    EXPECT_FALSE(returnAd) << "an interstitial right after WATCH";
    EXPECT_EQ(reports(services, "gameplay_started"), started) << "the demo's return reported as a level start";
    ASSERT_TRUE(adReadyAndNoneShowing(w, net, unit));
    w.s().get<GameManager>("GameManager").LevelComplete();
    w.s().runFrames(2);
    EXPECT_GT(reports(services, "level_achieved"), achieved);
    EXPECT_EQ(services.localAttribution().recorder().count("level_achieved"), 1u);
    EXPECT_NE(net.overlay(), nullptr) << "the player's win is followed by an ad";
}

// A player half-way through a job is asked before WATCH throws it away; the banner shows at
// the tap, and the tap's own finger (still down as the demo begins) does not end it.
TEST(WatchDemo, MidJobItAsksFirstThenTheBannerShowsAtOnceAndTheStartingTapCannotEndIt) {
    shelltest::ShellWorld w("watch-midjob");
    w.seed = playerAt(1);
    w.start("Gameplay");
    w.s().runSeconds(2.5);
    w.s().get<GameManager>("GameManager").FillBar->fillAmount = 1.0f / 3.0f;  // one load done
    ASSERT_TRUE(w.tap("Canvas/HUD/GamePlay/BriefingButton"));
    w.s().runSeconds(0.3);
    const std::string watch = "Canvas/HUD/GamePlay/Briefing/Watch";
    ASSERT_TRUE(w.tap(watch));
    w.s().frame();
    DemoPlayback* demo = DemoPlayback::of(w.rt());
    EXPECT_FALSE(demo->busy()) << "the job was thrown away without a word";
    EXPECT_EQ(w.s().get<tv::UiText>(watch + "/Label").text, WatchDemo::kConfirmText);

    // The second tap: its finger stays down into the demo's first frames.
    tv::SceneObject& button = w.s().object(watch);
    const glm::vec2 at = w.ui().windowPointOf(button);
    w.ui().inject({tv::PointerPhase::Down, 0, at.x, at.y, 0});
    w.s().frame();
    w.ui().inject({tv::PointerPhase::Up, 0, at.x, at.y, 0});
    w.s().frame();
    EXPECT_TRUE(demo->starting());
    EXPECT_TRUE(w.active("Overlay/Demo/Banner")) << "no DEMO banner at the tap";
    w.ui().inject({tv::PointerPhase::Down, 1, at.x, at.y, 0});  // a second finger of the same tap
    for (int i = 0; i < 10; ++i) w.s().frame(demo->frameTime().value_or(1.0f / 60));
    w.ui().inject({tv::PointerPhase::Up, 1, at.x, at.y, 0});
    for (int i = 0; i < 60; ++i) w.s().frame(demo->frameTime().value_or(1.0f / 60));
    EXPECT_TRUE(demo->playing()) << "the tap that started the demo ended it";
    EXPECT_TRUE(w.active("Overlay/Demo/Banner"));
}

// A quick tap on WATCH as the briefing slides away by itself (5 s after it opened) started
// nothing: the finger lifted off a card already gone. A press starts the demo as it goes
// down, with the DEMO banner, and that press lifting or pressing on cannot end it; a press
// of one frame or of 0.15 s, at 60 frames a second or at a slow 10.
TEST(WatchDemo, APressStartsTheDemoAtOnceEvenAsTheBriefingSlidesAway) {
    struct Press {
        int frames;  // frames the button is held
        float dt;
    };
    for (const Press c : {Press{1, 1.0f / 60}, Press{9, 1.0f / 60}, Press{1, 0.1f}, Press{2, 0.1f}}) {
        const std::string what = std::to_string(c.frames) + " frames of " + std::to_string(c.dt) + " s";
        shelltest::ShellWorld w("watch-press");
        w.seed = playerAt(1);
        w.start("Gameplay");
        w.s().runSeconds(8);  // the briefing came by itself and went
        ASSERT_TRUE(w.tap("Canvas/HUD/GamePlay/BriefingButton"));
        // To the last frame before the card slides away by itself.
        for (float t = c.dt; t + c.dt < MissionUI::kAutoCloseSeconds; t += c.dt) w.s().frame(c.dt);
        const glm::vec2 at = w.ui().windowPointOf(w.s().object("Canvas/HUD/GamePlay/Briefing/Watch"));
        w.ui().inject({tv::PointerPhase::Down, -1, at.x, at.y, 0});
        for (int i = 0; i < c.frames; ++i) w.s().frame(c.dt);
        w.ui().inject({tv::PointerPhase::Up, -1, at.x, at.y, 0});
        w.s().frame(c.dt);
        DemoPlayback* demo = DemoPlayback::of(w.rt());
        ASSERT_TRUE(demo->starting()) << what << ": the press started nothing";
        EXPECT_TRUE(w.active("Overlay/Demo/Banner")) << what << ": no DEMO banner";
        for (int i = 0; i < 60; ++i) w.s().frame(demo->frameTime().value_or(c.dt));
        EXPECT_TRUE(demo->playing()) << what << ": the press that started the demo ended it";
    }
}

// Whatever the player did since the level began, and not only a moved bar, is lost to the
// return at the level's start: the button asks first. A fresh start plays at once.
TEST(WatchDemo, DrivenOrTheArmMovedItAsksFirst) {
    const struct {
        const char* what;
        std::vector<int> keys;
        bool dig;  // on the DIG set
    } deeds[] = {{"driven", {'w'}, false}, {"arm moved", {tv::keys::kLeftCtrl, 'y'}, true}};
    for (const auto& deed : deeds) {
        shelltest::ShellWorld w(std::string("watch-ask-") + (deed.keys.size() == 1 ? "drive" : "arm"));
        w.seed = playerAt(1);
        w.start("Gameplay");
        w.s().runSeconds(2.5);
        if (deed.dig) ASSERT_TRUE(w.tap("Canvas/HUD/GamePlay/Controls/Tabs/Dig"));
        for (int k : deed.keys) w.s().holdKey(k);
        w.s().runSeconds(1.5);
        for (int k : deed.keys) w.s().holdKey(k, false);
        w.s().runSeconds(1);
        ASSERT_TRUE(w.tap("Canvas/HUD/GamePlay/BriefingButton"));
        w.s().runSeconds(0.3);
        const std::string watch = "Canvas/HUD/GamePlay/Briefing/Watch";
        ASSERT_TRUE(w.tap(watch));
        w.s().frame();
        EXPECT_FALSE(DemoPlayback::of(w.rt())->busy()) << deed.what << ": thrown away without a word";
        EXPECT_EQ(w.s().get<tv::UiText>(watch + "/Label").text, WatchDemo::kConfirmText) << deed.what;
    }
}

// A player with sound off watches in silence: no source of the demo's scene loads, nor of the
// return, is heard for a single frame; the demo plays under the player's settings.
TEST(WatchDemo, WithSoundOffTheDemoAndItsReturnAreSilent) {
    shelltest::ShellWorld w("watch-quiet-sound");
    w.seed = [](tv::PrefsStore& p) {
        playerAt(2)(p);
        p.setInt("Set", 0);
        p.setInt("Sound", 0);
        p.setInt("Quality", 0);
        p.setInt("Control", 0);
    };
    w.start("Gameplay");
    w.s().runSeconds(2.5);
    // After every frame, the frames that load a scene too: what the mixer plays now, as a
    // sound card's own thread would let it out while the frame goes on.
    std::string heard;
    auto listen = [&] {
        tv::AudioSystem* audio = w.rt().get<tv::AudioSystem>();
        if (!heard.empty() || !audio || !audio->engine() || audio->engine()->audibleSources() == 0) return;
        heard = w.activeScene() + ":";
        for (tv::AudioSource* a : w.rt().scene().findObjectsOfType<tv::AudioSource>())
            if (a->isPlaying()) heard += " " + a->object().path();
    };
    auto step = [&](float dt) {
        w.s().frame(dt);
        listen();
    };
    DemoPlayback* demo = pressWatch(w);
    ASSERT_NE(demo, nullptr);
    listen();  // the frame that loaded the demo's scene
    for (int i = 0; i < 120; ++i) step(demo->frameTime().value_or(1.0f / 60));
    for (const char* key : {"Sound", "Quality", "Control"}) EXPECT_EQ(tv::PlayerPrefs::getInt(key, -1), 0) << key;
    EXPECT_EQ(heard, "") << "heard in the demo";
    w.ui().inject({tv::PointerPhase::Down, 0, 640, 360, 0});
    w.s().frame();
    w.ui().inject({tv::PointerPhase::Up, 0, 640, 360, 0});
    for (int i = 0; i < 60 * 8 && w.activeScene() != "Gameplay"; ++i) step(1.0f / 60);
    for (int i = 0; i < 60; ++i) step(1.0f / 60);
    EXPECT_EQ(heard, "") << "heard on the way back";
}

// A game controller takes over from a demo as a touch does.
struct PadPress : tv::InputDevice {
    bool pressed = false;
    void poll(tv::InputFrame& frame) override {
        if (pressed) frame.pad.buttons = {"a"};
    }
};

TEST(WatchDemo, AGameControllerButtonEndsTheDemo) {
    shelltest::ShellWorld w("watch-pad");
    w.seed = playerAt(3);
    w.start("Gameplay");
    PadPress pad;
    w.rt().addInputDevice(&pad);
    w.s().runSeconds(2.5);
    DemoPlayback* demo = pressWatch(w);
    ASSERT_NE(demo, nullptr);
    for (int i = 0; i < 120; ++i) w.s().frame(demo->frameTime().value_or(1.0f / 60));
    ASSERT_TRUE(demo->playing());
    pad.pressed = true;
    w.s().frame(demo->frameTime().value_or(1.0f / 60));
    pad.pressed = false;
    EXPECT_FALSE(demo->playing());
    EXPECT_TRUE(w.runUntil("LoadingScene", 1));
    w.rt().removeInputDevice(&pad);
}

}  // namespace

// The settings screen as a player meets it in the shipped scenes: from an empty data folder,
// through the buttons of the main menu, of the pause panel and of the in-play steering
// toggle; each choice is stored in one tap, shown at once and back after a restart.
#include <gtest/gtest.h>

#include <string>

#include "machine/CarControllerEX.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderSystem.h"
#include "shell/FullscreenSetting.h"
#include "support/ShellWorld.h"

namespace {

const std::string kMenuPanel = "Canvas/Settings/Card/";
const std::string kPlayPanel = "Overlay/Settings/Card/";
const std::string kSteering = "Canvas/HUD/GamePlay/Controls/Steering/";

// A run of the shipped game starting at `scene`, with a (headless) renderer whose quality
// level the settings set.
struct GameRun {
    explicit GameRun(const std::string& tag) : w(tag) {}
    void start(const std::string& scene) {
        w.start(scene);
        addRenderer();
        settle(scene);
    }
    void restart(const std::string& scene) {
        w.restart(scene);
        addRenderer();
        settle(scene);
    }
    // A level opens behind a black cover that takes taps until it has gone (about 2 s).
    void settle(const std::string& scene) { w.s().runSeconds(scene == "Gameplay" ? 2.5 : 0.1); }
    bool tap(const std::string& path) {
        const bool hit = w.tap(path);
        w.s().frame();
        return hit;
    }
    int stored(const char* key) { return w.store().getInt(key, -1); }
    bool has(const char* key) { return w.store().hasKey(key); }
    int quality() { return w.rt().get<tv::RenderSystem>()->quality(); }
    bool muted(const std::string& path) { return w.s().get<tv::AudioSource>(path).mute; }

    shelltest::ShellWorld w;

private:
    void addRenderer() { w.rt().add(tv::RenderSystem::createHeadless(w.rt(), tv::kQualityMedium)); }
};

// Which option of each row shows as chosen.
void expectChosen(GameRun& r, const std::string& panel, const char* sound, const char* quality, const char* steering,
                  const char* screen) {
    const struct {
        const char* row;
        std::initializer_list<const char*> options;
        const char* chosen;
    } rows[] = {{"Sound", {"On", "Off"}, sound},
                {"Quality", {"Low", "Medium", "High"}, quality},
                {"Controls", {"Wheel", "Buttons"}, steering},
                {"Screen", {"Window", "Fullscreen"}, screen}};
    for (const auto& row : rows)
        for (const char* option : row.options) {
            const std::string path = panel + row.row + "/" + option + "/Selected";
            EXPECT_EQ(r.w.s().object(path).activeSelf(), std::string(option) == row.chosen) << path;
        }
}

TEST(SettingsScreen, TheMainMenuStoresEveryChoiceInOneTapAndARestartKeepsThem) {
    GameRun r("settings-menu");
    r.start("MainMenu");
    // A first start stores the defaults: sound on, medium quality, steering buttons.
    EXPECT_EQ(r.stored("Set"), 0);
    EXPECT_EQ(r.stored("Sound"), 1);
    EXPECT_EQ(r.stored("Quality"), 3);
    EXPECT_EQ(r.stored("Control"), 1);
    EXPECT_FALSE(r.has(FullscreenSetting::kKey));

    ASSERT_TRUE(r.tap("Canvas/MainMenu/SettingsButton"));
    ASSERT_TRUE(r.w.active("Canvas/Settings"));
    EXPECT_FALSE(r.w.active("Canvas/MainMenu"));
    expectChosen(r, kMenuPanel, "On", "Medium", "Buttons", "Window");

    ASSERT_TRUE(r.tap(kMenuPanel + "Sound/Off"));
    ASSERT_TRUE(r.tap(kMenuPanel + "Quality/High"));
    ASSERT_TRUE(r.tap(kMenuPanel + "Controls/Wheel"));
    ASSERT_TRUE(r.tap(kMenuPanel + "Screen/Fullscreen"));
    EXPECT_EQ(r.stored("Sound"), 0);
    EXPECT_EQ(r.stored("Quality"), 5);
    EXPECT_EQ(r.stored("Control"), 0);
    EXPECT_EQ(r.stored(FullscreenSetting::kKey), 1);
    EXPECT_EQ(r.quality(), 5);
    EXPECT_TRUE(r.muted("MenuController"));  // the menu's own click
    EXPECT_TRUE(r.muted("Ambience"));
    expectChosen(r, kMenuPanel, "Off", "High", "Wheel", "Fullscreen");

    ASSERT_TRUE(r.tap(kMenuPanel + "Back"));
    EXPECT_TRUE(r.w.active("Canvas/MainMenu"));
    EXPECT_FALSE(r.w.active("Canvas/Settings"));

    r.restart("MainMenu");
    EXPECT_EQ(r.stored("Sound"), 0);
    EXPECT_EQ(r.stored("Quality"), 5);
    EXPECT_EQ(r.stored("Control"), 0);
    EXPECT_EQ(r.stored(FullscreenSetting::kKey), 1);
    EXPECT_EQ(r.quality(), 5);
    EXPECT_TRUE(r.muted("MenuController"));
    EXPECT_FALSE(r.w.s().get<tv::AudioSource>("Ambience").enabled());  // off from its start
    expectChosen(r, kMenuPanel, "Off", "High", "Wheel", "Fullscreen");

    // Low quality and sound back on, then once more through a restart.
    ASSERT_TRUE(r.tap("Canvas/MainMenu/SettingsButton"));
    ASSERT_TRUE(r.tap(kMenuPanel + "Quality/Low"));
    ASSERT_TRUE(r.tap(kMenuPanel + "Sound/On"));
    ASSERT_TRUE(r.tap(kMenuPanel + "Screen/Window"));
    r.restart("MainMenu");
    EXPECT_EQ(r.stored("Quality"), 0);
    EXPECT_EQ(r.quality(), 0);
    EXPECT_FALSE(r.muted("MenuController"));
    EXPECT_TRUE(r.w.s().get<tv::AudioSource>("Ambience").enabled());
    EXPECT_EQ(r.stored(FullscreenSetting::kKey), 0);
    expectChosen(r, kMenuPanel, "On", "Low", "Wheel", "Window");
}

// What a level shows for the stored steering choice: the wheel or the two buttons, the
// toggle offering the other one, and whether the driving reads the buttons' axis.
void expectSteering(GameRun& r, bool wheel) {
    EXPECT_EQ(r.w.active(kSteering + "Wheel"), wheel);
    EXPECT_EQ(r.w.active(kSteering + "Buttons/Left"), !wheel);
    EXPECT_EQ(r.w.active(kSteering + "Buttons/Right"), !wheel);
    EXPECT_EQ(r.w.active(kSteering + "UseButtons"), wheel);
    EXPECT_EQ(r.w.active(kSteering + "UseWheel"), !wheel);
    EXPECT_EQ(r.w.s().get<CarControllerEX>("Machine").allowsteer, !wheel);
}

TEST(SettingsScreen, ThePausePanelAndTheInPlayToggleStoreTheirChoicesForTheNextLoad) {
    GameRun r("settings-play");
    r.start("Gameplay");
    EXPECT_EQ(r.stored("Control"), 1);
    expectSteering(r, false);
    // Medium: the sun without shadows.
    EXPECT_FALSE(r.w.active("Site/Sun"));
    EXPECT_TRUE(r.w.active("Settings/SunNoShadow"));

    // USE WHEEL, in play: stored, and the wheel replaces the buttons at once.
    ASSERT_TRUE(r.tap(kSteering + "UseWheel"));
    EXPECT_EQ(r.stored("Control"), 0);
    expectSteering(r, true);

    // Pause, settings: sound off and high quality.
    ASSERT_TRUE(r.tap("Canvas/HUD/GamePlay/PauseButton"));
    ASSERT_TRUE(r.tap("Overlay/Pause/Panel/Settings"));
    ASSERT_TRUE(r.w.active("Overlay/Settings"));
    EXPECT_FALSE(r.w.active("Overlay/Pause"));
    expectChosen(r, kPlayPanel, "On", "Medium", "Wheel", "Window");
    ASSERT_TRUE(r.tap(kPlayPanel + "Sound/Off"));
    ASSERT_TRUE(r.tap(kPlayPanel + "Quality/High"));
    EXPECT_EQ(r.stored("Sound"), 0);
    EXPECT_EQ(r.stored("Quality"), 5);
    // Every sound of the level, the load cue and inactive levels' sources too.
    for (tv::AudioSource* source : r.w.rt().scene().findObjectsOfType<tv::AudioSource>(true))
        EXPECT_TRUE(source->mute) << source->object().path();
    EXPECT_EQ(r.quality(), 5);
    EXPECT_TRUE(r.w.active("Site/Sun"));
    EXPECT_FALSE(r.w.active("Settings/SunNoShadow"));
    ASSERT_TRUE(r.tap(kPlayPanel + "Screen/Fullscreen"));
    // On disk at once: a run killed now (no quit, no last flush) keeps every choice.
    for (const auto& [key, value] : {std::pair{"Sound", 0}, {"Quality", 5}, {"QualityChosen", 1}, {"Control", 0},
                                     {FullscreenSetting::kKey, 1}})
        EXPECT_EQ(r.w.onDisk(key), value) << key;
    ASSERT_TRUE(r.tap(kPlayPanel + "Back"));
    EXPECT_TRUE(r.w.active("Overlay/Pause"));
    EXPECT_FALSE(r.w.active("Overlay/Settings"));

    r.restart("Gameplay");
    expectSteering(r, true);
    EXPECT_TRUE(r.muted("Machine/Engine"));
    EXPECT_EQ(r.quality(), 5);
    EXPECT_TRUE(r.w.active("Site/Sun"));

    // USE BUTTONS goes back, and that too outlives the load.
    ASSERT_TRUE(r.tap(kSteering + "UseButtons"));
    EXPECT_EQ(r.stored("Control"), 1);
    expectSteering(r, false);
    r.restart("Gameplay");
    expectSteering(r, false);
    EXPECT_EQ(r.stored("Sound"), 0);
}

}  // namespace

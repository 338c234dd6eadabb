/*
 * Drives the settings screen in a small headless scene and checks what a stored or newly chosen
 * value does to the prefs store, the audio sources, the indicator marks, the two lights, the
 * steering controls and the renderer. Each test prepares the store if it needs to, opens the scene
 * so that the stored values are applied, and then reads the results back through path helpers. A
 * change made on the open screen takes two steps: a setter notes the choice, and saveit() stores
 * and applies it. SettingControll's current values are static, so tests in one process share them.
 */
#include <gtest/gtest.h>

#include "support/AdsWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderSystem.h"
#include "shell/SettingControll.h"
#include "shell/SoundOnOff.h"
#include "support/HeadlessScene.h"

namespace {

// No object here is marked inactive, so all marks, controls and both lights start active; a test
// can therefore tell an untouched group by all of it showing. Voice is not in the Sounds list: its
// own component handles it, which is why tests check its enabled state and not its mute flag.
const char* kSettings = R"({"objects": [
  {"name": "Music", "components": [{"type": "AudioSource"}]},
  {"name": "Engine", "components": [{"type": "AudioSource"}]},
  {"name": "Sounds", "components": [{"type": "SoundOnOff", "obj": ["Music", "Engine"]}]},
  {"name": "Quality", "components": [{"type": "QualitySetting"}]},
  {"name": "Panel", "children": [{"name": "Steering"}, {"name": "Left"}, {"name": "Right"}]},
  {"name": "Marks", "children": [{"name": "SoundOn"}, {"name": "SoundOff"},
                                 {"name": "Low"}, {"name": "Medium"}, {"name": "High"}]},
  {"name": "SunShadow", "components": [{"type": "Light", "shadows": true}]},
  {"name": "Sun", "components": [{"type": "Light", "shadows": false}]},
  {"name": "Settings", "components": [{"type": "SettingControll", "S": "Sounds", "Q": "Quality",
     "SteeringBtn": "Panel/Steering", "Leftbtn": "Panel/Left", "Rightbtn": "Panel/Right",
     "SoundOn": "Marks/SoundOn", "SoundOff": "Marks/SoundOff",
     "QualityLow": "Marks/Low", "Qualitymedium": "Marks/Medium", "QualityHigh": "Marks/High",
     "DirectionLightwithshadow": "SunShadow", "DirectionLightwithoutshadow": "Sun"}]},
  {"name": "Voice", "components": [{"type": "AudioSource"}, {"type": "SimpleSoundAdjustMent", "AS": "Voice"}]}
]})";

// The settings screen over a store that a test fills first; the renderer starts at `quality`.
struct SettingsScreen {
    explicit SettingsScreen(int quality = 1) {
        // The renderer must be installed before open(), which applies the stored quality to it.
        // The default start level 1 differs from the stored default 3, so a test can see that the
        // level was really set.
        render = &scene.rt().install(tv::RenderSystem::createHeadless(scene.rt(), quality));
    }
    // Anything the screen should find, whether stored() values or a replaced store, has to be in
    // place before this call.
    void open() {
        scene.loadJson(kSettings);
        scene.frame();
    }
    // Settings stored by an earlier run.
    void stored(int sound, int quality, int control) {
        // A first start leaves this key at 0 as well, so its presence marks the store as already
        // set up, not its value.
        prefs().setInt("Set", 0);
        prefs().setInt("Sound", sound);
        prefs().setInt("Quality", quality);
        prefs().setInt("Control", control);
    }
    bool active(const char* path) { return scene.object(path).activeSelf(); }
    bool muted(const char* path) { return scene.get<tv::AudioSource>(path).mute; }
    tv::PrefsStore& prefs() { return scene.prefs(); }

    tvtest::HeadlessScene scene;
    tv::RenderSystem* render = nullptr;
};

TEST(SettingControll, TheFirstStartStoresAndAppliesTheDefaults) {
    SettingsScreen s;
    s.open();
    EXPECT_TRUE(s.prefs().hasKey("Set"));
    // The fallback -1 tells a missing key from a stored 0, which is a legal value here.
    EXPECT_EQ(s.prefs().getInt("Set", -1), 0);
    EXPECT_EQ(s.prefs().getInt("Sound", -1), 1);
    EXPECT_EQ(s.prefs().getInt("Quality", -1), 3);
    EXPECT_EQ(s.prefs().getInt("Control", -1), 1);
    EXPECT_FALSE(s.muted("Music"));
    EXPECT_FALSE(s.muted("Engine"));
    EXPECT_TRUE(s.active("Marks/SoundOn"));
    EXPECT_FALSE(s.active("Marks/SoundOff"));
    EXPECT_EQ(s.render->quality(), 3);
    EXPECT_EQ(s.render->qualityPreset().shadowMapSize, 1024);
    EXPECT_TRUE(s.active("Marks/Medium"));
    EXPECT_FALSE(s.active("Marks/Low"));
    EXPECT_FALSE(s.active("Marks/High"));
    EXPECT_FALSE(s.active("SunShadow"));
    EXPECT_TRUE(s.active("Sun"));
    EXPECT_FALSE(s.active("Panel/Steering"));
    EXPECT_TRUE(s.active("Panel/Left"));
    EXPECT_TRUE(s.active("Panel/Right"));
    EXPECT_TRUE(s.scene.get<tv::AudioSource>("Voice").enabled());
}

// One stored quality and its expected outcome. For {5, 5, "Marks/High", true} the renderer goes to
// 5, only High shows and the shadow light is on; for {4, 1, "", true} nothing is applied, so the
// renderer stays at 1 and every mark and both lights stay active.
struct QualityCase {
    int stored;
    int level;         // the renderer's level afterwards (it starts at 1)
    const char* mark;  // the one indicator shown, "" when the scene's own state stays
    bool shadowLight;
};
struct SettingQuality : ::testing::TestWithParam<QualityCase> {};

TEST_P(SettingQuality, OnlyTheThreePresetsChangeTheRendererTheMarksAndTheLights) {
    const QualityCase& c = GetParam();
    SettingsScreen s;
    s.stored(1, c.stored, 1);
    s.open();
    EXPECT_EQ(s.render->quality(), c.level) << c.stored;
    // The raw number is kept both here and in the store, even when it matches no preset.
    EXPECT_EQ(SettingControll::quality, c.stored);
    EXPECT_EQ(s.prefs().getInt("Quality"), c.stored);
    // An empty mark makes the expectation true for all three. The std::string makes the comparison
    // one of text, not of pointers.
    for (const char* mark : {"Marks/Low", "Marks/Medium", "Marks/High"})
        EXPECT_EQ(s.active(mark), !*c.mark || std::string(c.mark) == mark) << c.stored << " " << mark;
    EXPECT_EQ(s.active("SunShadow"), c.shadowLight) << c.stored;
    // The plain light is off only for a preset with shadows: 5 gives false, 0 and 3 give true, and
    // 4 gives true because both lights were left alone.
    EXPECT_EQ(s.active("Sun"), !*c.mark || !c.shadowLight) << c.stored;
    EXPECT_TRUE(s.active("Panel/Left")) << "the controls are applied after any quality";
}

// Besides the presets 0, 3 and 5, the values lie between them (1, 4), above (7) and below (-1).
INSTANTIATE_TEST_SUITE_P(Stored, SettingQuality,
                         ::testing::Values(QualityCase{0, 0, "Marks/Low", false}, QualityCase{3, 3, "Marks/Medium", false},
                                           QualityCase{5, 5, "Marks/High", true}, QualityCase{1, 1, "", true},
                                           QualityCase{4, 1, "", true}, QualityCase{7, 1, "", true},
                                           QualityCase{-1, 1, "", true}));

TEST(SettingControll, SoundOffMutesEverySourceAndARestartKeepsIt) {
    // Declared outside the block so that it outlives the first screen, which uses it through a
    // plain pointer.
    adstest::FileStore store{"settings"};
    {
        SettingsScreen s;
        s.scene.rt().setPrefs(store.store.get());
        s.open();
        auto& settings = s.scene.get<SettingControll>("Settings");
        settings.setSoundI(0);
        settings.saveit();
        EXPECT_TRUE(s.muted("Music"));
        EXPECT_TRUE(s.muted("Engine"));
        EXPECT_FALSE(s.active("Marks/SoundOn"));
        EXPECT_TRUE(s.active("Marks/SoundOff"));
    }
    store.restart();
    SettingsScreen next;
    // The pointer is fetched again after restart(), not carried over from the first run.
    next.scene.rt().setPrefs(store.store.get());
    next.open();
    EXPECT_EQ(SettingControll::soundI, 0);
    EXPECT_TRUE(next.muted("Music"));
    EXPECT_FALSE(next.scene.get<tv::AudioSource>("Voice").enabled());
}

// A phone app is killed more often than it quits: a choice confirmed in Settings is on disk at
// once, not at the next completion or a clean exit.
TEST(SettingControll, EachConfirmedChoiceIsOnDiskBeforeAnyClose) {
    adstest::FileStore store{"settings-now"};
    SettingsScreen s;
    s.scene.rt().setPrefs(store.store.get());
    s.open();
    auto& settings = s.scene.get<SettingControll>("Settings");
    settings.setSoundI(0);
    settings.setquality(5);
    settings.setccontrol(1);
    settings.saveit();
    // Read while the screen is still alive, so nothing written during its teardown can count.
    auto disk = store.onDisk();
    EXPECT_EQ(disk->getInt("Sound", -1), 0);
    EXPECT_EQ(disk->getInt("Quality", -1), 5);
    EXPECT_EQ(disk->getInt("Control", -1), 1);
    EXPECT_EQ(disk->getInt(SettingControll::kQualityChosenKey, 0), 1) << "read back as the player's own choice";
}

TEST(SettingControll, SteeringWheelChoiceSwapsTheControls) {
    SettingsScreen s;
    s.open();
    auto& settings = s.scene.get<SettingControll>("Settings");
    settings.setccontrol(0);
    settings.saveit();
    EXPECT_EQ(s.prefs().getInt("Control", -1), 0);
    EXPECT_TRUE(s.active("Panel/Steering"));
    EXPECT_FALSE(s.active("Panel/Left"));
    EXPECT_FALSE(s.active("Panel/Right"));
}

TEST(SettingControll, ASetterWithoutSaveitChangesNothingVisibleOrStored) {
    SettingsScreen s;
    s.open();
    // 5 differs from the applied 3, so any early effect would show in the checks below.
    s.scene.get<SettingControll>("Settings").setquality(5);
    EXPECT_EQ(s.render->quality(), 3);
    EXPECT_EQ(s.prefs().getInt("Quality"), 3);
    EXPECT_FALSE(s.active("Marks/High"));
}

TEST(SettingControll, SoundTwoIsOnForTheScreenButSilencesASimpleSource) {
    SettingsScreen s;
    // The screen mutes only for 0 here, while the simple source plays for 1 and is disabled for
    // both 0 and 2.
    s.stored(2, 3, 1);
    s.open();
    EXPECT_FALSE(s.muted("Music"));
    EXPECT_TRUE(s.active("Marks/SoundOn"));
    EXPECT_FALSE(s.scene.get<tv::AudioSource>("Voice").enabled());
}

TEST(SoundOnOff, TogglingTwiceLeavesTheSourcesUnmuted) {
    SettingsScreen s;
    s.open();
    auto& sounds = s.scene.get<SoundOnOff>("Sounds");
    sounds.onOff();
    // True means muted, the reverse of the stored Sound setting, where 1 is on.
    EXPECT_TRUE(sounds.value);
    EXPECT_TRUE(s.muted("Music"));
    sounds.onOff();
    EXPECT_FALSE(sounds.value);
    EXPECT_FALSE(s.muted("Music"));
    EXPECT_FALSE(s.muted("Engine"));
}

}  // namespace

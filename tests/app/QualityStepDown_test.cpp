// The quality step-down in the shipped scene chain, on a machine whose every frame takes
// 40 ms (a clock handed to the renderer: 75 frames fill one 3 s window): only play is judged, a level the player picks in
// Settings stays theirs, and the automatic level never overwrites the player's.
#include <gtest/gtest.h>

#include <string>

#include "platform/prefs/PrefsStore.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderSystem.h"
#include "shell/SettingControll.h"
#include "support/ShellWorld.h"

namespace {

constexpr double kSlowFrameSeconds = 0.040;  // twice the budget

struct SlowMachine {
    explicit SlowMachine(const std::string& tag) : w(tag) {}
    void start(const std::string& scene) {
        w.start(scene);
        rs().setFrameClock([this] { return clock += frameSeconds; });
    }
    tv::RenderSystem& rs() { return *w.rt().get<tv::RenderSystem>(); }
    int quality() { return rs().quality(); }
    bool tap(const std::string& path) {
        const bool hit = w.tap(path);
        w.s().runFrames(2);
        return hit;
    }
    void play(int frames) { w.s().runFrames(frames); }

    shelltest::ShellWorld w;
    double clock = 0;
    double frameSeconds = kSlowFrameSeconds;
};

void seedStoredHigh(tv::PrefsStore& store) {
    store.setInt("Set", 0);
    store.setInt("Quality", tv::kQualityHigh);
    store.setInt("level", 1);
    store.setInt("levelUnlock", 1);
}

TEST(QualityStepDown, AFreshInstallIsNotJudgedOnTheScreensBeforePlay) {
    SlowMachine m("quality-consent");
    m.start("");  // the build list's first scene: splash, then the consent screen
    const int before = m.quality();
    m.play(720);
    EXPECT_NE(m.w.activeScene(), "Gameplay");
    EXPECT_EQ(m.quality(), before);
    EXPECT_FALSE(m.w.store().hasKey(SettingControll::kAutoQualityKey));
}

TEST(QualityStepDown, PlayStepsDownThePauseDoesNotAndThePlayersPickStays) {
    SlowMachine m("quality-play");
    m.w.seed = seedStoredHigh;
    m.frameSeconds = 0.010;  // quick while the level fades in and its cover takes the taps
    m.start("Gameplay");
    m.play(150);
    ASSERT_EQ(m.quality(), tv::kQualityHigh);
    m.frameSeconds = kSlowFrameSeconds;

    // Slow play: a step down, kept as the automatic level only.
    m.play(100);
    EXPECT_EQ(m.quality(), tv::kQualityMedium);
    EXPECT_EQ(m.w.store().getInt(SettingControll::kAutoQualityKey, -1), tv::kQualityMedium);
    EXPECT_EQ(m.w.store().getInt("Quality", -1), tv::kQualityHigh);

    // Paused on the settings card: those frames say nothing.
    ASSERT_TRUE(m.tap("Canvas/HUD/GamePlay/PauseButton"));
    ASSERT_TRUE(m.tap("Overlay/Pause/Panel/Settings"));
    m.play(600);
    EXPECT_EQ(m.quality(), tv::kQualityMedium);
    EXPECT_TRUE(m.w.s().object("Overlay/Settings/Card/Quality/Medium/Selected").activeSelf());

    // The player picks HIGH again and resumes: it stays HIGH, however slow.
    ASSERT_TRUE(m.tap("Overlay/Settings/Card/Quality/High"));
    ASSERT_TRUE(m.tap("Overlay/Settings/Card/Back"));
    ASSERT_TRUE(m.tap("Overlay/Pause/Panel/Resume"));
    m.play(600);
    EXPECT_EQ(m.quality(), tv::kQualityHigh);
    EXPECT_EQ(m.w.store().getInt("Quality", -1), tv::kQualityHigh);
    EXPECT_FALSE(m.w.store().hasKey(SettingControll::kAutoQualityKey));

    // And in the next run too.
    m.w.restart("Gameplay");
    m.rs().setFrameClock([&m] { return m.clock += m.frameSeconds; });
    m.play(600);
    EXPECT_EQ(m.quality(), tv::kQualityHigh);
}

TEST(QualityStepDown, TheAutomaticLevelIsWhereTheNextRunStarts) {
    SlowMachine m("quality-next");
    m.w.seed = seedStoredHigh;
    m.start("Gameplay");
    m.play(200);
    ASSERT_EQ(m.quality(), tv::kQualityLow);
    m.w.restart("Gameplay");
    m.w.s().runFrames(2);
    EXPECT_EQ(m.quality(), tv::kQualityLow);
    EXPECT_EQ(m.w.store().getInt("Quality", -1), tv::kQualityHigh);
}

}  // namespace

// What the shipped scenes' wiring does in a real run: the launch and install reports from
// the first scene, the briefing that opens by itself once a level's start cover has gone,
// the loading screen's single bar and the paint strip that hides what lies behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "level/GameManager.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/LocalRuntimeAnalytics.h"
#include "platform/services/OutsideServices.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "shell/LoadingScene.h"
#include "support/ShellWorld.h"
#include "support/HeadlessScene.h"
#include "tasks/special/MissionUI.h"

namespace {

size_t reported(shelltest::ShellWorld& w, const char* event) {
    return tv::OutsideServices::of(w.rt())->localRuntimeAnalytics().recorder().count(event);
}

TEST(ShippedScreens, EveryStartReportsALaunchAndOnlyTheFirstAnInstall) {
    shelltest::ShellWorld w("launch");
    w.start();
    w.s().frame();
    EXPECT_EQ(reported(w, "app_launch"), 1u);
    EXPECT_EQ(reported(w, "app_install"), 1u);
    EXPECT_EQ(w.store().getInt("app_install", 0), 1);
    ASSERT_TRUE(w.tap("Canvas/Notice/Card/ContinueButton"));
    ASSERT_TRUE(w.runUntil("MainMenu", 4));
    EXPECT_EQ(reported(w, "app_launch"), 1u);  // once a run, not once a scene

    w.restart();
    w.s().frame();
    EXPECT_EQ(reported(w, "app_launch"), 1u);
    EXPECT_EQ(reported(w, "app_install"), 0u);
}

TEST(ShippedScreens, TheBriefingOpensOnceTheStartCoverHasGoneAndClosesFiveSecondsLater) {
    shelltest::ShellWorld w("briefing");
    w.seed = [](tv::PrefsStore& s) { s.setInt("level", 4); };
    w.start("Gameplay");
    auto& briefing = w.s().get<MissionUI>("Canvas/HUD/GamePlay/BriefingButton");
    auto& panel = w.s().get<tv::UiRect>("Canvas/HUD/GamePlay/Briefing");
    const tv::SceneObject& cover = w.s().object("Overlay/BlackScreen");
    double openedAt = -1, closedAt = -1;
    float lastAlpha = 1, biggestStep = 0;
    for (int frame = 0; frame < 60 * 10 && closedAt < 0; ++frame) {
        w.s().frame();
        // The level fades in from the start: nothing holds the cover black meanwhile.
        if (frame == 30) EXPECT_LT(w.s().get<tv::UiImage>("Overlay/BlackScreen").alpha(), 0.9f);
        // One even ramp: it never darkens again, and no frame jumps.
        const float alpha = cover.activeSelf() ? w.s().get<tv::UiImage>("Overlay/BlackScreen").alpha() : 0.0f;
        EXPECT_LE(alpha, lastAlpha + 1e-4f) << "frame " << frame;
        biggestStep = std::max(biggestStep, lastAlpha - alpha);
        lastAlpha = alpha;
        if (openedAt < 0 && briefing.active) {
            openedAt = w.rt().time().time();
            EXPECT_FALSE(cover.activeSelf()) << "the briefing slid in over the black cover";
        } else if (openedAt >= 0 && !briefing.active) {
            closedAt = w.rt().time().time();
        }
    }
    EXPECT_LT(biggestStep, 0.02f) << "the cover jumps between frames";
    ASSERT_GE(openedAt, 0) << "the briefing never opened by itself";
    EXPECT_NEAR(openedAt, 2.0, 0.1);  // the start fade lasts 2 s
    ASSERT_GE(closedAt, 0) << "the briefing never closed by itself";
    EXPECT_NEAR(closedAt - openedAt, MissionUI::kAutoCloseSeconds, 0.05);
    w.s().runSeconds(0.2);
    EXPECT_FLOAT_EQ(panel.anchoredPosition.y, MissionUI::kHiddenY);
    // The picture of the level being played (the fourth).
    EXPECT_EQ(w.s().get<tv::UiImage>("Canvas/HUD/GamePlay/Briefing").picture,
              w.s().get<GameManager>("GameManager").instruction.at(3));
}

TEST(ShippedScreens, TheLoadingScreenShowsOneBar) {
    tvtest::HeadlessScene s("content/scenes/LoadingScene.json");
    auto& loading = s.get<LoadingScene>("Loader");
    ASSERT_TRUE(loading.Image && loading.fill);
    // Both fills live in one frame: the real load shades the track the 5 s fill sweeps over.
    EXPECT_EQ(loading.Image->object().parent(), loading.fill->object().parent());
    std::set<const tv::SceneObject*> frames;
    std::function<void(const tv::SceneObject&)> walk = [&](const tv::SceneObject& o) {
        const tv::UiImage* image = o.getComponent<tv::UiImage>();
        if (image && image->fillMethod != tv::FillMethod::None) frames.insert(o.parent());
        for (const tv::SceneObject* child : o.children()) walk(*child);
    };
    for (const tv::SceneObject* root : s.scene().roots()) walk(*root);
    EXPECT_EQ(frames.size(), 1u);
    // The real load's fill is drawn first, so the 5 s fill covers it where both have reached.
    const auto& siblings = loading.fill->object().parent()->children();
    EXPECT_LT(std::find(siblings.begin(), siblings.end(), &loading.Image->object()),
              std::find(siblings.begin(), siblings.end(), &loading.fill->object()));
}

TEST(ShippedScreens, ThePaintStripIsOpaque) {
    tvtest::HeadlessScene s("content/scenes/Gameplay.json");
    const tv::UiImage& strip = s.get<tv::UiImage>("Canvas/HUD/ColorStrip");
    EXPECT_FLOAT_EQ(strip.color.a, 1.0f);
    EXPECT_TRUE(strip.raycastTarget);  // taps on it do not reach the controls either
}

}  // namespace

// The job bar's count: worked out from the bar's fill, and shown on the shipped HUD.
#include <gtest/gtest.h>

#include <string>

#include "level/GameManager.h"
#include "level/JobBarLabel.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "level/Preferences.h"
#include "support/GameplayLevel.h"
#include "support/Gameplay.h"
#include "support/HeadlessScene.h"

namespace {

// One row: the bar's fill, the number of steps in the job, the unit and the label expected from
// them.
struct CountCase {
    float fill;
    int total;
    const char* unit;
    const char* text;
};
struct CountText : ::testing::TestWithParam<CountCase> {};

// Only whole steps count, and the result stops at the total: 0.5 of 3 is 1.5 and reads 1, while
// 1.4 of 3 is 4.2 and reads 3. Fractions such as 59/60 have no exact float value, so the count
// must not drop to 58 through rounding error.
TEST_P(CountText, CountsTheStepsTheBarHasReached) {
    const CountCase& c = GetParam();
    EXPECT_EQ(JobBarLabel::countText(c.fill, c.total, c.unit), c.text) << c.fill;
}

INSTANTIATE_TEST_SUITE_P(Cases, CountText, ::testing::Values(
    CountCase{0.0f, 3, "loads", "0/3 loads"},
    CountCase{1.0f / 3.0f, 3, "loads", "1/3 loads"},
    CountCase{2.0f / 3.0f, 3, "loads", "2/3 loads"},
    CountCase{0.5f, 3, "loads", "1/3 loads"},   // sliding toward the second
    CountCase{1.0f, 3, "loads", "3/3 loads"},
    CountCase{1.4f, 3, "loads", "3/3 loads"},   // a fourth dump keeps the bar full
    CountCase{59.0f / 60.0f, 60, "pieces", "59/60 pieces"},
    CountCase{0.25f, 4, "", "1/4"}));

// The first level, the longest count and the last level: each reads its own total and unit.
struct HudCase {
    int level;
    float fill;
    const char* text;
};
struct ShippedHud : ::testing::TestWithParam<HudCase> {};

TEST_P(ShippedHud, ShowsTheLevelsCountOnTheBarAndItsShadow) {
    const HudCase& c = GetParam();
    tvtest::HeadlessScene s;
    tvtest::startGameplay(s, {.level = c.level, .unlocked = c.level});
    s.get<tv::UiImage>("Canvas/HUD/GamePlay/Progress/FillBar").fillAmount = c.fill;
    s.frame();
    EXPECT_EQ(s.get<tv::UiText>("Canvas/HUD/GamePlay/Progress/Label").text, c.text) << "level " << c.level;
    EXPECT_EQ(s.get<tv::UiText>("Canvas/HUD/GamePlay/Progress/LabelShadow").text, c.text) << "level " << c.level;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedHud, ::testing::Values(
    HudCase{1, 2.0f / 3.0f, "2/3 loads"},
    HudCase{10, 94.0f / 95.0f, "94/95 pieces"},
    HudCase{13, 1.0f / 3.0f, "1/3 loads"}));

TEST(JobBarLabel, ThePickersChoiceLeavesTheCountOfTheLevelBeingPlayed) {
    ewtest::GameplayLevel level(9);
    tv::UiSystem& ui = *level.s.rt().get<tv::UiSystem>();
    auto tap = [&](const std::string& path) {
        ASSERT_TRUE(ui.tap(level.s.object(path))) << path;
        level.s.runFrames(30);
    };
    tap("Canvas/HUD/GamePlay/LevelsButton");
    tap("Overlay/LevelSelection/Scroll/Content/Entry10");
    ASSERT_EQ(Preferences::Instance().Level(), 10);  // the picker stores its choice at once
    tap("Overlay/LevelSelection/Close");
    EXPECT_EQ(level.s.get<tv::UiText>("Canvas/HUD/GamePlay/Progress/Label").text, "0/4 cars");
}

}  // namespace

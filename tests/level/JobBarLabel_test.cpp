// The job bar's count: worked out from the bar's fill, and shown on the shipped HUD.
#include <gtest/gtest.h>

#include <string>

#include "level/GameManager.h"
#include "level/JobBarLabel.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "level/Preferences.h"
#include "support/HeadlessScene.h"

namespace {

struct CountCase {
    float fill;
    int total;
    const char* unit;
    const char* text;
};
struct CountText : ::testing::TestWithParam<CountCase> {};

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

TEST(JobBarLabel, TheShippedHudShowsTheLevelsCountOnTheBar) {
    tvtest::HeadlessScene s;
    s.prefs().setInt("level", 1);
    s.prefs().setInt("levelUnlock", 1);
    tv::UiSystem::install(s.rt());
    s.load("content/scenes/Gameplay.json");
    s.frame();
    s.get<tv::UiImage>("Canvas/HUD/GamePlay/Progress/FillBar").fillAmount = 2.0f / 3.0f;
    s.frame();
    EXPECT_EQ(s.get<tv::UiText>("Canvas/HUD/GamePlay/Progress/Label").text, "2/3 loads");
}

}  // namespace

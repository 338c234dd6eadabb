// The in-game level picker of the shipped gameplay scene, opened by its LEVELS button: the
// levels read as a player counts, level 1 on top and each next one below, it opens on the
// level in play, DOWN goes on to the next level, every level is listed alike (no tag that
// says more than its number and its job), and a chosen level is the one PLAY starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/Preferences.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "support/GameplayLevel.h"

namespace {

constexpr const char* kEntries = "Overlay/LevelSelection/Scroll/Content/Entry";

std::string entry(int level) { return kEntries + std::string(level < 10 ? "0" : "") + std::to_string(level); }

TEST(LevelPickerShipped, ReadsFromLevelOneDownOpensOnTheLevelInPlayAndTagsNothingExtra) {
    ewtest::GameplayLevel g(3);
    tv::UiSystem& ui = tv::UiSystem::install(g.s.rt());
    g.s.runSeconds(8);  // past the start cover and the briefing card
    ASSERT_TRUE(ui.tap(g.s.object("Canvas/HUD/GamePlay/LevelsButton")));
    g.s.runSeconds(1.2);

    const float middle = ui.windowPointOf(g.s.object("Overlay/LevelSelection/Scroll")).y;
    auto y = [&](int level) { return ui.windowPointOf(g.s.object(entry(level))).y; };
    EXPECT_NEAR(y(3), middle, 40) << "opens on the level in play";
    EXPECT_TRUE(g.s.object(entry(3) + "/Highlight").activeInHierarchy());
    for (int level = 1; level < 13; ++level) EXPECT_LT(y(level), y(level + 1)) << "level " << level << " above the next";

    // Nothing in the picker says more than a level's number, its job and the PLAY choice.
    std::vector<tv::UiText*> words;
    g.s.object("Overlay/LevelSelection").getComponentsInChildren(words);
    for (tv::UiText* t : words)
        EXPECT_EQ(t->text.find("BONUS"), std::string::npos) << t->object().path() << ": " << t->text;

    ASSERT_TRUE(ui.tap(g.s.object("Overlay/LevelSelection/Down")));
    g.s.runSeconds(1.2);
    EXPECT_NEAR(y(4), middle, 40) << "DOWN goes on to the next level";

    ASSERT_TRUE(ui.tap(g.s.object(entry(4))));
    g.s.runSeconds(0.5);
    EXPECT_EQ(Preferences::Instance().Level(), 4);
}

}  // namespace

// The level-complete card as a player first sees it: the star the level earned reads as earned
// (whole and gold) from the card's first frame; its shine may still sweep over it.
#include <gtest/gtest.h>

#include <vector>

#include "level/GameManager.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "support/GameplayLevel.h"

namespace {

// Gold, or the paler gold of its shine; never the grey of an empty star.
bool gold(const glm::vec4& c) { return c.r > 0.85f && c.g > 0.6f && c.r - c.b > 0.25f && c.a > 0.9f; }

TEST(WinCard, TheEarnedStarIsWholeAndGoldFromTheCardsFirstFrame) {
    ewtest::GameplayLevel g(2);
    tv::UiSystem::install(g.s.rt());
    g.s.runSeconds(3);
    g.s.get<GameManager>("GameManager").LevelComplete();  // as the level's last tree calls it
    g.s.frame();

    tv::SceneObject& card = g.s.object("Overlay/LevelComplete/Panel");
    ASSERT_TRUE(card.activeInHierarchy());
    std::vector<tv::UiImage*> images;
    card.getComponentsInChildren(images);
    int stars = 0;
    bool whole = false;
    for (tv::UiImage* image : images) {
        if (!image->object().activeInHierarchy() || !image->enabled() || image->picture.path != "ui/star.png") continue;
        ++stars;
        EXPECT_TRUE(gold(image->color)) << image->object().path() << " is drawn grey: it reads as no star";
        if (image->fillMethod == tv::FillMethod::None || image->fillAmount >= 1) whole = true;
    }
    EXPECT_GT(stars, 0);
    EXPECT_TRUE(whole) << "the star shows whole at once, not only once its fill has run";
}

}  // namespace

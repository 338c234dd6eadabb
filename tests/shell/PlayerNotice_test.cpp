// The player notice (a quality step-down, an unsaved-progress warning) in the shipped main menu
// and in play: it sat over MORE GAMES and EXIT, and over the pedals. It rises clear of every
// button, bar and hint at the foot of the screen, at each window shape.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/MarkerLayout.h"
#include "platform/ui/ScreenNotice.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/ShellWorld.h"

namespace {

TEST(PlayerNotice, CoversNoButtonOfTheMenuOrThePlay) {
    for (const char* scene : {"MainMenu", "Gameplay"})
        for (const glm::ivec2 size : {glm::ivec2(1920, 1080), glm::ivec2(1440, 1080), glm::ivec2(1600, 900)}) {
            shelltest::ShellWorld w("notice");
            w.seed = [](tv::PrefsStore& p) {
                p.setInt("Level1", 1);
                p.setInt("level", 1);
            };
            w.start(scene);
            w.ui().setScreenSize(size);
            w.s().runSeconds(8);
            auto& notice = tv::ScreenNotice::install(w.rt());
            notice.show("Graphics set to LOW to keep the game smooth; Settings can raise it again.");
            w.s().runSeconds(0.5);
            ASSERT_NE(notice.root(), nullptr);
            const tv::SceneObject& strip = *notice.root()->children().front();
            const auto& r = strip.getComponent<tv::UiRect>();
            const tv::ScreenRect mine{glm::min(r->screenPoint({0, 0}), r->screenPoint({1, 1})),
                                      glm::max(r->screenPoint({0, 0}), r->screenPoint({1, 1}))};
            EXPECT_GE(mine.min.y, 0) << scene;
            EXPECT_LE(mine.max.y, size.y) << scene;
            for (const auto& owned : w.rt().scene().objects()) {
                tv::SceneObject& o = *owned;
                if (!o.activeInHierarchy() || o.isDescendantOf(notice.root()) || !o.getComponent<tv::UiRect>()) continue;
                const glm::vec2 a = w.ui().windowToScreen(w.ui().windowPointOf(o, {0, 0}));
                const glm::vec2 b = w.ui().windowToScreen(w.ui().windowPointOf(o, {1, 1}));
                const tv::ScreenRect box{glm::min(a, b), glm::max(a, b)};
                if (box.contains(glm::vec2(size) * 0.5f) || !w.ui().drawnAt(o)) continue;  // the view, a dimmer
                bool drawn = false;
                for (const tv::ScreenRect& d : w.ui().drawnBoxes())
                    drawn |= d.min == box.min && d.max == box.max;
                if (drawn) EXPECT_FALSE(tv::overlaps(mine, box)) << scene << " " << size.x << "x" << size.y << ": over " << o.path();
            }
        }
}

}  // namespace

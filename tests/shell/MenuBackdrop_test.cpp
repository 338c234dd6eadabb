// The main menu's living backdrop: the scripted dig-and-dump cycle plays behind the menu,
// seen by the menu's camera, and keeps going while the player reads the menu.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "support/ShellWorld.h"

namespace {

using shelltest::ShellWorld;

glm::vec3 at(ShellWorld& w, const char* path) { return w.s().object(path).transform().position(); }

TEST(MenuBackdrop, TheDigCyclePlaysBehindTheMenuAndRepeats) {
    ShellWorld w("menu-backdrop");
    w.start("MainMenu");
    w.s().frame();
    const glm::vec3 parked = at(w, "Model");
    const float pile = w.s().object("Dirt/Pile3").transform().localScale().y;
    EXPECT_FALSE(w.s().object("Dirt").activeSelf());

    // Step 1 drives the machine to the first spot, then the arm digs; the menu stays up.
    w.s().runSeconds(2.1f);
    EXPECT_GT(glm::distance(at(w, "Model"), parked), 3.0f);
    EXPECT_TRUE(w.active("Canvas/MainMenu"));

    // One cycle is 25 s: the dump shows the dust and dirt and raises every pile once.
    w.s().runSeconds(23);
    EXPECT_TRUE(w.s().object("Dirt").activeSelf());
    EXPECT_NEAR(w.s().object("Dirt/Pile3").transform().localScale().y, pile + 0.16f, 1e-3f);
    // ...and the next cycle starts on its own: the machine is on its way back.
    const glm::vec3 dumping = at(w, "Model");
    w.s().runSeconds(1.5f);
    EXPECT_GT(glm::distance(at(w, "Model"), dumping), 1.0f);
}

TEST(MenuBackdrop, TheMenuCameraSeesTheMachineBesideTheButtons) {
    ShellWorld w("menu-backdrop-view");
    w.start("MainMenu");
    w.s().frame();
    auto& cam = w.s().get<tv::Camera>("Camera");
    for (float t = 0; t < 25; t += 2.5f) {
        const glm::vec3 p = cam.worldToScreenPoint(at(w, "Model"), {1920, 1080});
        // In front, on screen, right of the menu's button column (its right edge is at 35%).
        EXPECT_GT(p.z, 0) << t;
        EXPECT_GT(p.x, 0.36f * 1920) << t;
        EXPECT_LT(p.x, 0.95f * 1920) << t;
        EXPECT_GT(p.y, 0.2f * 1080) << t;
        EXPECT_LT(p.y, 0.9f * 1080) << t;
        w.s().runSeconds(2.5f);
    }
}

}  // namespace

// The player's own layout of the shipped game's controls: settings, LAYOUT, drag the first
// control that is on screen, DONE; a restart keeps it; RESET brings the shipped place back.
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/ControlsLayout.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/ShellWorld.h"

namespace {

using tv::PointerPhase;

// The shipped game: settings, LAYOUT, drag the first control that is on screen, DONE; a
// restart keeps it; RESET brings the shipped place back, and that too outlives a restart.
TEST(ControlsLayout, TheShippedLayoutEditSurvivesARestartAndResetRestoresIt) {
    shelltest::ShellWorld w("layout");
    auto openEditor = [&] {
        ASSERT_TRUE(w.tap("Canvas/HUD/GamePlay/PauseButton"));
        w.s().frame();
        ASSERT_TRUE(w.tap("Overlay/Pause/Panel/Settings"));
        w.s().frame();
        ASSERT_TRUE(w.tap("Overlay/Settings/Card/Levers/Layout"));
        w.s().frame();
        ASSERT_TRUE(w.active("Overlay/Layout/Edit"));
    };
    w.start("Gameplay");
    w.s().runSeconds(2.5);  // the cover fades
    tv::ControlsLayout& editor = w.s().get<tv::ControlsLayout>("Overlay/Layout");
    std::string path;
    for (tv::UiRect* r : editor.movables())
        if (r->object().activeInHierarchy()) {
            path = r->object().path();
            break;
        }
    ASSERT_FALSE(path.empty()) << "the shipped controls offer something to move";
    const glm::vec2 home = w.ui().windowPointOf(w.s().object(path));
    openEditor();
    const glm::vec2 to = glm::clamp(home + glm::vec2(-120, 90), glm::vec2(200), glm::vec2(w.ui().screenSize()) - 200.0f);
    w.ui().inject({PointerPhase::Down, 0, home.x, home.y, 0});
    w.s().frame();
    w.ui().inject({PointerPhase::Move, 0, to.x, to.y, 0});
    w.s().frame();
    w.ui().inject({PointerPhase::Up, 0, to.x, to.y, 0});
    w.s().frame();
    ASSERT_TRUE(w.tap("Overlay/Layout/Edit/Done"));
    w.s().frame();
    EXPECT_FALSE(w.active("Overlay/Layout/Edit"));
    EXPECT_TRUE(w.active("Canvas/HUD/GamePlay")) << "back to play";
    EXPECT_EQ(w.rt().time().timeScale(), 1.0f);
    const glm::vec2 moved = w.ui().windowPointOf(w.s().object(path));
    EXPECT_GT(glm::distance(moved, home), 50.0f) << path;

    w.restart("Gameplay");
    w.s().runSeconds(2.5);
    EXPECT_NEAR(glm::distance(w.ui().windowPointOf(w.s().object(path)), moved), 0, 0.5f) << path << " kept its place";
    openEditor();
    EXPECT_EQ(w.rt().time().timeScale(), 0.0f) << "the game waits while the controls are arranged";
    ASSERT_TRUE(w.tap("Overlay/Layout/Edit/Reset"));
    ASSERT_TRUE(w.tap("Overlay/Layout/Edit/Done"));
    w.s().frame();
    EXPECT_NEAR(glm::distance(w.ui().windowPointOf(w.s().object(path)), home), 0, 0.5f);
    w.restart("Gameplay");
    w.s().runSeconds(2.5);
    EXPECT_NEAR(glm::distance(w.ui().windowPointOf(w.s().object(path)), home), 0, 0.5f) << path << " back home";
}

}  // namespace

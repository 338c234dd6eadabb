// The player's own layout of the shipped game's controls: settings, LAYOUT, drag the first
// control that is on screen, DONE; a restart keeps it; RESET brings the shipped place back;
// a control left at an edge keeps to it at every window shape.
#include <gtest/gtest.h>

#include <algorithm>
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

// Pause, settings, LAYOUT: the editor of the running game.
void openLayoutEditor(shelltest::ShellWorld& w) {
    ASSERT_TRUE(w.tap("Canvas/HUD/GamePlay/PauseButton"));
    w.s().frame();
    ASSERT_TRUE(w.tap("Overlay/Pause/Panel/Settings"));
    w.s().frame();
    ASSERT_TRUE(w.tap("Overlay/Settings/Card/Levers/Layout"));
    w.s().frame();
}

// The shipped game: settings, LAYOUT, drag the first control that is on screen, DONE; a
// restart keeps it; RESET brings the shipped place back, and that too outlives a restart.
TEST(ControlsLayout, TheShippedLayoutEditSurvivesARestartAndResetRestoresIt) {
    shelltest::ShellWorld w("layout");
    auto openEditor = [&] {
        openLayoutEditor(w);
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
    ASSERT_TRUE(w.tap("Overlay/Layout/Edit/Reset"));  // RESET ALL
    ASSERT_TRUE(w.tap("Overlay/Layout/Edit/Done"));
    w.s().frame();
    EXPECT_NEAR(glm::distance(w.ui().windowPointOf(w.s().object(path)), home), 0, 0.5f);
    w.restart("Gameplay");
    w.s().runSeconds(2.5);
    EXPECT_NEAR(glm::distance(w.ui().windowPointOf(w.s().object(path)), home), 0, 0.5f) << path << " back home";
}

// A shipped run with the layout editor open through the settings, at a window shape.
struct ShippedLayout {
    shelltest::ShellWorld w{"layout-shapes"};
    void start(glm::vec2 screen) {
        w.start("Gameplay");
        w.ui().setScreenSize(screen);
        w.s().runSeconds(2.5);  // the cover fades
    }
    void restart(glm::vec2 screen) {
        w.restart("Gameplay");
        w.ui().setScreenSize(screen);
        w.s().runSeconds(2.5);
    }
    void openEditor() { openLayoutEditor(w); }
    void drag(const std::string& path, glm::vec2 to) {
        const glm::vec2 from = w.ui().windowPointOf(w.s().object(path));
        w.ui().inject({PointerPhase::Down, 0, from.x, from.y, 0});
        w.s().frame();
        w.ui().inject({PointerPhase::Move, 0, (from.x + to.x) / 2, (from.y + to.y) / 2, 0});
        w.s().frame();
        w.ui().inject({PointerPhase::Move, 0, to.x, to.y, 0});
        w.s().frame();
        w.ui().inject({PointerPhase::Up, 0, to.x, to.y, 0});
        w.s().frame();
    }
    // Window pixels of the control's corners (top-left origin).
    glm::vec4 box(const std::string& path) {
        const glm::vec2 a = w.ui().windowPointOf(w.s().object(path), {0, 0});
        const glm::vec2 b = w.ui().windowPointOf(w.s().object(path), {1, 1});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    bool onScreen(const std::string& path) {
        const glm::vec4 r = box(path);
        const glm::vec2 screen = w.ui().screenSize();
        return r.x >= -0.5f && r.y >= -0.5f && r.z <= screen.x + 0.5f && r.w <= screen.y + 0.5f;
    }
};

const std::string kLeft = "Canvas/HUD/GamePlay/Controls/Steering/Buttons/Left";
const std::string kBrake = "Canvas/HUD/GamePlay/Controls/Pedals/Brake";

TEST(ControlsLayout, AControlLeftAtAnEdgeKeepsToThatEdgeAtEveryWindowShape) {
    ShippedLayout l;
    l.start({1920, 1080});
    l.openEditor();
    l.drag(kLeft, {1900, 540});  // the left steering button to the right edge
    ASSERT_TRUE(l.w.tap("Overlay/Layout/Edit/Done"));
    l.w.s().frame();
    const float fromRight = 1920 - l.box(kLeft).z;
    for (glm::vec2 shape : {glm::vec2(1440, 1080), glm::vec2(2340, 1080), glm::vec2(1024, 768)}) {
        l.restart(shape);
        EXPECT_TRUE(l.onScreen(kLeft)) << shape.x << "x" << shape.y;
        EXPECT_LT(shape.x - l.box(kLeft).z, fromRight + 60) << "not by the right edge at " << shape.x << "x" << shape.y;
    }
    // The window changing shape during play keeps it on screen too.
    l.w.ui().setScreenSize({800, 800});
    l.w.s().runFrames(2);
    EXPECT_TRUE(l.onScreen(kLeft));
}

TEST(ControlsLayout, AStoredSizeOrPlaceBeyondReasonIsKeptSaneAndOnScreen) {
    ShippedLayout l;
    l.w.seed = [](tv::PrefsStore& p) {
        p.setString("ControlsLayout", R"({")" + kBrake + R"(": [1e30, -40, 100000, 100000],
                                          ")" + kLeft + R"(": [-5e9, 1e30, 1e-9, 80, 7, -3]})");
    };
    l.start({1920, 1080});
    for (const std::string& path : {kBrake, kLeft}) {
        EXPECT_TRUE(l.onScreen(path)) << path;
        const glm::vec4 r = l.box(path);
        EXPECT_LT(r.z - r.x, 1920 * 0.5f) << path << " covers the screen";
        EXPECT_GE(r.z - r.x, 40.0f) << path;
    }
}

TEST(ControlsLayout, ResetOnePutsBackOnlyThePickedControl) {
    ShippedLayout l;
    l.start({1920, 1080});
    const glm::vec4 leftHome = l.box(kLeft), brakeHome = l.box(kBrake);
    l.openEditor();
    l.drag(kLeft, {700, 500});
    l.drag(kBrake, {1200, 500});
    ASSERT_TRUE(l.w.tap("Overlay/Layout/Edit/ResetOne"));  // the brake was picked last
    ASSERT_TRUE(l.w.tap("Overlay/Layout/Edit/Done"));
    l.w.s().frame();
    EXPECT_NEAR(glm::distance(glm::vec2(l.box(kBrake)), glm::vec2(brakeHome)), 0, 0.5f);
    EXPECT_GT(glm::distance(glm::vec2(l.box(kLeft)), glm::vec2(leftHome)), 100.0f) << "RESET ONE reset them all";
}

}  // namespace

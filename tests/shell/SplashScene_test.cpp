// The splash screen: the busy indicator, then "MainMenu" after 3 s of game time.
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "platform/ui/BusyIndicator.h"
#include "support/ShellWorld.h"

namespace {

TEST(SplashScene, ShowsTheBusyIndicatorAndLeavesForTheMainMenuAfterThreeSeconds) {
    shelltest::ShellWorld w("splash");
    w.start("Splash");
    w.s().frame();
    EXPECT_TRUE(tv::BusyIndicator::shown());
    EXPECT_EQ(tv::BusyIndicator::style(), tv::BusyIndicator::Style::Large);
    // One frame has already run, so this stops at about 2.92 s, just short of the 3 s wait. The
    // further 0.15 s brings it to about 3.07 s, which pins the switch down from both sides.
    w.s().runSeconds(2.9);
    EXPECT_EQ(w.activeScene(), "Splash");
    w.s().runSeconds(0.15);
    EXPECT_EQ(w.activeScene(), "MainMenu");
    EXPECT_FALSE(tv::BusyIndicator::shown()) << "the scene switch ends the indicator";
}

TEST(SplashScene, WaitsInGameTime) {
    shelltest::ShellWorld w("splash-paused");
    w.start("Splash");
    w.s().frame();
    // Frames keep running at scale 0 but game time stands still. A wait counted in real time would
    // have left within these 5 s.
    w.rt().time().setTimeScale(0);
    w.s().runSeconds(5);
    EXPECT_EQ(w.activeScene(), "Splash");
    w.rt().time().setTimeScale(1);
    EXPECT_TRUE(w.runUntil("MainMenu", 3.1));
}

}  // namespace

/*
 * Drives the mission briefing by its button handlers and simulated time, checking the panel's
 * height, its picture and the open flag. A press toggles the panel between its shown and hidden
 * heights, and an opening normally schedules a close five seconds later. The tests sample just
 * before and just after that moment, so their run lengths depend on one another.
 */
#include "tasks/special/MissionUI.h"

#include <gtest/gtest.h>

#include "platform/ui/MarkerLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "SpecialFixture.h"

namespace {

constexpr const char* kFixture = "tests/fixtures/special/briefing.json";
constexpr const char* kPanel = "Canvas/HUD/Briefing/Panel";

// One world with a started briefing; the accessors look their objects up at each call, so they
// read the current state.
struct Briefing {
    sptest::World w;
    explicit Briefing(int level = 1) : w(kFixture, level) {}
    MissionUI& ui() { return w->get<MissionUI>("Canvas/HUD/Briefing"); }
    float y() { return w->get<tv::UiRect>(kPanel).anchoredPosition.y; }
    bool panelOn() { return w->object(kPanel).activeSelf(); }
    void press() { ui().btnOpenBriefing(); }
};

TEST(MissionUI, OpensOnThePressAndClosesByItselfAfterFiveSeconds) {
    Briefing b;
    // Switched off first, so that the later check proves the press turned drawing on.
    b.w->get<tv::MarkerLayer>("Markers").setDrawing(false);
    b.press();
    EXPECT_TRUE(b.panelOn());
    EXPECT_TRUE(b.ui().active);
    EXPECT_TRUE(b.w->get<tv::MarkerLayer>("Markers").isDrawing());
    b.w.run(0.15);
    EXPECT_FLOAT_EQ(b.y(), MissionUI::kShownY);
    // Now 4.85 s after the press; the next run reaches 5.15 s, which leaves 0.15 s for the slide
    // out.
    b.w.run(4.7);
    EXPECT_FLOAT_EQ(b.y(), MissionUI::kShownY) << "still in just before 5 s";
    b.w.run(0.3);
    EXPECT_FLOAT_EQ(b.y(), MissionUI::kHiddenY);
    EXPECT_FALSE(b.ui().active);
}

TEST(MissionUI, WithoutItsPanelThePressDoesNothing) {
    Briefing b;
    b.ui().panelMission = nullptr;  // a site whose briefing lost its panel
    b.press();
    b.w.run(0.2);
    EXPECT_FALSE(b.ui().active);
}

TEST(MissionUI, ASecondPressBeforeFiveSecondsSlidesItOutAtOnce) {
    Briefing b;
    b.press();
    b.w.run(2.0);
    b.press();
    EXPECT_FALSE(b.ui().active);
    b.w.run(0.15);
    EXPECT_FLOAT_EQ(b.y(), MissionUI::kHiddenY);
    b.w.run(3.5);  // the first opening's close comes due and changes nothing seen
    EXPECT_FLOAT_EQ(b.y(), MissionUI::kHiddenY);
    EXPECT_FALSE(b.ui().active);
    // Sliding out only moves the panel; the object itself stays switched on.
    EXPECT_TRUE(b.panelOn());
}

TEST(MissionUI, ReopeningRestartsTheFiveSeconds) {
    Briefing b;
    b.press();
    b.w.run(1.0);
    b.press();  // out
    b.w.run(1.0);
    b.press();  // in again: the first close is cancelled now
    // The openings are at 0 s and 2 s. The first close would have come at 5 s; at 6.5 s the panel
    // must still be in, and the second close is due at 7 s.
    b.w.run(4.5);
    EXPECT_FLOAT_EQ(b.y(), MissionUI::kShownY) << "6.5 s after the first opening";
    b.w.run(0.7);
    EXPECT_FLOAT_EQ(b.y(), MissionUI::kHiddenY);
}

TEST(MissionUI, TheCloseButtonStopsTheClosingByItself) {
    Briefing b;
    b.press();
    b.w.run(1.0);
    b.ui().btnCloseBriefing();
    EXPECT_FALSE(b.panelOn());
    // Because the flag stays true, the next press counts as a closing one and the panel ends at
    // the hidden height.
    EXPECT_TRUE(b.ui().active) << "left as it was";
    EXPECT_FALSE(b.ui().autoclose);
    b.press();  // only switches it back on, at the hidden place
    EXPECT_TRUE(b.panelOn());
    b.w.run(0.15);
    EXPECT_FLOAT_EQ(b.y(), MissionUI::kHiddenY);
    b.press();
    // Six seconds outlasts the usual five, so a close still scheduled would show.
    b.w.run(6.0);
    EXPECT_FLOAT_EQ(b.y(), MissionUI::kShownY) << "stays in until pressed again";
    EXPECT_TRUE(b.ui().active);
}

class BriefingPicture : public ::testing::TestWithParam<int> {};

TEST_P(BriefingPicture, ShowsThePictureOfTheCurrentLevel) {
    const int level = GetParam();
    Briefing b(level);
    b.press();
    const std::string& picture = b.w->get<tv::UiImage>(kPanel).picture.path;
    // Levels count from 1 and the pictures from 0, so level 4 uses index 3.
    EXPECT_EQ(picture, b.w->get<GameManager>("GameManager").instruction[static_cast<size_t>(level - 1)].path);
    // Single-digit levels are padded: level 4 looks for level04, level 13 for level13.
    EXPECT_NE(picture.find(level < 10 ? "level0" + std::to_string(level) : "level" + std::to_string(level)),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Levels, BriefingPicture, ::testing::Values(1, 4, 13));

}  // namespace

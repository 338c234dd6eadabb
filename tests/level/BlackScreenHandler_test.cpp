// The fade to black and back on the level outcome controller's cover.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/ui/UiImage.h"
#include "level/BlackScreenHandler.h"
#include "support/HeadlessScene.h"

namespace {

// A cover owned by a GameManager, and marks the fade's two events switch on.
std::string fadeScene(const std::string& handlerFields) {
    // handlerFields is pasted in right after the last event list, so it must be empty or begin
    // with a comma. Fade starts inactive, which lets a test begin the fade after the level's own
    // fade-in is over.
    return R"({"objects": [
      {"name": "GameManager", "components": [{"type": "GameManager", "blackscreen": "Canvas/Cover"}]},
      {"name": "Canvas", "canvas": {}, "children": [{"name": "Cover", "image": {"color": [0, 0, 0, 1]}}]},
      {"name": "MiddleMark", "active": false}, {"name": "AfterMark", "active": false},
      {"name": "Fade", "active": false, "components": [{"type": "BlackScreenHandler",
        "Middle": [{"target": "MiddleMark", "component": "SceneObject", "op": "SetActive", "args": [true]}],
        "after": [{"target": "AfterMark", "component": "SceneObject", "op": "SetActive", "args": [true]}])" +
           handlerFields + "}]}]}";
}

// Owns the scene and reads back what a fade leaves visible: the cover's alpha and the two marks.
// Nothing switches a mark off again, so a mark that is on proves its event fired at some time
// since the load.
struct FadeRun {
    tvtest::HeadlessScene s;
    explicit FadeRun(const std::string& fields) {
        s.loadJson(fadeScene(fields));
        s.runSeconds(2.5);  // the level's own 2 s fade-in has cleared the cover
    }
    float alpha() { return s.get<tv::UiImage>("Canvas/Cover").alpha(); }
    bool coverShown() { return s.object("Canvas/Cover").activeSelf(); }
    bool middle() { return s.object("MiddleMark").activeSelf(); }
    bool after() { return s.object("AfterMark").activeSelf(); }
    void begin() {
        s.object("Fade").setActive(true);
        s.frame();  // it starts
    }
};

// delay is the hold in seconds that the fields should lead to. The two must be kept in step by
// hand; empty fields stand for the default of 1 s.
struct FadeCase {
    const char* fields;
    float delay;
};

class BlackScreenFade : public ::testing::TestWithParam<FadeCase> {};

TEST_P(BlackScreenFade, DarkensHoldsForTheDelayAndClears) {
    // With a delay of 1 the checks fall at 0.5, 1.05, 2.5 and 3.05 s: half dark, just past full
    // dark, half clear, just past the end. A delay of 0 moves the last two to 1.5 and 2.05 s.
    const auto c = GetParam();
    FadeRun run(c.fields);
    ASSERT_FALSE(run.coverShown());
    run.begin();
    EXPECT_TRUE(run.coverShown());
    run.s.runSeconds(0.5);
    EXPECT_NEAR(run.alpha(), 0.5f, 0.05f);  // linear, from clear: no flash of black
    EXPECT_FALSE(run.middle());
    run.s.runSeconds(0.55);  // 1.05 s
    EXPECT_TRUE(run.middle());
    // Not compared with 1, because without a delay the cover is already 0.05 s into clearing here.
    EXPECT_GT(run.alpha(), 0.9f);
    run.s.runSeconds(c.delay + 0.45);  // half way out
    EXPECT_NEAR(run.alpha(), 0.5f, 0.05f);
    EXPECT_FALSE(run.after());
    run.s.runSeconds(0.55);  // the whole fade: 2 s and the delay
    EXPECT_TRUE(run.after());
    EXPECT_FALSE(run.coverShown());
}

INSTANTIATE_TEST_SUITE_P(Delays, BlackScreenFade,
                         ::testing::Values(FadeCase{"", 1.0f}, FadeCase{R"(, "delaytime": 0)", 0.0f},
                                           FadeCase{R"(, "delaytime": 2.5)", 2.5f}));

TEST(BlackScreenHandler, WithoutAllowstartItWaitsForACall) {
    FadeRun run(R"(, "allowstart": false)");
    run.begin();
    // A default fade would be about over after 3 s and its cover hidden again, so the middle mark
    // is the check that shows none has run.
    run.s.runSeconds(3);
    EXPECT_FALSE(run.coverShown());
    EXPECT_FALSE(run.middle());
    // The cover has to be up as soon as the call returns, since no frame runs before the next
    // check.
    run.s.get<BlackScreenHandler>("Fade").blackscrren();
    EXPECT_TRUE(run.coverShown());
    run.s.runSeconds(1.05);
    EXPECT_TRUE(run.middle());
}

TEST(BlackScreenHandler, ResetblackStartsTheFadeFromClear) {
    for (bool reset : {false, true}) {
        FadeRun run(reset ? R"(, "allowstart": false, "resetblack": true)" : R"(, "allowstart": false)");
        run.begin();
        // With 0.8 already there, one frame tells the two modes apart: without the reset the fade
        // goes on upward from 0.8, with it the alpha drops to nearly nothing.
        run.s.get<tv::UiImage>("Canvas/Cover").setAlpha(0.8f);  // left half dark by something else
        run.s.get<BlackScreenHandler>("Fade").blackscrren();
        run.s.frame();
        if (reset) EXPECT_LT(run.alpha(), 0.1f);
        else EXPECT_GT(run.alpha(), 0.8f);
    }
}

TEST(BlackScreenHandler, WithoutACoverItLogsAndDoesNothing) {
    tvtest::HeadlessScene s;
    // The log is shared by all tests in the process, so a line from an earlier one must not count
    // here.
    tv::Log::clear();
    s.loadJson(R"({"objects": [{"name": "Fade", "components": [{"type": "BlackScreenHandler"}]}]})");
    s.runSeconds(1);
    EXPECT_TRUE(tv::Log::contains("BlackScreenHandler Fade: no GameManager cover to fade"));
}

}  // namespace

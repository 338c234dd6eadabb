// The renderer steps its quality down by itself when frames stay slow, never up.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/render/Quality.h"
#include "platform/render/QualityGovernor.h"

namespace {

// Feeds frames of `ms` until the governor answers or `seconds` of frame time have passed.
std::optional<int> feed(tv::QualityGovernor& g, float ms, int level, float seconds) {
    for (float t = 0; t < seconds * 1000.0f; t += ms)
        if (auto lower = g.addFrame(ms, level)) return lower;
    return std::nullopt;
}

struct Case {
    const char* what;
    float frameMs;
    int level;
    std::optional<int> expected;
};

TEST(QualityGovernor, StepsDownOneLevelOnlyWhenFramesStaySlow) {
    const Case cases[] = {
        {"fast frames keep high", 16, tv::kQualityHigh, std::nullopt},
        {"just under budget keeps high", 19.5f, tv::kQualityHigh, std::nullopt},
        {"slow frames take high to medium", 30, tv::kQualityHigh, tv::kQualityMedium},
        {"slow frames take medium to low", 30, tv::kQualityMedium, tv::kQualityLow},
        {"low is the floor", 60, tv::kQualityLow, std::nullopt},
        {"hitches are not counted", 400, tv::kQualityHigh, std::nullopt},
    };
    for (const auto& c : cases) {
        tv::QualityGovernor g;
        EXPECT_EQ(feed(g, c.frameMs, c.level, 10), c.expected) << c.what;
    }
}

TEST(QualityGovernor, JudgesAWindowOfSecondsNotASingleFrame) {
    tv::QualityGovernor g({.settleSeconds = 0});
    // Slow for just under the 3 s window: no answer yet; the next slow frame decides.
    for (int i = 0; i < 99; ++i) ASSERT_EQ(g.addFrame(30, tv::kQualityHigh), std::nullopt) << i;
    EXPECT_EQ(g.addFrame(30, tv::kQualityHigh), tv::kQualityMedium);
}

TEST(QualityGovernor, AFewSlowFramesInAFastWindowDoNotCount) {
    tv::QualityGovernor g;
    std::optional<int> answer;
    // 4 % of the frames over budget: the 95th percentile is still fast.
    for (int i = 0; i < 1000 && !answer; ++i) answer = g.addFrame(i % 25 == 0 ? 40.0f : 16.0f, tv::kQualityHigh);
    EXPECT_EQ(answer, std::nullopt);
}

TEST(QualityGovernor, RestartForgetsTheFramesSoFar) {
    tv::QualityGovernor g({.settleSeconds = 0});
    for (int i = 0; i < 99; ++i) g.addFrame(30, tv::kQualityHigh);
    g.restart();
    EXPECT_EQ(g.addFrame(30, tv::kQualityHigh), std::nullopt);
}

TEST(QualityGovernor, TheFirstMomentAfterABreakIsNotJudged) {
    // A start after a load or an ad: ten frames of 45 ms while textures and shaders come in,
    // then smooth play. Counted, the hitches alone are more than 5 % of the window.
    for (const bool afterRestart : {false, true}) {
        tv::QualityGovernor g;
        if (afterRestart) {
            for (int i = 0; i < 200; ++i) g.addFrame(16, tv::kQualityHigh);
            g.restart();
        }
        std::optional<int> answer;
        for (int i = 0; i < 10; ++i) answer = answer ? answer : g.addFrame(45, tv::kQualityHigh);
        for (int i = 0; i < 400 && !answer; ++i) answer = g.addFrame(16, tv::kQualityHigh);
        EXPECT_EQ(answer, std::nullopt) << (afterRestart ? "after a restart" : "at the first frames");
        // The settling is only after a break: slow play after it is still judged.
        for (int i = 0; i < 200 && !answer; ++i) answer = g.addFrame(30, tv::kQualityHigh);
        EXPECT_EQ(answer, tv::kQualityMedium);
    }
}

}  // namespace

/*
 * Runs tweens and a keyframe animation in a headless scene and checks the transforms, floats and
 * callbacks they drive. A test starts its motion, then steps frames with frame() or runSeconds();
 * values are read between steps, so expected numbers follow from elapsed time over duration. The
 * ease-name lookup is tested on its own, without a scene.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/tween/Ease.h"
#include "platform/tween/KeyframeAnimation.h"
#include "platform/tween/TweenSystem.h"
#include "platform/RegisterPlatform.h"
#include "support/HeadlessScene.h"

namespace {

// GoogleTest builds a new fixture for each test, so tweens left running in one cannot reach the
// next.
struct TweenTest : ::testing::Test {
    tvtest::HeadlessScene s{tv::registerPlatformTypes};
    tv::TweenSystem& tw() { return s.rt().tweens(); }
};

TEST_F(TweenTest, DurationZeroSetsTheValueAndCompletesOnTheNextUpdate) {
    auto& o = s.scene().createObject("O");
    bool done = false;
    // The callback is attached only after moveLocal returns, so completing inside that call would
    // come too early for it to run.
    tw().moveLocal(o, {1, 2, 3}, 0).onComplete([&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_EQ(o.transform().localPosition(), glm::vec3(0));
    s.frame();
    EXPECT_TRUE(done);
    EXPECT_EQ(o.transform().localPosition(), glm::vec3(1, 2, 3));
}

TEST_F(TweenTest, RotationTakesTheShortestWayFrom350To10) {
    auto& o = s.scene().createObject("O");
    o.transform().setLocalEulerAngles({0, 350, 0});
    tw().rotateLocalEuler(o, {0, 10, 0}, 1.0f).setEase(tv::Ease::Linear);
    // Linear over 20 degrees: 0.5 s covers 10, and 350 + 10 wraps to 0. The tolerance is under the
    // 1 degree that one 0.05 s step turns.
    s.runSeconds(0.5, 0.05f);
    float y = o.transform().localEulerAngles().y;
    EXPECT_NEAR(y, 0.0f, 0.6f) << "half way between 350 and 10 the short way is 0, not 180";
    s.runSeconds(0.6, 0.05f);
    EXPECT_NEAR(o.transform().localEulerAngles().y, 10.0f, 0.01f);
}

TEST_F(TweenTest, DelayEaseAndSeveralTweensOnOneTarget) {
    auto& o = s.scene().createObject("O");
    float alpha = 1;
    // The delay holds back only this tween: at 1.0 s it has run 0.5 s and x is 5, while the
    // undelayed fade has ended.
    tw().moveLocal(o, {10, 0, 0}, 1.0f).setDelay(0.5f).setEase(tv::Ease::Linear);
    tw().value(o, 1, 0, 1.0f, [&](float v) { alpha = v; }).setEase(tv::Ease::Linear);
    s.runSeconds(0.5, 0.05f);
    EXPECT_NEAR(o.transform().localPosition().x, 0, 1e-4);
    EXPECT_NEAR(alpha, 0.5f, 1e-4);
    s.runSeconds(0.5, 0.05f);
    EXPECT_NEAR(o.transform().localPosition().x, 5, 1e-3);
    EXPECT_EQ(alpha, 0);
}

TEST_F(TweenTest, DefaultEaseStartsAndEndsGentlyAndIsHalfWayAtHalfTime) {
    // Panels slide with the default easing: a smooth in-out, no jump at the middle.
    auto& o = s.scene().createObject("O");
    // Linear would give 2, 4, 6 and a cubic in-out 0.5, 4, 7.5, so the outer samples tell the
    // curves apart.
    tw().moveLocal(o, {8, 0, 0}, 1.0f);
    const float expected[] = {1.0f, 4.0f, 7.0f};  // 8 × (1/8, 1/2, 7/8) at 1/4, 1/2, 3/4
    for (float x : expected) {
        s.runSeconds(0.25, 0.05f);
        EXPECT_NEAR(o.transform().localPosition().x, x, 0.05f);
    }
}

TEST(EaseNames, EachSceneNameGivesItsOwnCurveAndAnUnknownOneNone) {
    const std::pair<const char*, tv::Ease> names[] = {{"linear", tv::Ease::Linear}, {"easeOutQuad", tv::Ease::OutQuad},
                                                      {"easeInOutCubic", tv::Ease::InOutCubic}, {"easeOutBack", tv::Ease::OutBack}};
    for (const auto& [name, ease] : names) {
        // Starts on a curve no table entry expects, so a lookup that succeeds without writing its
        // result fails.
        tv::Ease got = tv::Ease::InQuad;
        ASSERT_TRUE(tv::easeFromName(name, got)) << name;
        EXPECT_EQ(got, ease) << name;
    }
    tv::Ease got = tv::Ease::InQuad;
    EXPECT_FALSE(tv::easeFromName("easeOutElastic", got));
    EXPECT_EQ(got, tv::Ease::InQuad) << "left as it was";
}

TEST_F(TweenTest, ATweenDiesWithItsTargetAndItsCallbackNeverRuns) {
    auto& o = s.scene().createObject("O");
    bool done = false;
    tw().scaleLocal(o, {2, 2, 2}, 0.5f).onComplete([&] { done = true; });
    // One frame gets the tween under way before its target goes.
    s.frame();
    s.scene().destroy(o);
    s.runSeconds(1.0);
    EXPECT_FALSE(done);
    EXPECT_EQ(tw().activeCount(), 0u);
}

TEST_F(TweenTest, CompletionStartsTheNextStepOfASequence) {
    auto& o = s.scene().createObject("O");
    std::vector<int> steps;
    tw().moveLocal(o, {1, 0, 0}, 0.2f).onComplete([&] {
        steps.push_back(1);
        // Started from inside the first tween's completion; both take 0.4 s of the 1.0 s run.
        tw().moveLocal(o, {1, 1, 0}, 0.2f).onComplete([&] { steps.push_back(2); });
    });
    s.runSeconds(1.0, 0.02f);
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    EXPECT_NEAR(o.transform().localPosition().y, 1, 1e-5);
}

TEST_F(TweenTest, KeyframeAnimationPausesAndResumesWherePaused) {
    s.loadJson(R"({"objects": [{"name": "Car", "components": [{"type": "KeyframeAnimation",
        "keys": [{"time": 0, "position": [0, 0, 0]}, {"time": 4, "position": [40, 0, 0]}]}]}]})");
    auto& anim = s.get<tv::KeyframeAnimation>("Car");
    s.runSeconds(1.0, 0.05f);
    float x = s.object("Car").transform().localPosition().x;
    EXPECT_NEAR(x, 10, 0.6);
    anim.Pause();
    // The keys move 10 units a second, so a clock running on through the pause would resume near x
    // + 20.
    s.runSeconds(2.0, 0.05f);
    EXPECT_FLOAT_EQ(s.object("Car").transform().localPosition().x, x);
    anim.Resume();
    s.runSeconds(1.0, 0.05f);
    EXPECT_NEAR(s.object("Car").transform().localPosition().x, x + 10, 0.6);
}

}  // namespace

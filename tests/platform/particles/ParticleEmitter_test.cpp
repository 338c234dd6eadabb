// Particles in a headless scene: emitters fire when their object shows, stream while it
// stays, stop with game time, follow the quality level, and replay the same every run.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderSystem.h"
#include "support/HeadlessScene.h"

namespace {

using tvtest::HeadlessScene;

// Both emitters start hidden, so a test decides when emission begins and can set quality or time
// scale first.
const char* kScene = R"({"objects": [
  {"name": "Puff", "active": false, "transform": {"position": [0, 1, 0]},
   "components": [{"type": "ParticleEmitter", "preset": "dust", "burstOnEnable": 20}]},
  {"name": "Drill", "active": false, "transform": {"position": [5, 1, 0]},
   "components": [{"type": "ParticleEmitter", "preset": "chips", "rate": 30}]}
]})";

tv::ParticleSystem& particles(HeadlessScene& s) { return *s.rt().get<tv::ParticleSystem>(); }

TEST(ParticleEmitter, BurstsWhenItsObjectShowsAndStreamsWhileItStays) {
    HeadlessScene s{HeadlessScene::Json{kScene}};
    s.frame();
    EXPECT_EQ(particles(s).pool().size(), 0u);
    s.object("Puff").setActive(true);
    // No frame runs between showing the object and this check: the burst happens inside setActive.
    EXPECT_EQ(particles(s).pool().size(), 20u);
    s.object("Drill").setActive(true);
    s.runSeconds(0.5, 0.05f);  // 30 a second for half a second, the puff still alive
    // 20 from the burst plus 30 * 0.5 = 15 streamed. The tolerance of 1 allows for a part-particle
    // at the end of the stream.
    EXPECT_NEAR(static_cast<double>(particles(s).pool().size()), 35.0, 1.0);
    s.object("Drill").setActive(false);
    size_t streamed = particles(s).pool().size();
    s.frame(0.05f);
    // At most, not equal: old particles may die in this frame, but new ones must not appear.
    EXPECT_LE(particles(s).pool().size(), streamed);  // nothing new once hidden
}

TEST(ParticleEmitter, APauseFreezesTheDust) {
    HeadlessScene s{HeadlessScene::Json{kScene}};
    s.frame();
    s.object("Puff").setActive(true);
    s.frame(0.1f);
    // A copy, so it still holds the old positions after the 30 paused frames. They span 3 seconds
    // of unscaled time, and the positions must match exactly.
    auto before = particles(s).pool().particles();
    s.rt().time().setTimeScale(0);
    s.runFrames(30, 0.1f);
    ASSERT_EQ(particles(s).pool().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(particles(s).pool().particles()[i].position, before[i].position);
}

TEST(ParticleEmitter, TheStreamFollowsGameTimeInSlowMotionAndStopsWhenPaused) {
    HeadlessScene s{HeadlessScene::Json{kScene}};
    s.frame();
    s.rt().time().setTimeScale(1.0f / 3.0f);
    s.object("Drill").setActive(true);
    // 1.5 s at a third of normal speed is 0.5 s of game time, and 30 * 0.5 = 15.
    s.runSeconds(1.5, 0.05f);  // half a game second at 30 a second
    EXPECT_NEAR(static_cast<double>(particles(s).pool().size()), 15.0, 1.0);
    s.rt().time().setTimeScale(0);
    const size_t before = particles(s).pool().size();
    s.runSeconds(1.0, 0.05f);
    // With time at a standstill nothing is emitted and nothing ages out, so the count must be the
    // same.
    EXPECT_EQ(particles(s).pool().size(), before);
}

TEST(ParticleEmitter, ASplashWhereTheMachineEntersOncePerArrival) {
    HeadlessScene s{HeadlessScene::Json{R"({"objects": [
      {"name": "Water", "transform": {"position": [0, 0.5, 0]},
       "components": [{"type": "ParticleEmitter", "preset": "splash", "burstOnTrigger": 10, "radius": 0.2}]},
      {"name": "Wheel", "transform": {"position": [2, 1, 3]}, "collider": {"size": [1, 1, 1]}}]})"}};
    s.frame();
    auto& water = s.get<tv::ParticleEmitter>("Water");
    tv::Collider& wheel = *s.object("Wheel").getComponent<tv::Collider>();
    // The trigger callback is called directly, so no body has to move into the water.
    water.onTriggerEnter(wheel);
    ASSERT_EQ(particles(s).pool().size(), 10u);
    // The water's own origin is at x 0, z 0 and the wheel at x 2, z 3, so the splash must take its
    // place from the collider that entered. Height is left out of the comparison.
    for (const auto& p : particles(s).pool().particles())
        EXPECT_LT(glm::distance(glm::vec2(p.position.x, p.position.z), glm::vec2(2, 3)), 0.3f) << "under the wheel";
    s.runSeconds(0.2);
    // The count is taken afresh before each trigger, because particles may have died during the
    // wait.
    size_t before = particles(s).pool().size();
    water.onTriggerEnter(wheel);  // the machine's next collider, the same arrival
    EXPECT_EQ(particles(s).pool().size(), before);
    // The call 0.2 s after the splash was taken as the same arrival. This one comes 0.4 s after
    // that call and 0.6 s after the splash, long enough to count as new.
    s.runSeconds(0.4);
    before = particles(s).pool().size();
    water.onTriggerEnter(wheel);  // a new arrival
    EXPECT_EQ(particles(s).pool().size(), before + 10);
}

TEST(ParticleEmitter, LowQualityEmitsFewerWithTheSameLook) {
    // Each count uses its own scene and sets the quality before Puff is shown, since the burst is
    // sized at that moment. Low keeps 8 of 20, or 40 percent.
    auto countAt = [](int quality) {
        HeadlessScene s{HeadlessScene::Json{kScene}};
        s.rt().get<tv::RenderSystem>()->setQuality(quality);
        s.frame();
        s.object("Puff").setActive(true);
        return particles(s).pool().size();
    };
    EXPECT_EQ(countAt(tv::kQualityMedium), 20u);
    EXPECT_EQ(countAt(tv::kQualityHigh), 20u);
    EXPECT_EQ(countAt(tv::kQualityLow), 8u);
    EXPECT_LT(tv::ParticleSystem::capacityFor(tv::kQualityLow), tv::ParticleSystem::capacityFor(tv::kQualityMedium));
}

TEST(ParticleEmitter, AFixedFrameTimeReplaysTheSameBillboards) {
    auto run = [] {
        HeadlessScene s{HeadlessScene::Json{kScene}};
        s.frame(0.02f);
        s.object("Puff").setActive(true);
        s.object("Drill").setActive(true);
        s.runFrames(40, 0.02f);
        return particles(s).billboards();
    };
    // Both runs share one process, so random state carried over from the first scene into the
    // second would show up as a difference.
    auto a = run(), b = run();
    // Two empty lists would match and prove nothing.
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position) << i;
        EXPECT_EQ(a[i].size, b[i].size) << i;
    }
}

TEST(ParticleEmitter, ABadPresetIsALoadError) {
    HeadlessScene s;
    try {
        // The scene must refuse to load by throwing, and the message has to name both the
        // component type and the field.
        s.loadJson(R"({"objects": [{"name": "E", "components": [{"type": "ParticleEmitter", "preset": "smoke"}]}]})");
        FAIL() << "a scene with an unknown preset loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("ParticleEmitter.preset"), std::string::npos) << e.what();
    }
}

}  // namespace

#include "tasks/special/exanimation.h"

#include <gtest/gtest.h>

#include "SpecialFixture.h"

namespace {

constexpr const char* kFixture = "tests/fixtures/special/exanimation.json";  // speed 0.5

float angleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

struct Demo {
    sptest::World w{kFixture, 1};
    tv::Transform& t(const char* path) { return w->object(path).transform(); }
    float pileHeight(int i) { return t(("Dirt/Pile" + std::to_string(i)).c_str()).localScale().y; }
    // Runs until the model next finishes turning back toward the dig spot (the end of step 12),
    // the mark of one whole cycle; gives up after `limit` seconds.
    bool runToCycleEnd(double limit) {
        const glm::quat facingDig = tv::quatFromEuler({0, -49.198f, 0});
        bool away = angleBetween(t("Model").localRotation(), facingDig) > 1.0f;
        for (double s = 0; s < limit; s += sptest::kFrame) {
            w->frame(sptest::kFrame);
            const bool at = angleBetween(t("Model").localRotation(), facingDig) < 1e-3f;
            if (away && at) return true;
            if (!at) away = true;
        }
        return false;
    }
};

TEST(exanimation, CompletesTwoFullCycles) {
    Demo d;
    const float startHeight = d.pileHeight(0);
    // One cycle is 11 steps of 0.5 s and 3 s of growth: 8.5 s, a frame more per step at most.
    for (int cycle = 1; cycle <= 2; ++cycle) {
        ASSERT_TRUE(d.runToCycleEnd(9.0)) << "cycle " << cycle;
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(d.pileHeight(i), startHeight + 0.16f * cycle, 1e-4f) << "pile " << i << " cycle " << cycle;
            EXPECT_FLOAT_EQ(d.t(("Dirt/Pile" + std::to_string(i)).c_str()).localScale().x, 1.0f);
        }
        EXPECT_TRUE(d.w.active("Model/Arm/Elbow/Hand/Load")) << "shown for good";
        EXPECT_FALSE(d.w.active("Dust"));
        EXPECT_TRUE(d.w.active("Dirt"));
    }
    // The third cycle is under way at once: the model drives back while arm and elbow fold.
    const glm::vec3 before = d.t("Model").localPosition();
    d.w.run(0.25);
    const glm::vec3 digSpot{69.27f, 13.27426f, -282.85f};
    EXPECT_LT(glm::distance(d.t("Model").localPosition(), digSpot), glm::distance(before, digSpot));
    d.w.run(0.35);
    EXPECT_LT(angleBetween(d.t("Model/Arm").localRotation(), tv::quatFromEuler({-20, 0, 0})), 1e-2f);
    EXPECT_LT(angleBetween(d.t("Model/Arm/Elbow").localRotation(), tv::quatFromEuler({7.66f, 0, 0})), 1e-2f);
}

TEST(exanimation, StepsInOrderWithinACycle) {
    Demo d;
    const glm::vec3 digSpot{69.27f, 13.27426f, -282.85f};
    d.w.run(0.55);  // step 1: drive to the dig spot
    EXPECT_LT(glm::distance(d.t("Model").localPosition(), digSpot), 1e-3f);
    EXPECT_FALSE(d.w.active("Model/Arm/Elbow/Hand/Load"));
    d.w.run(1.6);  // steps 2–4 dig; step 5 shows the load
    EXPECT_TRUE(d.w.active("Model/Arm/Elbow/Hand/Load"));
    EXPECT_LT(angleBetween(d.t("Model/Arm/Elbow/Hand").localRotation(), tv::quatFromEuler({-31.5f, -79.313f, -8.248f})), 1e-2f);
    d.w.run(3.3);  // steps 5–10, then the dust
    EXPECT_TRUE(d.w.active("Dust"));
    EXPECT_GT(d.pileHeight(0), 0.2f);
}

}  // namespace

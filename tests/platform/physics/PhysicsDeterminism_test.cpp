#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsTestWorld.h"

using namespace physicstest;

namespace {

struct SiteRun {
    std::vector<glm::vec3> poses;
    std::vector<std::string> events;
};

// A pile of boxes dropped through a trigger onto the ground, and a car driving through it.
SiteRun runSite(PhysicsTestWorld& w) {
    w.ground();
    auto& zone = w.trigger("Zone", {0, 1, 0}, {6, 2, 6});
    auto& log = zone.addComponent<TriggerLog>();
    std::vector<tv::SceneObject*> boxes;
    for (int i = 0; i < 12; ++i)
        boxes.push_back(&w.box("Box" + std::to_string(i), {0.3f * (i % 3), 2 + 1.1f * i, 0.2f * (i % 4)}, glm::vec3(0.8f), 2));
    Vehicle car = w.vehicle({-2, 1.2f, -12});
    car.drive(500, 0, 4);
    w.seconds(4);
    SiteRun r;
    for (auto* b : boxes) r.poses.push_back(b->transform().position());
    r.poses.push_back(car.body->transform().position());
    r.events = log.lines;
    return r;
}

SiteRun runSite() {
    PhysicsTestWorld w;
    return runSite(w);
}

void expectSameRun(const SiteRun& a, const SiteRun& b) {
    ASSERT_EQ(a.poses.size(), b.poses.size());
    for (size_t i = 0; i < a.poses.size(); ++i)
        EXPECT_EQ(std::memcmp(&a.poses[i], &b.poses[i], sizeof(glm::vec3)), 0) << i;
    EXPECT_EQ(a.events, b.events) << "trigger events in the same order";
}

TEST(PhysicsDeterminism, SameSiteSameStepsGiveTheSameWorldToTheBit) {
    SiteRun a = runSite();
    SiteRun b = runSite();
    expectSameRun(a, b);
    EXPECT_GT(a.events.size(), 100u) << "the run did meet the trigger";
}

// A level loaded after another in the same run: everything of the first site is gone before
// the second comes in, and the second plays as in a fresh world, under the gravity and layers
// set before.
TEST(PhysicsDeterminism, ASiteBuiltAgainAfterTheLastWasClearedPlaysAsInAFreshWorld) {
    const SiteRun fresh = runSite();
    PhysicsTestWorld w;
    // Another site first, larger, and left while things still move.
    w.ground();
    for (int i = 0; i < 40; ++i) w.box("Heap" + std::to_string(i), {0.4f * (i % 5), 1 + 0.9f * i, 0.3f * (i % 3)}, glm::vec3(0.7f), 1);
    w.seconds(1.5f);
    const int rubble = w.physics().layers().define("rubble");
    ASSERT_GE(rubble, 0);
    w.physics().layers().setCollides(rubble, 0, false);
    w.physics().layersChanged();
    for (tv::SceneObject* root : w.scene().roots()) w.scene().destroy(*root);
    w.scene().flushDestroyed();
    ASSERT_EQ(w.physics().colliderCount(), 0u);
    ASSERT_EQ(w.physics().bodyCount(), 0u);
    const SiteRun again = runSite(w);
    expectSameRun(fresh, again);
    EXPECT_EQ(w.physics().layers().indexOf("rubble"), rubble);
    EXPECT_FALSE(w.physics().layers().collides(rubble, 0)) << "the layer matrix stays as set";

    PhysicsTestWorld low;
    low.physics().setGravity({0, -3, 0});
    low.box("Crate", {0, 5, 0});
    low.step();
    for (tv::SceneObject* root : low.scene().roots()) low.scene().destroy(*root);
    low.scene().flushDestroyed();
    low.box("Crate", {0, 5, 0});
    EXPECT_EQ(low.physics().gravity(), glm::vec3(0, -3, 0)) << "gravity stays as set";
}

}  // namespace

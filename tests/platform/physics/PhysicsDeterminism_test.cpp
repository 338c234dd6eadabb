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
SiteRun runSite() {
    PhysicsTestWorld w;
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

TEST(PhysicsDeterminism, SameSiteSameStepsGiveTheSameWorldToTheBit) {
    SiteRun a = runSite();
    SiteRun b = runSite();
    ASSERT_EQ(a.poses.size(), b.poses.size());
    for (size_t i = 0; i < a.poses.size(); ++i)
        EXPECT_EQ(std::memcmp(&a.poses[i], &b.poses[i], sizeof(glm::vec3)), 0) << i;
    EXPECT_EQ(a.events, b.events) << "trigger events in the same order";
    EXPECT_GT(a.events.size(), 100u) << "the run did meet the trigger";
}

}  // namespace

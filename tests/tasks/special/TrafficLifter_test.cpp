#include "tasks/special/TrafficLifter.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/tween/KeyframeAnimation.h"
#include "SpecialFixture.h"

namespace {

constexpr const char* kFixture = "tests/fixtures/special/traffic.json";
const glm::vec3 kCarPark{-10, 0.3f, -10};  // the lifter's trigger reaches the ground box here

// The car of the road; lifted and set down it leaves the road's subtree, so tests hold it.
struct Traffic {
    sptest::World w{kFixture, 7};
    tv::SceneObject& car = w->object("Road/Car1");

    glm::vec3 carAt() { return car.transform().position(); }
    float armHeight() { return w->object("Lifter/Arm").transform().localPosition().y; }
    tv::KeyframeAnimation& anim(tv::SceneObject& o) { return *o.getComponent<tv::KeyframeAnimation>(); }
    tv::BoxCollider& box(tv::SceneObject& o) { return *o.getComponent<tv::BoxCollider>(); }
    TrafficLifter& lifter() { return w->get<TrafficLifter>("Lifter/Hook"); }

    // The car drives 2 m/s along +x; the lifter meets it on the road.
    void liftOnTheRoad() {
        w.run(2.0);
        w.place("Lifter", carAt());
        w.run(0.1);
    }
};

TEST(TrafficLifter, ALiftedCarStopsAndRidesOnTheLifter) {
    Traffic t;
    t.liftOnTheRoad();
    EXPECT_EQ(t.car.tag(), "Un");
    EXPECT_EQ(t.car.parent(), &t.w->object("Lifter"));
    EXPECT_FALSE(t.anim(t.car).isPlaying());
    for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(t.anim(*t.car.child(i)).isPlaying()) << "wheel " << i;
    EXPECT_FALSE(t.box(t.car).enabled());
    EXPECT_FALSE(t.box(t.w->object("Lifter/Hook")).enabled());
    EXPECT_TRUE(t.box(*t.car.find("Body")).enabled()) << "the body trigger stays on";
    t.w.run(1.0);
    EXPECT_NEAR(t.armHeight(), 0.3f, 1e-4f);
    const glm::vec3 carry = t.w->object("Lifter/CarryPose").transform().localPosition();
    EXPECT_LT(glm::distance(t.car.transform().localPosition(), carry), 1e-3f);
    // Carried off the road: it goes where the lifter goes, not along its path.
    t.w.place("Lifter", {0, 3, 0});
    t.w.run(0.5);
    EXPECT_LT(glm::distance(t.carAt(), glm::vec3(0, 3, 0) + carry), 1e-3f);
}

TEST(TrafficLifter, ASetDownCarDrivesOnFromWhereItStands) {
    Traffic t;
    t.liftOnTheRoad();
    t.w.place("Lifter", {-10, 3, -10});
    // Turned to face -Z in the air (it was heading +X on the road); its path turns with it.
    t.w->object("Lifter").transform().setEulerAngles({0, 180, 0});
    t.w.run(5.0);  // the lifter's trigger is back 5 s after the lift
    ASSERT_TRUE(t.box(t.w->object("Lifter/Hook")).enabled());
    tv::Log::clear();
    t.w.place("Lifter", kCarPark);
    t.w.run(0.04);
    EXPECT_TRUE(tv::Log::contains("agya"));
    EXPECT_EQ(t.car.parent(), nullptr);
    EXPECT_EQ(t.car.tag(), "Traffic");
    EXPECT_EQ(t.lifter().id, 1);
    const glm::vec3 setDown = t.carAt();
    t.w.run(1.0);
    const glm::vec3 moved = t.carAt() - setDown;
    // 2 m/s on along the heading it was set down with, from the spot: no jump back to the road.
    EXPECT_NEAR(moved.z, -2.0f, 0.1f);
    EXPECT_NEAR(glm::length(moved), 2.0f, 0.1f);
    EXPECT_TRUE(t.anim(t.car).isPlaying());
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(t.anim(*t.car.child(i)).isPlaying()) << "wheel " << i;
    EXPECT_NEAR(t.armHeight(), 0.6f, 1e-4f);
    EXPECT_FALSE(t.box(t.car).enabled());
    t.w.run(4.1);
    EXPECT_TRUE(t.box(t.car).enabled());
}

TEST(TrafficLifter, GroundWithoutACarDoesNothing) {
    Traffic t;
    tv::Log::clear();
    t.w.place("Lifter", kCarPark);
    t.w.run(0.2);
    EXPECT_TRUE(tv::Log::contains("Ground"));  // every entry logs its tag
    EXPECT_FALSE(tv::Log::contains("agya"));
    EXPECT_NEAR(t.armHeight(), 0.6f, 1e-5f);
    EXPECT_EQ(t.lifter().id, 1);
}

}  // namespace

#include "tasks/special/CarLift.h"

#include <gtest/gtest.h>

#include <string>

#include "SpecialFixture.h"

namespace {

constexpr const char* kFixture = "tests/fixtures/special/carlift.json";
const glm::vec3 kAway{0, 1, -20};

// The cars as they stand before the job: a lifted car lives under the lift.
struct Cars {
    tv::SceneObject* car[5] = {};
    explicit Cars(sptest::World& w) {
        for (int n = 1; n <= 4; ++n) car[n] = &w->object("Cars/Car" + std::to_string(n));
    }
    tv::SceneObject& operator[](int n) const { return *car[n]; }
    CarLift& zone(int n) const { return *car[n]->child(0)->getComponent<CarLift>(); }
};

// The loader stand-in touches car n's zone and backs off again.
void nudge(sptest::World& w, tv::SceneObject& car) {
    w.place("Loader", car.transform().position());
    w.run(0.1);
    w.place("Loader", kAway);
    w.run(0.1);
}

TEST(CarLift, FourCarsFillTheBarByQuartersAndComplete) {
    sptest::World w(kFixture, 9);
    Cars cars(w);
    for (int n = 1; n <= 4; ++n) {
        nudge(w, cars[n]);
        EXPECT_NEAR(w.bar(), 0.25f * n, 1e-5f) << n;  // at once, while the car still moves
        tv::SceneObject& c = cars[n];
        EXPECT_EQ(c.parent(), &w->object("Lift/Platform")) << n;
        w.run(2.0);  // speed 2: the move lasts 2 s
        const tv::Transform& bay = w->object("Lift/Platform/Bay" + std::to_string(n)).transform();
        EXPECT_LT(glm::distance(c.transform().localPosition(), bay.localPosition()), 1e-3f) << n;
        EXPECT_GT(std::abs(glm::dot(c.transform().localRotation(), bay.localRotation())), 0.9999f) << n;
        if (n < 4) {
            EXPECT_TRUE(cars[n + 1].child(0)->activeInHierarchy()) << "Call opens the next car, " << n;
        }
    }
    EXPECT_FALSE(w.completed());
    w.run(1.1);  // the fourth Call completes a second later
    EXPECT_TRUE(w.completed());
}

TEST(CarLift, TheEnteringObjectIsMarkedAndAFiredLiftStaysFired) {
    sptest::World w(kFixture, 9);
    Cars cars(w);
    nudge(w, cars[1]);
    EXPECT_EQ(w->object("Loader").tag(), "Un");
    EXPECT_TRUE(cars.zone(1).notrepeat);
    // Once the car is on the lift its zone is met again by a tagged object: nothing more.
    w.run(2.0);
    w->object("Loader").setTag("Loader");
    nudge(w, cars[1]);
    EXPECT_EQ(CarLift::count, 1);
    EXPECT_NEAR(w.bar(), 0.25f, 1e-5f);
}

TEST(CarLift, AFifthCarLeavesTheBarFull) {
    sptest::World w(kFixture, 9);
    Cars cars(w);
    for (int n = 1; n <= 4; ++n) {
        nudge(w, cars[n]);
        w.run(2.0);
    }
    // One more lift beyond the four (a designer's spare zone on the last car).
    CarLift& spare = cars[4].child(0)->addComponent<CarLift>();
    spare.Tag = "Un";
    spare.gm = &w->get<GameManager>("GameManager");
    spare.car = &cars[4];
    spare.parent = &w->object("Lift/Platform");
    spare.tomove = &w->object("Lift/Platform/Bay4");
    w.run(0.1);
    nudge(w, cars[4]);
    EXPECT_EQ(CarLift::count, 5);
    EXPECT_NEAR(w.bar(), 1.0f, 1e-5f);
}

TEST(CarLift, OnlyTheFirstCarResetsTheCount) {
    sptest::World w(kFixture, 9, [] { CarLift::count = 9; });
    EXPECT_EQ(CarLift::count, 0);
}

}  // namespace

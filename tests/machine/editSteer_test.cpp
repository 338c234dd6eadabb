#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "machine/CarControllerEX.h"
#include "machine/editSteer.h"
#include "platform/core/Transform.h"
#include "platform/ui/PointerEventTrigger.h"
#include "platform/ui/UiImage.h"
#include "support/HeadlessScene.h"

namespace {

// The wheel's centre on screen (an overlay element's world position is its screen position).
const glm::vec2 kCenter{500, 300};
constexpr float kFrame = 0.02f;  // 50 frames a second

// A point at `deg` from screen-up, `r` pixels out, on the right (+1) or left (-1) half.
glm::vec2 at(float deg, float r = 100, int side = 1) {
    float a = glm::radians(deg);
    return kCenter + glm::vec2(side * r * std::sin(a), r * std::cos(a));
}

tv::PointerEventData event(glm::vec2 p) {
    tv::PointerEventData e;
    e.position = p;
    return e;
}

struct SteerTest : ::testing::Test {
    tvtest::HeadlessScene s;
    editSteer* wheel = nullptr;
    CarControllerEX* cc = nullptr;
    tv::PointerEventTrigger* trigger = nullptr;

    void SetUp() override {
        auto& machine = s.scene().createObject("Machine");
        cc = &machine.addComponent<CarControllerEX>();
        cc->allowsteer = false;  // the wheel steers only while the axis does not
        auto& image = s.scene().createObject("Wheel");
        image.transform().setPosition({kCenter, 0});
        auto& ui = image.addComponent<tv::UiImage>();
        trigger = &image.addComponent<tv::PointerEventTrigger>();
        trigger->add(tv::PointerEventType::PointerDown, [](const tv::PointerEventData&) {});  // a designer's entry
        auto& o = s.scene().createObject("Steer");
        wheel = &o.addComponent<editSteer>();
        wheel->UI_Element.reset(&ui);
        wheel->CC.reset(cc);
        s.frame(kFrame);  // start: the wheel wires itself onto the image
    }
    // Through the image's trigger, as the UI delivers them.
    void press(glm::vec2 p) { trigger->onPointerDown(event(p)); }
    void drag(glm::vec2 p) { trigger->onDrag(event(p)); }
    void release(glm::vec2 p) { trigger->onPointerUp(event(p)); }
    float imageZ() { return s.object("Wheel").transform().localEulerAngles().z; }
};

TEST(editSteerAngle, FingerAngleIsUnsignedFromScreenUp) {
    EXPECT_NEAR(editSteer::fingerAngle(kCenter, at(0)), 0, 1e-3f);
    EXPECT_NEAR(editSteer::fingerAngle(kCenter, at(90)), 90, 1e-3f);
    EXPECT_NEAR(editSteer::fingerAngle(kCenter, at(135, 40, -1)), 135, 1e-3f) << "mirror points agree";
}

TEST_F(SteerTest, WiresThreeEntriesAfterTheDesignersOwn) {
    ASSERT_EQ(trigger->triggers.size(), 4u);
    EXPECT_EQ(trigger->triggers[1].eventID, tv::PointerEventType::PointerDown);
    EXPECT_EQ(trigger->triggers[2].eventID, tv::PointerEventType::Drag);
    EXPECT_EQ(trigger->triggers[3].eventID, tv::PointerEventType::PointerUp);
}

TEST_F(SteerTest, ClockwiseFingerTurnsTheWheelClockwiseOnEitherHalf) {
    press(at(30));
    drag(at(80));
    EXPECT_NEAR(wheel->GetAngle(), 50, 1e-3f);
    EXPECT_FLOAT_EQ(cc->steerFactor(), 1);
    // Left half: clockwise is from the bottom up, the finger angle falling.
    drag(at(150, 100, -1));
    drag(at(120, 100, -1));
    EXPECT_FLOAT_EQ(cc->steerFactor(), -1);
    // The jump across the bottom (80 right to 150 left) counts as -70, the finger angle being
    // unsigned; then 150 -> 120 up the left is +30.
    EXPECT_NEAR(wheel->GetAngle(), 50 - 70 + 30, 1e-3f);
    EXPECT_NEAR(wheel->GetClampedValue(), 10.0f / 200, 1e-5f);
}

TEST_F(SteerTest, CrossingTheTopFlipsTheSteeringAtTheVertical) {
    press(at(40));
    std::vector<float> factors;
    for (float x = 60; x >= -60; x -= 20) {
        drag(kCenter + glm::vec2(x, 100));
        factors.push_back(cc->steerFactor());
    }
    EXPECT_EQ(factors, (std::vector<float>{1, 1, 1, -1, -1, -1, -1})) << "x = 0 counts as the left";
}

TEST_F(SteerTest, DeadZoneKeepsAngleAndSteeringButFollowsTheFinger) {
    press(at(30));
    drag(at(60));
    const float angle = wheel->GetAngle();
    drag(at(170, 15));  // within 20 px of the centre
    EXPECT_FLOAT_EQ(wheel->GetAngle(), angle);
    EXPECT_FLOAT_EQ(cc->steerFactor(), 1);
    drag(at(175, 100));  // the difference counts from the dead-zone angle
    EXPECT_NEAR(wheel->GetAngle(), angle + 5, 1e-3f);
    drag(kCenter + glm::vec2(0, -20));  // exactly 20 px is still inside
    EXPECT_NEAR(wheel->GetAngle(), angle + 5, 1e-3f);
}

TEST_F(SteerTest, StillFingerRightOfCentreSteersRight) {
    press(kCenter + glm::vec2(50, 0));
    for (int i = 0; i < 5; ++i) {
        drag(kCenter + glm::vec2(50, 0));
        s.frame(kFrame);
        EXPECT_FLOAT_EQ(cc->steerFactor(), 1);
    }
    EXPECT_FLOAT_EQ(wheel->GetAngle(), 0);
}

TEST_F(SteerTest, PressAndReleaseInPlaceKeepsTheAngleThenSteersStraight) {
    press(at(10));
    drag(at(100));
    release(at(100));
    const float angle = wheel->GetAngle();
    press(at(100));
    release(at(100));
    EXPECT_FLOAT_EQ(wheel->GetAngle(), angle) << "the release's drag sees no difference";
    EXPECT_FLOAT_EQ(cc->steerFactor(), 0);
    EXPECT_FALSE(wheel->held());
}

TEST_F(SteerTest, AngleStopsAtTheLimitAndLeavesItAtOnce) {
    press(at(1));
    for (int turn = 0; turn < 3; ++turn) {  // sweep the right half again and again
        drag(at(179));
        press(at(1));
    }
    drag(at(179));
    EXPECT_FLOAT_EQ(wheel->GetAngle(), 200);
    drag(at(170));
    EXPECT_NEAR(wheel->GetAngle(), 191, 1e-3f);
}

TEST_F(SteerTest, SpringsBackAtItsSpeedToExactlyZero) {
    // 150 degrees: +90 on one grab, +60 on the next.
    press(at(30));
    drag(at(120));
    release(at(120));
    press(at(30));
    drag(at(90));
    release(at(90));
    ASSERT_NEAR(wheel->GetAngle(), 150, 1e-3f);
    std::vector<float> seen;
    for (int i = 0; i < 40; ++i) {
        s.frame(kFrame);
        seen.push_back(wheel->GetAngle());
    }
    for (int i = 0; i < 37; ++i) EXPECT_NEAR(seen[i], 146 - 4 * i, 1e-3f) << "frame " << i;
    EXPECT_EQ(seen[37], 0.0f) << "the step is larger than the rest: exactly 0";
    EXPECT_EQ(seen.back(), 0.0f);
    EXPECT_NEAR(imageZ(), 0, 1e-3f);
}

TEST_F(SteerTest, ImageTurnsClockwiseForAPositiveAngle) {
    press(at(30));
    drag(at(75));
    s.frame(kFrame);  // held: no spring-back
    EXPECT_NEAR(imageZ(), 360 - 45, 1e-3f);
}

}  // namespace

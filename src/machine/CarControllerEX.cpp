/*
 * Sends driver input to the wheel colliders in fixed steps, then reads the colliders back to pose
 * the visible wheels. The start step pairs each collider with its visible wheel in one list, which
 * the posing step walks, so it has to run first. CarMove also leaves its throttle in starSCar,
 * through which the frame update learns whether the engine sound should rise or fall. Driving thus
 * runs at the physics rate and sound at the frame rate.
 */
#include "machine/CarControllerEX.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/ReflectionRegistry.h"

namespace {

// The remainder after whole turns, also for negative angles.
float wrapTurn(float deg) {
    // floor rounds toward minus infinity, so -90 becomes 270 and 725 becomes 5.
    float r = deg - 360.0f * std::floor(deg / 360.0f);
    // A tiny negative angle plus 360 can round to exactly 360 in a float; returning 0 keeps the
    // result below a full turn.
    return r >= 360.0f ? 0.0f : r;
}

}  // namespace

void CarControllerEX::registerType(tv::ReflectionRegistry& reg) {
    using C = CarControllerEX;
    reg.structType<WheelData>("CarControllerEX.WheelData")
        .field("wheelTransform", &WheelData::wheelTransform)
        .field("col", &WheelData::col)
        .field("wheelStartPos", &WheelData::wheelStartPos)
        .field("rotation", &WheelData::rotation);
    reg.component<CarControllerEX>("CarControllerEX")
        .field("allowsteer", &C::allowsteer)
        .field("rg", &C::rg)
        .field("WColForward", &C::WColForward)
        .field("WColBack", &C::WColBack)
        .field("wheelsF", &C::wheelsF)
        .field("wheelsB", &C::wheelsB)
        .field("wheelOffset", &C::wheelOffset)
        .field("wheelRadius", &C::wheelRadius)
        .field("maxSteer", &C::maxSteer)
        .field("maxAccel", &C::maxAccel)
        .field("maxBrake", &C::maxBrake)
        .field("braking_on_the_go", &C::braking_on_the_go)
        .field("COM", &C::COM)
        .field("wheels", &C::wheels)
        .field("minPitch", &C::minPitch)
        .field("maxPitch", &C::maxPitch)
        .field("audioSourceCar", &C::audioSourceCar)
        .op("setallowsteer", &C::setallowsteer)
        .op("setAccel", &C::setAccel)
        .op("setsteer", &C::setsteer)
        .op("setmaxaccel", &C::setmaxaccel)
        .op("CarMove", &C::CarMove)
        .validate([](C& c) -> tv::Result<void> {
            // The start step indexes the visible wheels by collider number, so a shorter list
            // would be read past its end. Extra visible wheels are ignored.
            if (c.wheelsF.size() < c.WColForward.size())
                return tv::fail("wheelsF: needs one visible wheel per front collider");
            if (c.wheelsB.size() < c.WColBack.size())
                return tv::fail("wheelsB: needs one visible wheel per rear collider");
            return {};
        });
}

void CarControllerEX::start() {
    pitch_ = startPitch;
    if (tv::AudioSource* s = audioSourceCar.get()) {
        // Set before playing, so the sound does not begin at another pitch.
        s->pitch = startPitch;
        s->play();
    }
    // Passes the marker's local position, which is right as long as the marker is a direct child
    // of the body.
    if (rg && COM) rg->setCenterOfMass(COM->transform().localPosition());

    // Rebuilt from the collider lists, replacing whatever the scene stored in this field.
    wheels.assign(WColForward.size() + WColBack.size(), WheelData{});
    auto record = [](const tv::Ref<tv::SceneObject>& visible, const tv::Ref<tv::WheelCollider>& col) {
        WheelData w;
        w.wheelTransform = visible;
        w.col = col;
        if (visible) w.wheelStartPos = visible->transform().localPosition();
        return w;
    };
    for (size_t i = 0; i < WColForward.size(); ++i) wheels[i] = record(wheelsF[i], WColForward[i]);
    // Rear wheels follow the front ones: with two front colliders, rear wheel 0 lands at index 2.
    for (size_t i = 0; i < WColBack.size(); ++i) wheels[i + WColForward.size()] = record(wheelsB[i], WColBack[i]);
}

void CarControllerEX::fixedUpdate() {
    const tv::Input& in = runtime().input();
    // Read afresh each step, replacing a value from setAccel; the steering value survives while
    // allowsteer is false.
    accel = in.getAxis(tv::Input::kVertical);
    if (allowsteer) steer = in.getAxis(tv::Input::kHorizontal);
    CarMove(accel, steer);
    // Runs after CarMove so the visible wheels show the steering angle set in this same step.
    moveVisibleWheels(runtime().time().fixedDeltaTime());
}

void CarControllerEX::CarMove(float accelFactor, float steerFactor) {
    for (auto& w : WColForward)
        if (w) w->setSteerAngle(maxSteer * steerFactor);

    // Exactly zero throttle holds the machine with the standing brake; the motor torque of
    // the last driven step stays on the wheel.
    if (accelFactor == 0) {
        for (auto& w : WColBack)
            if (w) w->setBrakeTorque(braking_on_the_go);
    } else {
        for (auto& w : WColBack)
            if (w) {
                w->setBrakeTorque(0);
                w->setMotorTorque(maxAccel * accelFactor);
            }
    }

    // Without a runtime there is no key state to read, so CarMove then works from its two factors
    // alone.
    const tv::Input* in = hasRuntime() ? &runtime().input() : nullptr;
    // Comes after the throttle branch, so the brake torque set here replaces the one chosen there.
    if (in && in->getKey(kBrakeKey)) {
        for (auto& w : WColBack)
            if (w) w->setBrakeTorque(maxBrake);
    } else if (in && in->getKeyUp(kBrakeKey)) {
        for (auto& w : WColBack)
            if (w) {
                w->setBrakeTorque(0);
                w->setMotorTorque(maxAccel * accelFactor);
            }
    }
    // With the rear lifted off the ground (the bucket pushed into it) the rear brakes hold
    // nothing and the machine stood on free front wheels and rolled away: then the front
    // wheels brake as the rear ones would.
    const tv::WheelCollider* rear = WColBack.empty() ? nullptr : WColBack.front().get();
    // One rear wheel in the air is enough. This has to follow the brake code above, because the
    // front wheels copy the torque it left on the first rear wheel. When driving, that torque is 0
    // and the front wheels roll freely.
    const bool rearLifted = std::any_of(WColBack.begin(), WColBack.end(), [](const auto& w) { return w && !w->isGrounded(); });
    for (auto& w : WColForward)
        if (w) w->setBrakeTorque(rear && rearLifted ? rear->brakeTorque() : 0);
    starSCar = accelFactor;
}

void CarControllerEX::moveVisibleWheels(float stepSeconds) {
    const glm::vec3 up = transform().up();
    for (WheelData& w : wheels) {
        tv::SceneObject* visible = w.wheelTransform.get();
        tv::WheelCollider* col = w.col.get();
        if (!visible || !col) continue;
        tv::Transform& t = visible->transform();
        glm::vec3 local = t.localPosition();
        glm::vec3 point, normal;
        tv::Collider* ground = nullptr;
        if (col->getGroundHit(point, normal, ground)) {
            // Height of the wheel's centre over the contact point along the body's up axis. At
            // 0.20 with a radius of 0.13 the wheel drops 0.07, which leaves its centre one radius
            // above the ground.
            const float d = glm::dot(t.position() - point, up);
            local.y -= d - wheelRadius;
        } else {
            // Measured from the recorded start height, not the current one, so a wheel in the air
            // does not sink further each step.
            local.y = w.wheelStartPos.y - wheelOffset;
        }
        t.setLocalPosition(local);
        // Turns per minute become degrees per second: 60 rpm over a 0.02 s step adds 7.2 degrees.
        w.rotation = wrapTurn(w.rotation + stepSeconds * col->rpm() * 360.0f / 60.0f);
        t.setLocalEulerAngles({w.rotation, col->steerAngle(), 90});
    }
}

float CarControllerEX::enginePitch() const {
    const tv::AudioSource* s = audioSourceCar.get();
    // The source's own pitch comes first, so easing goes on from a pitch set on it elsewhere.
    return s ? s->pitch : pitch_;
}

void CarControllerEX::update() {
    const float t = runtime().time().deltaTime();
    const float p = enginePitch();
    // Reverse throttle counts as driving too. The share is capped at 1 so a long frame lands on
    // the target pitch instead of passing it. Over 0.02 s the pitch covers 1.6% of the gap when
    // rising and 3% when falling.
    if (starSCar != 0)
        pitch_ = p + (maxPitch - p) * std::min(1.0f, t * 0.8f);
    else
        pitch_ = p + (minPitch - p) * std::min(1.0f, t * 1.5f);
    if (tv::AudioSource* s = audioSourceCar.get()) s->pitch = pitch_;
}

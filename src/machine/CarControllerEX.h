// machine/CarControllerEX.h — drives the machine on physics wheels. Each fixed step it reads
// the "Vertical" (throttle) and, while allowsteer, "Horizontal" (steering) axes and calls
// CarMove: front wheels steer maxSteer × steer; rear wheels get maxAccel × accel, or the
// standing brake braking_on_the_go at a throttle of exactly 0, or maxBrake while left Shift
// (304) is held; while a rear wheel is off the ground the front wheels brake alike (they are
// never driven). Then each visible wheel follows its suspension and spins with its collider.
// Each frame the engine pitch eases toward maxPitch (throttle on) or minPitch (off).
// Suspension, grip and torque response are the physics wheels'; only the inputs are set here.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace tv {
class AudioSource;
class ReflectionRegistry;
class Rigidbody;
class WheelCollider;
}  // namespace tv

class CarControllerEX : public tv::Component {
public:
    // One visible wheel and its physics wheel; built when the component starts.
    struct WheelData {
        tv::Ref<tv::SceneObject> wheelTransform;
        tv::Ref<tv::WheelCollider> col;
        glm::vec3 wheelStartPos{0};  // local position at start
        float rotation = 0;          // accumulated spin, degrees in [0, 360)
    };

    bool allowsteer = true;  // false: the steering wheel's setsteer value stays in force
    tv::Ref<tv::Rigidbody> rg;
    std::vector<tv::Ref<tv::WheelCollider>> WColForward;  // steered
    std::vector<tv::Ref<tv::WheelCollider>> WColBack;     // driven and braked
    std::vector<tv::Ref<tv::SceneObject>> wheelsF;        // visible, same order
    std::vector<tv::Ref<tv::SceneObject>> wheelsB;
    float wheelOffset = 0.1f;          // metres a wheel hangs below rest without ground
    float wheelRadius = 0.13f;         // metres, visible wheel
    float maxSteer = 30;               // degrees at a steering factor of 1
    float maxAccel = 25;               // N·m at full throttle
    float maxBrake = 50;               // N·m while the brake key is held
    float braking_on_the_go = 980;     // N·m whenever the throttle is exactly 0
    tv::Ref<tv::SceneObject> COM;      // centre-of-mass marker, a child of the body
    std::vector<WheelData> wheels;     // all front wheels, then all rear wheels
    float minPitch = 0;                // engine pitch approached at zero throttle
    float maxPitch = 0;                // approached while the throttle is applied
    tv::Ref<tv::AudioSource> audioSourceCar;

    static constexpr int kBrakeKey = 304;  // left Shift

    void setallowsteer(bool value) { allowsteer = value; }
    void setAccel(float v) { accel = v; }
    void setsteer(float v) { steer = v; }
    void setmaxaccel(int value) { maxAccel = static_cast<float>(value); }
    // One physics step of driving with the given throttle and steering factors (unclamped).
    void CarMove(float accel, float steer);

    float steerFactor() const { return steer; }
    float throttle() const { return accel; }
    float enginePitch() const;

    void start() override;
    void fixedUpdate() override;
    void update() override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void moveVisibleWheels(float stepSeconds);

    float accel = 0;
    float steer = 0;
    float startPitch = 1.0f;
    float starSCar = 0;      // throttle of the last CarMove, read by the engine sound
    float pitch_ = 1.0f;     // engine pitch when there is no source to hold it
};

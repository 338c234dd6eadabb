// physics/WheelCollider.h — a suspension wheel of the rigid body above it. Each fixed step a
// ray from the object's position (plus `center`) down its local −Y finds the ground within
// suspensionDistance + radius; spring and damper carry the body, the tyre grips forward and
// sideways, motor torque drives and brake torque holds (see physics/Wheels.h for the model).
// Steer turns the wheel about its object's up axis; positive steers right (toward +X).
//
// The component keeps designer values and the inputs the game sets; contact, rpm and the
// wheel's pose are read back after each step. It has no shape: other colliders, triggers
// and rays never meet it. A wheel with no rigid body above it does nothing.
#pragma once
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Collider.h"
#include "platform/physics/Wheels.h"

namespace tv {

struct WheelHit {
    glm::vec3 point{0};          // world contact point
    glm::vec3 normal{0, 1, 0};   // world ground normal
    Collider* collider = nullptr;
    float force = 0;             // N carried by the suspension
    float forwardSlip = 0;       // m/s the tyre slips along itself
    float sidewaysSlip = 0;      // m/s it slides across itself
};

class WheelCollider : public Collider {
public:
    Kind kind() const override { return Kind::Wheel; }

    // Designer values (units in physics/Wheels.h). A refused value is logged and not kept.
    WheelTuning tuning() const;
    void setTuning(const WheelTuning& t);
    float radius() const { return radius_; }
    float suspensionDistance() const { return suspensionDistance_; }

    // Inputs, set by the game each fixed step (they stay until changed).
    float steerAngle() const { return steerAngle_; }  // degrees
    void setSteerAngle(float degrees) { steerAngle_ = degrees; }
    float motorTorque() const { return motorTorque_; }  // N·m
    void setMotorTorque(float nm) { motorTorque_ = nm; }
    float brakeTorque() const { return brakeTorque_; }  // N·m, not below 0
    void setBrakeTorque(float nm) { brakeTorque_ = nm < 0 ? 0 : nm; }
    WheelInput input() const { return {steerAngle_, motorTorque_, brakeTorque_}; }

    // Read back after each step.
    float rpm() const;  // turns per minute; positive rolls forward
    bool isGrounded() const;
    bool getGroundHit(WheelHit& hit) const;
    bool getGroundHit(glm::vec3& point, glm::vec3& normal, Collider*& collider) const;
    // Where the visible wheel goes: centre and orientation (steer and spin included).
    void getWorldPose(glm::vec3& position, glm::quat& rotation) const;

    Result<void> check() const override;
    ColliderShape buildShape(const glm::vec3&) const override { return {}; }

    static void registerType(ReflectionRegistry& reg);

private:
    friend class PhysicsSystem;
    const WheelState* state() const;

    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    float spring_ = 35000;
    float damper_ = 4500;
    float forwardFriction_ = 1;
    float sidewaysFriction_ = 1;
    float mass_ = 20;
    float wheelDampingRate_ = 0.25f;
    float steerAngle_ = 0;
    float motorTorque_ = 0;
    float brakeTorque_ = 0;
};

}  // namespace tv

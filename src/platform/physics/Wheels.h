// physics/Wheels.h — raycast wheels on a Bullet rigid body. Owns suspension, drive, brake and
// tyre friction, applied as impulses once per fixed step just before the world steps, so a
// body standing on its wheels balances gravity within the step and can come to rest and
// sleep. Does not read input or know the machine: callers set steer and torques each step.
//
// Model: a ray from the mount down (mount −Y) of suspensionDistance + radius finds the
// ground; the spring and damper push along the mount's up axis; the tyre cancels sideways
// sliding and rolling velocity within its grip (an ellipse of forward and sideways friction
// times the suspension load); motor torque drives, brake torque holds. A wheel in the air
// spins up under motor torque and slows under brake and damping.
#pragma once
#include <cstddef>

#include <btBulletDynamicsCommon.h>

namespace tv {

class PhysicsWorld;

struct WheelTuning {  // designer values
    float radius = 0.5f;              // metres
    float suspensionDistance = 0.3f;  // metres of travel below the mount
    float spring = 35000;             // N/m
    float damper = 4500;              // N·s/m
    float forwardFriction = 1;        // grip along the tyre, friction coefficient
    float sidewaysFriction = 1;       // grip across the tyre
    float mass = 20;                  // kg, for the wheel's spin inertia only
    float dampingRate = 0.25f;        // N·m per rad/s of spin
};

struct WheelInput {  // written by the caller before each step
    float steerDeg = 0;     // about the mount's up axis; positive turns toward +X (right)
    float motorTorque = 0;  // N·m; positive drives forward (+Z)
    float brakeTorque = 0;  // N·m, not below 0
};

struct WheelState {  // written by stepWheels
    bool grounded = false;
    btVector3 point{0, 0, 0};   // world contact point, when grounded
    btVector3 normal{0, 1, 0};  // world ground normal, when grounded
    const btCollisionObject* ground = nullptr;
    const void* groundCollider = nullptr;
    float extension = 0;        // metres the wheel centre hangs below the mount
    float suspensionForce = 0;  // N
    float angularVelocity = 0;  // rad/s about the axle; positive rolls forward
    float spinDeg = 0;          // accumulated spin, [0, 360)
    float forwardSlip = 0;      // m/s the tyre slides along itself
    float sidewaysSlip = 0;     // m/s the tyre slides across itself
    WheelInput lastInput;       // what the previous step ran with (wakes a sleeping chassis)
};

struct Wheel {
    btTransform mount = btTransform::getIdentity();  // in the chassis body's frame (its centre of mass)
    WheelTuning tuning;
    WheelInput input;
    WheelState state;
};

// One fixed step of the wheels of one chassis. A sleeping chassis is left asleep (state kept)
// unless an input changed or a motor pushes; then it is woken.
void stepWheels(PhysicsWorld& world, btRigidBody& chassis, Wheel* const* wheels, size_t count, float dt);

// World pose of the wheel's centre: the mount lowered by the extension, turned by the steer
// angle about its up axis and by the spin about its axle (+X).
btTransform wheelWorldPose(const btRigidBody& chassis, const Wheel& w);

}  // namespace tv

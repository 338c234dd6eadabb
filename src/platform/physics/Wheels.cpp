#include "platform/physics/Wheels.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"

namespace tv {

namespace {

constexpr float kDegToRad = 0.01745329251994329577f;
constexpr float kRadToDeg = 57.2957795130823208768f;

float wrap360(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    return w >= 360.0f ? 0.0f : w;
}

btMatrix3x3 steeredBasis(const btRigidBody& chassis, const Wheel& w) {
    btMatrix3x3 basis = chassis.getWorldTransform().getBasis() * w.mount.getBasis();
    btMatrix3x3 steer(btQuaternion(btVector3(0, 1, 0), w.input.steerDeg * kDegToRad));
    return basis * steer;
}

bool inputChanged(const WheelInput& a, const WheelInput& b) {
    return a.steerDeg != b.steerDeg || a.motorTorque != b.motorTorque || a.brakeTorque != b.brakeTorque;
}

// The spin of a wheel off the ground: motor torque spins it up, brake and damping slow it.
void spinFree(Wheel& w, float dt) {
    const WheelTuning& t = w.tuning;
    float inertia = std::max(0.5f * t.mass * t.radius * t.radius, 1e-3f);
    float& omega = w.state.angularVelocity;
    omega += w.input.motorTorque / inertia * dt;
    float slow = (std::max(w.input.brakeTorque, 0.0f) + t.dampingRate * std::fabs(omega)) / inertia * dt;
    omega = std::fabs(omega) <= slow ? 0.0f : omega - std::copysign(slow, omega);
}

btVector3 velocityAt(const btRigidBody* body, const btVector3& point) {
    if (!body) return {0, 0, 0};
    return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
}

// Inverse effective mass of the chassis and a moving ground at `point` along `dir`.
float denominator(const btRigidBody& chassis, const btRigidBody* ground, const btVector3& point, const btVector3& dir) {
    float d = chassis.computeImpulseDenominator(point, dir);
    if (ground && !ground->isStaticOrKinematicObject()) d += ground->computeImpulseDenominator(point, dir);
    return d;
}

void push(btRigidBody& chassis, btRigidBody* ground, const btVector3& point, const btVector3& impulse) {
    chassis.applyImpulse(impulse, point - chassis.getCenterOfMassPosition());
    if (ground && !ground->isStaticOrKinematicObject()) {
        ground->activate();
        ground->applyImpulse(-impulse, point - ground->getCenterOfMassPosition());
    }
}

void stepWheel(PhysicsWorld& world, btRigidBody& chassis, Wheel& w, float dt) {
    const WheelTuning& t = w.tuning;
    WheelState& s = w.state;
    const auto* info = physicsObjectOf(&chassis);
    btTransform mountWorld = chassis.getWorldTransform() * w.mount;
    btMatrix3x3 basis = steeredBasis(chassis, w);
    btVector3 up = mountWorld.getBasis().getColumn(1);
    btVector3 axle = basis.getColumn(0);
    btVector3 from = mountWorld.getOrigin();
    float reach = t.suspensionDistance + t.radius;

    RayQuery q;
    q.ignoreBody = &chassis;
    q.layerMask = info ? world.layers().mask(info->layer) : CollisionLayers::kAll;
    RayResult hit;
    if (!world.raycast(from, from - up * reach, q, hit)) {
        s.grounded = false;
        s.ground = nullptr;
        s.groundCollider = nullptr;
        s.extension = t.suspensionDistance;
        s.suspensionForce = 0;
        s.forwardSlip = s.sidewaysSlip = 0;
        spinFree(w, dt);
        return;
    }
    s.grounded = true;
    s.point = hit.point;
    s.normal = hit.normal;
    s.ground = hit.object;
    s.groundCollider = hit.collider;
    float distance = hit.fraction * reach;
    s.extension = std::clamp(distance - t.radius, 0.0f, t.suspensionDistance);
    float compression = t.suspensionDistance - s.extension;

    btRigidBody* ground = const_cast<btRigidBody*>(btRigidBody::upcast(hit.object));
    const btVector3& p = hit.point;

    // Suspension along the mount's up axis. The damper may at most stop the compression
    // within this step, so a stiff damper on a light body cannot throw it.
    btVector3 v = velocityAt(&chassis, p) - velocityAt(ground, p);
    float compressing = -v.dot(up);
    float massUp = 1.0f / std::max(denominator(chassis, ground, p, up), 1e-6f);
    float damp = t.damper * compressing * dt;
    float dampLimit = std::fabs(compressing) * massUp;
    damp = std::clamp(damp, -dampLimit, dampLimit);
    float load = std::max(0.0f, t.spring * compression * dt + damp);  // N·s this step
    s.suspensionForce = load / dt;
    if (load > 0) push(chassis, ground, p, up * load);

    // Tyre frame on the ground plane.
    btVector3 n = hit.normal;
    btVector3 side = axle - n * axle.dot(n);
    if (side.length2() < 1e-8f) {
        spinFree(w, dt);
        return;
    }
    side.normalize();
    btVector3 fwd = side.cross(n);
    if (fwd.dot(basis.getColumn(2)) < 0) fwd = -fwd;

    v = velocityAt(&chassis, p) - velocityAt(ground, p);
    float vf = v.dot(fwd);
    float vs = v.dot(side);
    float massF = 1.0f / std::max(denominator(chassis, ground, p, fwd), 1e-6f);
    float massS = 1.0f / std::max(denominator(chassis, ground, p, side), 1e-6f);

    float drive = w.input.motorTorque / t.radius * dt;
    float brake = (std::max(w.input.brakeTorque, 0.0f) + t.dampingRate * std::fabs(vf / t.radius)) / t.radius * dt;
    float jf = drive + std::clamp(-(vf + drive / massF) * massF, -brake, brake);
    float js = -vs * massS;
    // Grip ellipse: the tyre passes at most friction × load in each direction.
    float gripF = t.forwardFriction * load, gripS = t.sidewaysFriction * load;
    const float wantedF = jf;
    float used = 0;
    if (gripF > 0) used += (jf / gripF) * (jf / gripF);
    else if (jf != 0) used = 2;
    if (gripS > 0) used += (js / gripS) * (js / gripS);
    else if (js != 0) used = 2;
    if (used > 1) {
        float k = (gripF > 0 || gripS > 0) && used < 1e30f ? 1.0f / std::sqrt(used) : 0.0f;
        if (gripF <= 0) jf = 0;
        if (gripS <= 0) js = 0;
        jf *= k;
        js *= k;
    }
    push(chassis, ground, p, fwd * jf + side * js);

    v = velocityAt(&chassis, p) - velocityAt(ground, p);
    // The tyre rolls with the ground; what the grip could not pass is slip.
    s.forwardSlip = (wantedF - jf) / massF;
    s.sidewaysSlip = v.dot(side);
    s.angularVelocity = (v.dot(fwd) + s.forwardSlip) / t.radius;
}

}  // namespace

void stepWheels(PhysicsWorld& world, btRigidBody& chassis, Wheel* const* wheels, size_t count, float dt) {
    if (dt <= 0) return;
    bool wake = false;
    for (size_t i = 0; i < count; ++i) {
        const Wheel& w = *wheels[i];
        if (w.input.motorTorque != 0 || inputChanged(w.input, w.state.lastInput)) wake = true;
    }
    if (!chassis.isActive()) {
        if (!wake) return;
        chassis.activate();
    }
    if (wake) chassis.activate();
    for (size_t i = 0; i < count; ++i) {
        Wheel& w = *wheels[i];
        stepWheel(world, chassis, w, dt);
        w.state.spinDeg = wrap360(w.state.spinDeg + w.state.angularVelocity * kRadToDeg * dt);
        w.state.lastInput = w.input;
    }
}

btTransform wheelWorldPose(const btRigidBody& chassis, const Wheel& w) {
    btTransform mountWorld = chassis.getWorldTransform() * w.mount;
    btVector3 up = mountWorld.getBasis().getColumn(1);
    btMatrix3x3 basis = steeredBasis(chassis, w);
    btMatrix3x3 spin(btQuaternion(btVector3(1, 0, 0), w.state.spinDeg * kDegToRad));
    return btTransform(basis * spin, mountWorld.getOrigin() - up * w.state.extension);
}

}  // namespace tv

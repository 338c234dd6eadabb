#include "platform/physics/Wheels.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// One wheel's tyre contact for this step, between the suspension and the grip passes.
struct Contact {
    Wheel* wheel = nullptr;
    btRigidBody* ground = nullptr;
    btVector3 point, fwd, side;
    float massF = 0, massS = 0;  // effective masses along the tyre and across it
    float gripF = 0, gripS = 0;  // most impulse the tyre passes each way this step (N·s)
    float drive = 0;             // motor impulse (N·s), given whole
    float brake = 0;             // most brake impulse (N·s)
    float held = 0, across = 0;  // impulses applied so far: brake and rolling, sideways
};

// Ray, suspension and tyre frame. False when the wheel is off the ground (or the ground
// stands on its edge under it).
bool suspend(PhysicsWorld& world, btRigidBody& chassis, Wheel& w, float dt, Contact& c) {
    const WheelTuning& t = w.tuning;
    WheelState& s = w.state;
    const auto* info = physicsObjectOf(&chassis);
    btTransform mountWorld = chassis.getWorldTransform() * w.mount;
    btMatrix3x3 basis = steeredBasis(chassis, w);
    btVector3 up = mountWorld.getBasis().getColumn(1);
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
        return false;
    }
    s.grounded = true;
    s.point = hit.point;
    s.normal = hit.normal;
    s.ground = hit.object;
    s.groundCollider = hit.collider;
    s.extension = std::clamp(hit.fraction * reach - t.radius, 0.0f, t.suspensionDistance);
    float compression = t.suspensionDistance - s.extension;

    btRigidBody* ground = const_cast<btRigidBody*>(btRigidBody::upcast(hit.object));
    const btVector3& p = hit.point;

    // Suspension along the mount's up axis. The damper may at most stop the compression
    // within this step, so a stiff damper on a light body cannot throw it.
    btVector3 v = velocityAt(&chassis, p) - velocityAt(ground, p);
    float compressing = -v.dot(up);
    float massUp = 1.0f / std::max(denominator(chassis, ground, p, up), 1e-6f);
    float damp = std::clamp(t.damper * compressing * dt, -std::fabs(compressing) * massUp, std::fabs(compressing) * massUp);
    float load = std::max(0.0f, t.spring * compression * dt + damp);  // N·s this step
    s.suspensionForce = load / dt;
    if (load > 0) push(chassis, ground, p, up * load);

    // Tyre frame on the ground plane.
    btVector3 n = hit.normal;
    btVector3 axle = basis.getColumn(0);
    btVector3 side = axle - n * axle.dot(n);
    if (side.length2() < 1e-8f) return false;
    side.normalize();
    btVector3 fwd = side.cross(n);
    if (fwd.dot(basis.getColumn(2)) < 0) fwd = -fwd;

    c.wheel = &w;
    c.ground = ground;
    c.point = p;
    c.fwd = fwd;
    c.side = side;
    c.massF = 1.0f / std::max(denominator(chassis, ground, p, fwd), 1e-6f);
    c.massS = 1.0f / std::max(denominator(chassis, ground, p, side), 1e-6f);
    c.gripF = t.forwardFriction * load;
    c.gripS = t.sidewaysFriction * load;
    c.drive = w.input.motorTorque / t.radius * dt;
    float rolling = std::fabs(v.dot(fwd) / t.radius);
    c.brake = (std::max(w.input.brakeTorque, 0.0f) + t.dampingRate * rolling) / t.radius * dt;
    return true;
}

// Keeps an impulse pair inside the tyre's grip ellipse.
void fitGrip(const Contact& c, float& f, float& sd) {
    float used = 0;
    if (c.gripF > 0) used += (f / c.gripF) * (f / c.gripF);
    else if (f != 0) used = 2;
    if (c.gripS > 0) used += (sd / c.gripS) * (sd / c.gripS);
    else if (sd != 0) used = 2;
    if (used <= 1) return;
    float k = 1.0f / std::sqrt(used);
    f = c.gripF > 0 ? f * k : 0;
    sd = c.gripS > 0 ? sd * k : 0;
}

// The tyres of all wheels, solved together a few times so that one wheel's push does not
// undo another's. The brake and sideways grip hold against what the step is about to add
// (gravity, pushes) as well: cancelling only today's sliding would let a braked machine
// creep down a slope by one step of gravity every step.
void grip(btRigidBody& chassis, std::vector<Contact>& contacts, float dt) {
    constexpr int kPasses = 4;
    btVector3 ahead = (chassis.getGravity() + chassis.getTotalForce() * chassis.getInvMass()) *
                      chassis.getLinearFactor() * dt;
    for (Contact& c : contacts) {
        float f = c.drive, sd = 0;
        fitGrip(c, f, sd);
        push(chassis, c.ground, c.point, c.fwd * f);
        c.drive = f;  // what the grip let through
    }
    for (int pass = 0; pass < kPasses; ++pass)
        for (Contact& c : contacts) {
            btVector3 v = velocityAt(&chassis, c.point) + ahead - velocityAt(c.ground, c.point);
            float held = std::clamp(c.held - v.dot(c.fwd) * c.massF, -c.brake, c.brake);
            float across = c.across - v.dot(c.side) * c.massS;
            float f = c.drive + held;
            fitGrip(c, f, across);
            held = f - c.drive;
            push(chassis, c.ground, c.point, c.fwd * (held - c.held) + c.side * (across - c.across));
            c.held = held;
            c.across = across;
        }
    for (Contact& c : contacts) {
        WheelState& s = c.wheel->state;
        btVector3 v = velocityAt(&chassis, c.point) - velocityAt(c.ground, c.point);
        // The tyre rolls with the ground; what the grip could not pass is slip.
        float wanted = c.wheel->input.motorTorque / c.wheel->tuning.radius * dt;
        s.forwardSlip = (wanted - c.drive) / c.massF;
        s.sidewaysSlip = v.dot(c.side);
        s.angularVelocity = (v.dot(c.fwd) + s.forwardSlip) / c.wheel->tuning.radius;
    }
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
    std::vector<Contact> contacts;
    contacts.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        Contact c;
        if (suspend(world, chassis, *wheels[i], dt, c))
            contacts.push_back(c);
        else
            spinFree(*wheels[i], dt);
    }
    grip(chassis, contacts, dt);
    for (size_t i = 0; i < count; ++i) {
        Wheel& w = *wheels[i];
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

/*
 * Keeps a wheel's designer values valid and turns the results of the wheel simulation into what
 * the game reads. Values come in through setTuning or through reflection, and both ways end in the
 * same check. Contact, spin and pose are not computed here: they are read from the collider's
 * record, where the wheel state of the last step lies. Until that record has an owning body, the
 * readers fall back to zero, false or a resting pose.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/ShapeChecks.h"

namespace tv {

using namespace shapes;

WheelTuning WheelCollider::tuning() const {
    // The values are matched by position to the fields of WheelTuning. All are floats, so a
    // changed order in either place would still compile and silently swap, say, spring and damper.
    return {radius_, suspensionDistance_, spring_, damper_, forwardFriction_, sidewaysFriction_, mass_, wheelDampingRate_};
}

void WheelCollider::setTuning(const WheelTuning& t) {
    WheelTuning old = tuning();
    auto assign = [this](const WheelTuning& v) {
        radius_ = v.radius;
        suspensionDistance_ = v.suspensionDistance;
        spring_ = v.spring;
        damper_ = v.damper;
        forwardFriction_ = v.forwardFriction;
        sidewaysFriction_ = v.sidewaysFriction;
        mass_ = v.mass;
        wheelDampingRate_ = v.dampingRate;
    };
    assign(t);
    // check reads the members, not an argument, so the new values have to be in place first. A
    // refusal puts the whole old set back, even if one value was bad.
    if (!accept(check())) assign(old);
}

Result<void> WheelCollider::check() const {
    // The finite test keeps out infinity, which would pass the comparison alone.
    auto atLeastZero = [](float v) { return std::isfinite(v) && v >= 0; };
    // Zero is refused here because the wheel step divides torque and rolling speed by the radius.
    if (!positive(radius_)) return fail("radius: must be above 0, got " + num(radius_));
    if (!atLeastZero(suspensionDistance_))
        return fail("suspensionDistance: must not be below 0, got " + num(suspensionDistance_));
    if (!atLeastZero(spring_)) return fail("spring: must not be below 0, got " + num(spring_));
    if (!atLeastZero(damper_)) return fail("damper: must not be below 0, got " + num(damper_));
    if (!atLeastZero(forwardFriction_)) return fail("forwardFriction: must not be below 0, got " + num(forwardFriction_));
    if (!atLeastZero(sidewaysFriction_))
        return fail("sidewaysFriction: must not be below 0, got " + num(sidewaysFriction_));
    if (!positive(mass_)) return fail("mass: must be above 0, got " + num(mass_));
    if (!atLeastZero(wheelDampingRate_))
        return fail("wheelDampingRate: must not be below 0, got " + num(wheelDampingRate_));
    return {};
}

const WheelState* WheelCollider::state() const {
    const ColliderRecord* r = record();
    return r && r->owner && !r->refused ? &r->wheel.state : nullptr;
}

float WheelCollider::rpm() const {
    const WheelState* s = state();
    // From radians per second to turns per minute: 10 rad/s gives about 95.5. A wheel in the air
    // still reports its spin.
    return s ? s->angularVelocity * 60.0f / (2 * kPi) : 0.0f;
}

bool WheelCollider::isGrounded() const {
    const WheelState* s = state();
    return s && s->grounded;
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    const WheelState* s = state();
    // On false, hit is left untouched.
    if (!s || !s->grounded) return false;
    hit.point = toGlm(s->point);
    hit.normal = toGlm(s->normal);
    hit.collider = static_cast<Collider*>(const_cast<void*>(s->groundCollider));
    hit.force = s->suspensionForce;
    hit.forwardSlip = s->forwardSlip;
    hit.sidewaysSlip = s->sidewaysSlip;
    return true;
}

bool WheelCollider::getGroundHit(glm::vec3& point, glm::vec3& normal, Collider*& collider) const {
    WheelHit hit;
    if (!getGroundHit(hit)) return false;
    point = hit.point;
    normal = hit.normal;
    collider = hit.collider;
    return true;
}

void WheelCollider::getWorldPose(glm::vec3& position, glm::quat& rotation) const {
    if (const ColliderRecord* r = record(); r && r->owner) {
        btTransform t = wheelWorldPose(*r->owner->rb, r->wheel);
        position = toGlm(t.getOrigin());
        rotation = toGlm(t.getRotation());
        return;
    }
    // Not simulated: hanging fully out below the mount, steered.
    glm::quat rot = transform().rotation();
    // The travel is turned by the object's rotation but not scaled. An upright object at height 1
    // with no center offset and 0.3 of travel puts the wheel centre at 0.7.
    position = transform().transformPoint(center_) - rot * glm::vec3(0, suspensionDistance_, 0);
    rotation = rot * glm::angleAxis(glm::radians(steerAngle_), glm::vec3(0, 1, 0));
}

void WheelCollider::registerType(ReflectionRegistry& reg) {
    reg.component<WheelCollider>("WheelCollider")
        .field("center", static_cast<glm::vec3 WheelCollider::*>(&WheelCollider::center_))
        .field("radius", &WheelCollider::radius_)
        .field("suspensionDistance", &WheelCollider::suspensionDistance_)
        .field("spring", &WheelCollider::spring_)
        .field("damper", &WheelCollider::damper_)
        .field("forwardFriction", &WheelCollider::forwardFriction_)
        .field("sidewaysFriction", &WheelCollider::sidewaysFriction_)
        .field("mass", &WheelCollider::mass_)
        .field("wheelDampingRate", &WheelCollider::wheelDampingRate_)
        .field("steerAngle", &WheelCollider::steerAngle_)
        .field("motorTorque", &WheelCollider::motorTorque_)
        .field("brakeTorque", &WheelCollider::brakeTorque_)
        .validate([](WheelCollider& w) { return w.check(); });
}

}  // namespace tv

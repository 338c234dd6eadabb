/*
 * Holds a body's settings and passes them to the PhysicsSystem, while motion calls go straight to
 * the Bullet body in record_. onEnable checks the settings and asks the system to add the body;
 * onDisable and the destructor ask it to remove the body. Without a record, settings can still be
 * changed and are kept in the fields, but velocities read as zero and forces are dropped.
 * Kinematic bodies ignore velocity, force and sleep calls too.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/ShapeChecks.h"

namespace tv {

namespace {
constexpr float kDegToRad = 0.01745329251994329577f;
constexpr float kRadToDeg = 57.2957795130823208768f;
}  // namespace

// Returns the first failure only. The finite tests matter because NaN would slip past a plain
// "below 0" comparison.
Result<void> Rigidbody::check() const {
    using shapes::num;
    if (!shapes::positive(mass_)) return fail("mass: must be above 0, got " + num(mass_));
    if (!std::isfinite(drag_) || drag_ < 0) return fail("drag: must not be below 0, got " + num(drag_));
    if (!std::isfinite(angularDrag_) || angularDrag_ < 0)
        return fail("angularDrag: must not be below 0, got " + num(angularDrag_));
    return {};
}

// A bad mass is refused and the old one stays, unlike drag, which is forced into range.
void Rigidbody::setMass(float kg) {
    if (!shapes::positive(kg)) {
        Log::error((hasRuntime() ? "\"" + object().path() + "\" " : std::string()) +
                   "Rigidbody.mass: must be above 0, got " + shapes::num(kg) + " (value refused)");
        return;
    }
    mass_ = kg;
    if (system_) system_->bodyMassChanged(*this);
}

// Negative, NaN and infinite values all become 0, so -2 means no drag.
void Rigidbody::setDrag(float perSecond) {
    drag_ = std::isfinite(perSecond) && perSecond > 0 ? perSecond : 0;
    changed();
}

void Rigidbody::setAngularDrag(float perSecond) {
    angularDrag_ = std::isfinite(perSecond) && perSecond > 0 ? perSecond : 0;
    changed();
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    changed();
}

void Rigidbody::setKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (system_) system_->bodyKindChanged(*this);
}

void Rigidbody::setConstraints(const RigidbodyConstraints& c) {
    constraints_ = c;
    changed();
}

void Rigidbody::changed() {
    if (system_) system_->bodySettingsChanged(*this);
}

// The record's centre has the object's scale in it, so it is divided out to get back to local
// space: an x of 1 under scale 2 reads as 0.5. An axis scaled to 0 gives 0 instead of dividing by
// it.
glm::vec3 Rigidbody::centerOfMass() const {
    if (!automaticCenterOfMass_ || !record_) return centerOfMass_;
    glm::vec3 scale = transform().lossyScale();
    glm::vec3 c = toGlm(record_->com.getOrigin());
    return {scale.x != 0 ? c.x / scale.x : 0, scale.y != 0 ? c.y / scale.y : 0, scale.z != 0 ? c.z / scale.z : 0};
}

void Rigidbody::setCenterOfMass(const glm::vec3& local) {
    centerOfMass_ = local;
    automaticCenterOfMass_ = false;
    if (system_) system_->bodyMassChanged(*this);
}

void Rigidbody::resetCenterOfMass() {
    automaticCenterOfMass_ = true;
    if (system_) system_->bodyMassChanged(*this);
}

// In the world, Bullet's own centre is used, which may be ahead of or behind the transform until
// poses are synced.
glm::vec3 Rigidbody::worldCenterOfMass() const {
    if (record_) return toGlm(record_->rb->getCenterOfMassPosition());
    return transform().transformPoint(centerOfMass_);
}

glm::vec3 Rigidbody::velocity() const { return record_ ? toGlm(record_->rb->getLinearVelocity()) : glm::vec3(0); }

void Rigidbody::setVelocity(const glm::vec3& v) {
    if (!record_ || isKinematic_) return;
    // Bullet stores the velocity as given, so the linear factor is applied here: (3, 4, 0) with
    // factor (1, 0, 1) becomes (3, 0, 0). The body is then activated, since a sleeping one would
    // not move.
    record_->rb->setLinearVelocity(toBt(v) * record_->rb->getLinearFactor());
    record_->rb->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return record_ ? toGlm(record_->rb->getAngularVelocity()) * kRadToDeg : glm::vec3(0);
}

void Rigidbody::setAngularVelocity(const glm::vec3& degPerSecond) {
    if (!record_ || isKinematic_) return;
    // Bullet works in radians, so 180 degrees per second goes in as about 3.14; angularVelocity()
    // converts back.
    record_->rb->setAngularVelocity(toBt(degPerSecond * kDegToRad) * record_->rb->getAngularFactor());
    record_->rb->activate(true);
}

glm::vec3 Rigidbody::pointVelocity(const glm::vec3& worldPoint) const {
    if (!record_) return glm::vec3(0);
    btRigidBody& rb = *record_->rb;
    // Bullet adds the spin's share, angular velocity cross offset, to the linear velocity. The
    // offset is from the centre of mass but along world axes.
    return toGlm(rb.getVelocityInLocalPoint(toBt(worldPoint) - rb.getCenterOfMassPosition()));
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    if (!record_ || isKinematic_) return;
    btRigidBody& rb = *record_->rb;
    btVector3 f = toBt(force);
    // Bullet divides by mass when it applies these, so the two mass-independent modes multiply by
    // it first. With mass 4, a VelocityChange of 3 becomes an impulse of 12, which adds 3 m/s.
    switch (mode) {
        case ForceMode::Force: rb.applyCentralForce(f); break;
        case ForceMode::Acceleration: rb.applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: rb.applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: rb.applyCentralImpulse(f * mass_); break;
    }
    rb.activate(true);
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    if (!record_ || isKinematic_) return;
    btRigidBody& rb = *record_->rb;
    btVector3 f = toBt(force);
    // The lever arm runs from the centre of mass, so a push off centre also turns the body.
    btVector3 rel = toBt(worldPoint) - rb.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: rb.applyForce(f, rel); break;
        case ForceMode::Acceleration: rb.applyForce(f * mass_, rel); break;
        case ForceMode::Impulse: rb.applyImpulse(f, rel); break;
        case ForceMode::VelocityChange: rb.applyImpulse(f * mass_, rel); break;
    }
    rb.activate(true);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (!record_ || isKinematic_) return;
    btRigidBody& rb = *record_->rb;
    btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force: rb.applyTorque(t); break;
        // Inverting the inverse tensor gives the world inertia, which plays the part mass has in
        // addForce: the same input turns light and heavy shapes alike.
        case ForceMode::Acceleration: rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * t); break;
        case ForceMode::Impulse: rb.applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: rb.applyTorqueImpulse(rb.getInvInertiaTensorWorld().inverse() * t); break;
    }
    rb.activate(true);
}

bool Rigidbody::isSleeping() const { return record_ && !record_->rb->isActive(); }

void Rigidbody::sleep() {
    if (!record_ || isKinematic_) return;
    // Velocities are cleared first, or the body would carry on at its old speed when woken.
    record_->rb->setLinearVelocity(btVector3(0, 0, 0));
    record_->rb->setAngularVelocity(btVector3(0, 0, 0));
    record_->rb->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    if (record_) record_->rb->activate(true);
}

// A body that fails the check is never handed to the system, so the calls that need a record do
// nothing until a later enable succeeds.
void Rigidbody::onEnable() {
    if (!hasRuntime()) return;
    auto verdict = check();
    if (!verdict) {
        Log::error("\"" + object().path() + "\" Rigidbody." + verdict.error().text() + ": body left out of the world");
        return;
    }
    if (auto* system = runtime().get<PhysicsSystem>()) system->addBody(*this);
}

void Rigidbody::onDisable() {
    if (system_) system_->removeBody(*this);
}

// Covers a body destroyed while the system still holds it.
Rigidbody::~Rigidbody() {
    if (system_) system_->removeBody(*this);
}

void Rigidbody::registerType(ReflectionRegistry& reg) {
    reg.structType<RigidbodyConstraints>("RigidbodyConstraints")
        .field("freezePositionX", &RigidbodyConstraints::freezePositionX)
        .field("freezePositionY", &RigidbodyConstraints::freezePositionY)
        .field("freezePositionZ", &RigidbodyConstraints::freezePositionZ)
        .field("freezeRotationX", &RigidbodyConstraints::freezeRotationX)
        .field("freezeRotationY", &RigidbodyConstraints::freezeRotationY)
        .field("freezeRotationZ", &RigidbodyConstraints::freezeRotationZ);
    // Fields are bound to the members directly, so values written this way skip the setters; the
    // validate hook runs check() on them instead.
    reg.component<Rigidbody>("Rigidbody")
        .field("mass", &Rigidbody::mass_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("constraints", &Rigidbody::constraints_)
        .field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass_)
        .field("centerOfMass", &Rigidbody::centerOfMass_)
        .op("FreezeAll", &Rigidbody::freezeAll)
        .op("FreezeNone", &Rigidbody::freezeNone)
        .op("WakeUp", &Rigidbody::wakeUp)
        .validate([](Rigidbody& b) { return b.check(); });
}

}  // namespace tv

/*
 * Carries what every collider shape shares: it stores the trigger, centre and layer values and
 * passes changes on to the physics system holding the collider. Nothing here assigns system_;
 * PhysicsSystem, a friend, does that, and while it is null the setters only store and the queries
 * answer null or false. Enabling looks for a system to join; disabling and destruction leave it.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsSystem.h"

namespace tv {

void Collider::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (system_) system_->colliderKindChanged(*this);
}

// Unlike the trigger and layer setters, this one notifies the system even when the value is
// unchanged.
void Collider::setCenter(const glm::vec3& center) {
    center_ = center;
    if (system_) system_->colliderMoved(*this);
}

void Collider::setLayer(const std::string& layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    if (system_) system_->colliderLayerChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return system_ ? system_->bodyOf(*this) : nullptr; }

bool Collider::inWorld() const { return system_ && system_->inWorld(*this); }

void Collider::shapeChanged() {
    if (system_) system_->colliderShapeChanged(*this);
}

const char* Collider::kindName(Kind kind) {
    switch (kind) {
        case Kind::Box: return "BoxCollider";
        case Kind::Sphere: return "SphereCollider";
        case Kind::Capsule: return "CapsuleCollider";
        case Kind::Mesh: return "MeshCollider";
        case Kind::Wheel: return "WheelCollider";
        case Kind::Heightfield: return "HeightfieldCollider";
    }
    return "Collider";
}

bool Collider::accept(const Result<void>& verdict) {
    if (verdict) return true;
    // The verdict's text starts with the field name, so the line reads like "Site/Ground"
    // BoxCollider.size: … (value refused); without a runtime the path is left out.
    std::string where = hasRuntime() ? "\"" + object().path() + "\" " : std::string();
    Log::error(where + kindName(kind()) + "." + verdict.error().text() + " (value refused)");
    return false;
}

void Collider::onEnable() {
    if (!hasRuntime()) return;
    if (auto* system = runtime().get<PhysicsSystem>()) system->addCollider(*this);
}

void Collider::onDisable() {
    if (system_) system_->removeCollider(*this, true);
}

Collider::~Collider() {
    // A scene torn down without disabling: leave quietly, nobody is left to tell.
    if (system_) system_->removeCollider(*this, false);
}

}  // namespace tv

/*
 * Turns a radius and the object's scale into a Bullet sphere and its volume. The same check()
 * serves the setter's kind of rule and the registry's validation.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/physics/ShapeChecks.h"

namespace tv {

using namespace shapes;

void SphereCollider::setRadius(float radius) { assignChecked(radius_, radius); }

Result<void> SphereCollider::check() const {
    if (!positive(radius_)) return fail("radius: must be above 0, got " + num(radius_));
    return {};
}

ColliderShape SphereCollider::buildShape(const glm::vec3& scale) const {
    glm::vec3 s = glm::abs(scale);
    // Radius 0.5 under scale (1, -3, 2) gives 1.5. The floor keeps a zero scale from making an
    // empty sphere.
    float r = std::max(radius_ * std::max({s.x, s.y, s.z}), 1e-4f);
    ColliderShape out;
    out.shape = std::make_unique<btSphereShape>(r);
    out.volume = 4.0f / 3.0f * kPi * r * r * r;
    return out;
}

void SphereCollider::registerType(ReflectionRegistry& reg) {
    auto b = reg.component<SphereCollider>("SphereCollider");
    registerCommon(b);
    b.field("radius", &SphereCollider::radius_).validate([](SphereCollider& c) { return c.check(); });
}

}  // namespace tv

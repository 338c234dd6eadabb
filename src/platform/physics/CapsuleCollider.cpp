/*
 * Checks a capsule's radius, height and axis and builds the matching Bullet capsule with its
 * volume. Each setter runs the whole check, so a refused value leaves the old one in place.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/physics/ShapeChecks.h"

namespace tv {

using namespace shapes;

void CapsuleCollider::setRadius(float radius) { assignChecked(radius_, radius); }
void CapsuleCollider::setHeight(float height) { assignChecked(height_, height); }
void CapsuleCollider::setDirection(int axis) { assignChecked(direction_, axis); }

Result<void> CapsuleCollider::check() const {
    if (!positive(radius_)) return fail("radius: must be above 0, got " + num(radius_));
    // Zero is allowed and builds a sphere. The finite test is needed because NaN < 0 is false.
    if (!std::isfinite(height_) || height_ < 0) return fail("height: must not be below 0, got " + num(height_));
    if (direction_ < 0 || direction_ > 2)
        return fail("direction: must be 0 (X), 1 (Y) or 2 (Z), got " + std::to_string(direction_));
    return {};
}

ColliderShape CapsuleCollider::buildShape(const glm::vec3& scale) const {
    glm::vec3 s = glm::abs(scale);
    // a is the long axis and b and c the two across it, wrapping round: direction 2 gives b = 0
    // and c = 1.
    int a = direction_, b = (a + 1) % 3, c = (a + 2) % 3;
    float r = std::max(radius_ * std::max(s[b], s[c]), 1e-4f);
    // Bullet's capsule height leaves out the caps: height 2 and radius 0.5 at scale 1 give a 1 m
    // cylinder.
    float cylinder = std::max(height_ * s[a] - 2 * r, 0.0f);
    ColliderShape out;
    if (a == 0)
        out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (a == 2)
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    else
        out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    // The cylinder plus two half-sphere caps, which together make one full sphere.
    out.volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
    return out;
}

void CapsuleCollider::registerType(ReflectionRegistry& reg) {
    auto b = reg.component<CapsuleCollider>("CapsuleCollider");
    registerCommon(b);
    b.field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_)
        .validate([](CapsuleCollider& c) { return c.check(); });
}

}  // namespace tv

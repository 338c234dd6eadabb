/*
 * Checks a box's size and turns it, with the object's scale, into a Bullet box and its volume. The
 * same check guards setSize and values that arrive through reflection.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/ShapeChecks.h"

namespace tv {

using namespace shapes;

void BoxCollider::setSize(const glm::vec3& size) { assignChecked(size_, size); }

Result<void> BoxCollider::check() const {
    if (!positive(size_.x) || !positive(size_.y) || !positive(size_.z))
        return fail("size: must be above 0 on every axis, got (" + num(size_.x) + ", " + num(size_.y) + ", " +
                    num(size_.z) + ")");
    return {};
}

ColliderShape BoxCollider::buildShape(const glm::vec3& scale) const {
    // abs lets a mirrored scale work, and the floor keeps a zero scale from giving a flat box.
    glm::vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, glm::vec3(1e-4f));
    ColliderShape out;
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    box->setMargin(marginFor(std::min({half.x, half.y, half.z})));
    out.shape = std::move(box);
    // Size (1, 2, 3) at scale (2, 1, 1) has halves (1, 1, 1.5), so 12 cubic metres.
    out.volume = 8 * half.x * half.y * half.z;
    return out;
}

void BoxCollider::registerType(ReflectionRegistry& reg) {
    auto b = reg.component<BoxCollider>("BoxCollider");
    registerCommon(b);
    b.field("size", &BoxCollider::size_).validate([](BoxCollider& c) { return c.check(); });
}

}  // namespace tv

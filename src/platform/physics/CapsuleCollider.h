// physics/CapsuleCollider.h — a capsule `height` metres long end to end (caps included) and
// `radius` thick, along the local axis `direction` (0 X, 1 Y, 2 Z). A height below twice the
// radius gives a sphere. The axis scale stretches the height, the larger other one the radius.
#pragma once
#include "platform/physics/Collider.h"

namespace tv {

class CapsuleCollider : public Collider {
public:
    Kind kind() const override { return Kind::Capsule; }
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void setRadius(float radius);
    void setHeight(float height);
    void setDirection(int axis);

    Result<void> check() const override;
    ColliderShape buildShape(const glm::vec3& scale) const override;

    static void registerType(ReflectionRegistry& reg);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace tv

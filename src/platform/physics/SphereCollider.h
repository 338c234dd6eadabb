// physics/SphereCollider.h — a sphere of `radius` metres around `center`; the object's largest
// scale axis scales it (a sphere stays round).
#pragma once
#include "platform/physics/Collider.h"

namespace tv {

class SphereCollider : public Collider {
public:
    Kind kind() const override { return Kind::Sphere; }
    float radius() const { return radius_; }
    void setRadius(float radius);

    Result<void> check() const override;
    ColliderShape buildShape(const glm::vec3& scale) const override;

    static void registerType(ReflectionRegistry& reg);

private:
    float radius_ = 0.5f;
};

}  // namespace tv

// physics/BoxCollider.h — a box, `size` metres along the object's local axes (then scaled by
// the object), centred on `center`. Size must be above 0 on every axis.
#pragma once
#include "platform/physics/Collider.h"

namespace tv {

class BoxCollider : public Collider {
public:
    Kind kind() const override { return Kind::Box; }
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& size);

    Result<void> check() const override;
    ColliderShape buildShape(const glm::vec3& scale) const override;

    static void registerType(ReflectionRegistry& reg);

private:
    glm::vec3 size_{1.0f};
};

}  // namespace tv

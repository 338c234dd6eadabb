// physics/Collider.h — the base of every collider component. A collider is solid or a trigger,
// sits on a layer, and is offset by `center` in its object's local (scaled) space. It joins
// the nearest rigid body at or above its object (colliders under one body form a compound);
// with none above it, it is static. Enabling, disabling, adding and removing at run time all
// work; a collider leaving the world ends its trigger overlaps with exits.
//
// Does not simulate anything itself: the PhysicsSystem owns the Bullet objects. Without a
// PhysicsSystem in the runtime a collider is inert.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Result.h"
#include "platform/physics/ColliderShape.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

class PhysicsSystem;
class Rigidbody;
struct ColliderRecord;

class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Mesh, Wheel, Heightfield };
    virtual Kind kind() const = 0;
    static const char* kindName(Kind kind);  // the registered type name, "BoxCollider" …

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    const glm::vec3& center() const { return center_; }  // local, metres before the object's scale
    void setCenter(const glm::vec3& center);
    const std::string& layer() const { return layer_; }  // a name of CollisionLayers
    void setLayer(const std::string& layer);

    // The rigid body this collider is part of (null when static or not in a world).
    Rigidbody* attachedRigidbody() const;
    // In a running PhysicsSystem's world (enabled, active, with good values).
    bool inWorld() const;

    // What is wrong with the current values, as "field: message" (the scene-file form).
    virtual Result<void> check() const = 0;
    // The Bullet shape for these values at the object's world scale (check() passed).
    virtual ColliderShape buildShape(const glm::vec3& scale) const = 0;

    void onEnable() override;
    void onDisable() override;
    ~Collider() override;

protected:
    // Subclass setters call this after a value that changes the shape.
    void shapeChanged();
    // Rejects a bad run-time value with one log line naming the object; true when accepted.
    bool accept(const Result<void>& verdict);
    // Sets a shape field at run time: a value check() refuses is logged and not kept.
    template <class V>
    void assignChecked(V& field, const V& value) {
        V old = field;
        field = value;
        if (!accept(check())) {
            field = old;
            return;
        }
        shapeChanged();
    }
    template <class T>
    static void registerCommon(TypeBuilder<T>& b) {
        b.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_))
            .field("center", static_cast<glm::vec3 T::*>(&Collider::center_))
            .field("layer", static_cast<std::string T::*>(&Collider::layer_));
    }

    const ColliderRecord* record() const { return record_; }

    bool isTrigger_ = false;
    glm::vec3 center_{0};
    std::string layer_ = "default";

private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;
    ColliderRecord* record_ = nullptr;
};

}  // namespace tv

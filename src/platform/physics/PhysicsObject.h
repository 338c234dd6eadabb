// physics/PhysicsObject.h — what our world keeps beside each Bullet collision object: its
// layer, its kind (trigger, part of a rigid body, simulated) and the step it last moved.
// The broadphase filter and the trigger pairs read it through the object's user pointer.
// Plain data: its owner keeps it alive for as long as the object is in the world.
//
// Colliders are named by the user pointer of their Bullet shape: a compound body's child
// shapes each carry their own collider, so a trigger or a ray can tell which part it met.
#pragma once
#include <cstdint>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

namespace tv {

struct PhysicsObject {
    enum Flags : uint16_t {
        kTrigger = 1 << 0,    // reports overlaps only; never in contact solving
        kBody = 1 << 1,       // part of a rigid body, dynamic or kinematic
        kDynamic = 1 << 2,    // a simulated (not kinematic) body
        kNoPairs = 1 << 3,    // a body without solid colliders: moves, meets nothing
        kBreakable = 1 << 4,  // a wall chunk still fixed: contact impulses on it are summed
    };

    btCollisionObject* object = nullptr;
    const void* body = nullptr;  // colliders of one body never meet each other
    void* owner = nullptr;       // the record of whoever made this object
    uint32_t id = 0;             // stable key for trigger pairs; set when added to a world
    uint32_t movedStep = 0;      // last step in which its pose or shape changed
    uint16_t flags = 0;
    uint8_t layer = 0;

    bool has(uint16_t f) const { return (flags & f) != 0; }
};

// The PhysicsObject of a Bullet object (null for objects that are not ours).
inline PhysicsObject* physicsObjectOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsObject*>(o->getUserPointer()) : nullptr;
}

// The collider a contact or ray met on `o`: for a compound body the child at childIndex
// (Bullet reports it as the part index), otherwise the object's one shape.
inline const void* colliderOf(const btCollisionObject* o, int childIndex) {
    const btCollisionShape* s = o->getCollisionShape();
    if (s->isCompound()) {
        auto* c = static_cast<const btCompoundShape*>(s);
        if (childIndex < 0 || childIndex >= c->getNumChildShapes()) return nullptr;
        return c->getChildShape(childIndex)->getUserPointer();
    }
    return s->getUserPointer();
}

}  // namespace tv

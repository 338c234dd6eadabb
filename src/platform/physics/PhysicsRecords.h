// physics/PhysicsRecords.h — the PhysicsSystem's bookkeeping for each registered collider
// (wheels included) and rigid body: the Bullet objects made for it and what they were made
// from, so that changes from code can be noticed and pushed. Internal to the physics folder.
#pragma once
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "platform/physics/ColliderShape.h"
#include "platform/physics/PhysicsObject.h"
#include "platform/physics/Wheels.h"

namespace tv {

class Collider;
class Rigidbody;
class SceneObject;
class FractureChunk;
struct BodyRecord;
class Transform;

// What each step polls for changes made from code, kept in one array per kind so that the
// poll reads little more than the transforms themselves.
struct Watch {
    const Transform* xf = nullptr;
    unsigned version = ~0u;  // the transform version last read
    bool polled = true;      // colliders on their body's own object move only with it
    btRigidBody* rb = nullptr;  // bodies: the Bullet body
    bool dynamic = false;       // bodies: simulated, so written back when awake
    bool wheels = false;        // bodies: carries wheels
};

struct ColliderRecord {
    Collider* collider = nullptr;
    BodyRecord* owner = nullptr;  // null: static (or a wheel with no body: inert)
    ColliderShape shape;          // empty for wheels and for refused values
    std::unique_ptr<btCollisionObject> object;  // static solids and every trigger own one
    PhysicsObject info;                         // of `object`
    btTransform local = btTransform::getIdentity();  // pose in the owner's object frame (world when static)
    glm::vec3 scale{1};  // object scale the shape was built for
    std::vector<const SceneObject*> chain;  // the collider's object and its parents up to the owner's
    FractureChunk* chunk = nullptr;          // a wall chunk on the same object
    Wheel wheel;                             // wheels only
    int childIndex = -1;                     // in the owner's compound
    bool refused = false;                    // bad values: kept out of the world until fixed
    size_t slot = 0;                         // index in the system's list
};

struct BodyRecord {
    Rigidbody* body = nullptr;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    PhysicsObject info;
    btTransform com = btTransform::getIdentity();  // body frame (centre of mass) in the object frame
    std::vector<ColliderRecord*> solids, triggers, wheels;
    size_t slot = 0;
};

}  // namespace tv

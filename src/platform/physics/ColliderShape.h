// physics/ColliderShape.h — the Bullet shape one collider built for its current size and
// scale, with whatever storage the shape points into (triangle data of a mesh). The shape's
// user pointer names the collider, so contacts, trigger tests and rays can tell parts apart.
#pragma once
#include <memory>

#include <btBulletCollisionCommon.h>

namespace tv {

struct ColliderShape {
    std::unique_ptr<btCollisionShape> shape;     // what goes into the world or a compound
    std::unique_ptr<btCollisionShape> inner;     // a mesh shape wrapped by `shape` for scaling
    std::unique_ptr<btTriangleMesh> triangles;   // a static mesh's vertex and index data
    float volume = 0;                            // m³, for sharing a body's mass
    bool convex = true;                          // non-convex shapes get box-like inertia
    explicit operator bool() const { return shape != nullptr; }
};

}  // namespace tv

// physics/BodyMass.h — centre of mass and inertia of a body made of several collider shapes.
// The body's mass is shared among the parts by volume; each part's inertia is Bullet's for
// its shape (box-like for non-convex meshes), moved to the centre of mass by the parallel
// axis rule. Products of inertia are dropped: bodies are inertia-diagonal in their own frame.
#pragma once
#include <vector>

#include <btBulletCollisionCommon.h>

namespace tv {

struct BodyPart {
    btCollisionShape* shape;
    btTransform local;  // in the body's object frame
    float volume;       // m³
    bool convex;
};

struct MassProperties {
    btVector3 inertia{0, 0, 0};  // diagonal, kg·m², about the centre of mass
};

// Volume-weighted centre of the parts (the origin when there are none).
btVector3 centroidOf(const std::vector<BodyPart>& parts);
MassProperties massProperties(const std::vector<BodyPart>& parts, float mass, const btVector3& centerOfMass);

}  // namespace tv

// physics/RegisterPhysicsTypes.h — registers the physics components (bodies, colliders,
// wheels, fracture walls, settings) with the reflection registry, and the scene-file
// sections "collider" (a BoxCollider unless "type" says otherwise) and "rigidbody".
#pragma once

namespace tv {
class ReflectionRegistry;
void registerPhysicsTypes(ReflectionRegistry& reg);
}  // namespace tv

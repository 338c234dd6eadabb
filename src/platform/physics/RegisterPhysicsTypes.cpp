/*
 * Passes one registry to the physics component classes, each of which registers itself, then ties
 * two scene-file section names to type names. A class missing from this list is not registered
 * here.
 */
#include "platform/physics/RegisterPhysicsTypes.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/FallCatcher.h"
#include "platform/physics/FractureChunk.h"
#include "platform/physics/FractureWall.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

void registerPhysicsTypes(ReflectionRegistry& reg) {
    Rigidbody::registerType(reg);
    BoxCollider::registerType(reg);
    SphereCollider::registerType(reg);
    CapsuleCollider::registerType(reg);
    MeshCollider::registerType(reg);
    WheelCollider::registerType(reg);
    HeightfieldCollider::registerType(reg);
    FractureWall::registerType(reg);
    FractureChunk::registerType(reg);
    PhysicsSettings::registerType(reg);
    FallCatcher::registerType(reg);
    // Both arguments are plain strings, so the compiler won't notice if a class is renamed and its
    // section still gives the old name.
    reg.section("collider", "BoxCollider");
    reg.section("rigidbody", "Rigidbody");
}

}  // namespace tv

/*
 * Keeps a square grid of heights that the Bullet shape reads through a raw pointer into heights_.
 * Two kinds of change follow from that: setGrid replaces the array and has the shape rebuilt,
 * while updateHeights writes into the existing array and only wakes sleeping bodies nearby.
 * heights_ must hold nodes_ × nodes_ values at all times, since the shape, the updates and
 * surfaceHeight index it by nodes_.
 */
#include "platform/physics/HeightfieldCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeChecks.h"

namespace tv {

using namespace shapes;

void HeightfieldCollider::setGrid(int nodes, float spacing, float heightRange) {
    const int oldNodes = nodes_;
    const float oldSpacing = spacing_, oldRange = heightRange_;
    // check() reads the members, so the new values go in first and all three are put back if it
    // refuses them.
    nodes_ = nodes;
    spacing_ = spacing;
    heightRange_ = heightRange;
    if (!accept(check())) {
        nodes_ = oldNodes;
        spacing_ = oldSpacing;
        heightRange_ = oldRange;
        return;
    }
    // This can move the storage the current Bullet shape points into, so shapeChanged() has to
    // follow before that shape is used again.
    heights_.assign(static_cast<size_t>(nodes_) * nodes_, 0.0f);
    shapeChanged();
}

void HeightfieldCollider::updateHeights(const std::vector<float>& src, int x0, int z0, int x1, int z1) {
    // A source of another size would be indexed with the wrong row length, so it is ignored
    // without a log line.
    if (src.size() != heights_.size()) return;
    x0 = std::max(x0, 0);
    z0 = std::max(z0, 0);
    x1 = std::min(x1, nodes_ - 1);
    z1 = std::min(z1, nodes_ - 1);
    if (x0 > x1 || z0 > z1) return;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            size_t i = static_cast<size_t>(z) * nodes_ + x;
            // The shape was built with ±heightRange_ as its height bounds, so a stored value must
            // stay inside them: with a range of 8, 9.5 becomes 8.
            heights_[i] = std::clamp(src[i], -heightRange_, heightRange_);
        }
    wakeBodiesOver(x0, z0, x1, z1);
}

float HeightfieldCollider::surfaceHeight(float x, float z) const {
    // 161 nodes at 0.25 m span 40 m, so half is 20 and x = 0.1 gives gx = 80.4: cell 80, fraction
    // 0.4. Points outside the grid take the height at its edge.
    const float half = 0.5f * (nodes_ - 1) * spacing_;
    float gx = std::clamp((x + half) / spacing_, 0.0f, static_cast<float>(nodes_ - 1));
    float gz = std::clamp((z + half) / spacing_, 0.0f, static_cast<float>(nodes_ - 1));
    // Capped at the last cell so that ix + 1 is still a node: at the far edge gx = 160 gives cell
    // 159 with fraction 1.
    int ix = std::min(static_cast<int>(gx), nodes_ - 2);
    int iz = std::min(static_cast<int>(gz), nodes_ - 2);
    float fx = gx - ix, fz = gz - iz;
    auto h = [&](int a, int b) { return heights_[static_cast<size_t>(iz + b) * nodes_ + ix + a]; };
    // The diagonal runs from (1, 0) to (0, 1): below it the triangle (0,0) (0,1) (1,0).
    if (fx + fz <= 1.0f) return h(0, 0) + fx * (h(1, 0) - h(0, 0)) + fz * (h(0, 1) - h(0, 0));
    // The other triangle is measured back from corner (1, 1); on the diagonal both formulas give
    // the same height, so there is no step.
    return h(1, 1) + (1 - fx) * (h(0, 1) - h(1, 1)) + (1 - fz) * (h(1, 0) - h(1, 1));
}

Result<void> HeightfieldCollider::check() const {
    if (nodes_ < 2 || nodes_ > 4097) return fail("nodes: must be 2..4097, got " + std::to_string(nodes_));
    if (!positive(spacing_)) return fail("spacing: must be above 0, got " + num(spacing_));
    if (!positive(heightRange_)) return fail("heightRange: must be above 0, got " + num(heightRange_));
    return {};
}

ColliderShape HeightfieldCollider::buildShape(const glm::vec3& scale) const {
    ColliderShape out;
    // Symmetric height bounds keep Bullet's centre of the shape on the object's origin.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(nodes_, nodes_, heights_.data(), -heightRange_,
                                                             heightRange_, 1, false);
    // Bullet's grid has nodes one unit apart, so the spacing goes into the x and z scaling: 0.25
    // at object scale 2 puts nodes 0.5 m apart. Heights take only the y scale.
    shape->setLocalScaling(btVector3(spacing_ * scale.x, scale.y, spacing_ * scale.z));
    out.shape = std::move(shape);
    out.convex = false;
    return out;
}

void HeightfieldCollider::wakeBodiesOver(int x0, int z0, int x1, int z1) {
    if (!hasRuntime() || !inWorld()) return;
    auto* physics = runtime().get<PhysicsSystem>();
    if (!physics) return;
    const float half = 0.5f * (nodes_ - 1) * spacing_;
    const glm::mat4 world = object().transform().localToWorld();
    glm::vec3 a = world * glm::vec4(x0 * spacing_ - half, -heightRange_, z0 * spacing_ - half, 1);
    glm::vec3 b = world * glm::vec4(x1 * spacing_ - half, heightRange_, z1 * spacing_ - half, 1);
    btVector3 lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    btVector3 hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    auto& objects = physics->world().bullet().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        // A sleeping body is not simulated and would stay hanging where the ground was lowered;
        // static, kinematic and already active objects need no waking.
        if (o->isStaticOrKinematicObject() || o->isActive()) continue;
        btVector3 omin, omax;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), omin, omax);
        // Only x and z are compared, so a body at any height over the rectangle is woken.
        if (omin.x() <= hi.x() && omax.x() >= lo.x() && omin.z() <= hi.z() && omax.z() >= lo.z())
            o->activate(true);
    }
}

void HeightfieldCollider::registerType(ReflectionRegistry& reg) {
    auto b = reg.component<HeightfieldCollider>("HeightfieldCollider");
    registerCommon(b);
    b.field("nodes", &HeightfieldCollider::nodes_)
        .field("spacing", &HeightfieldCollider::spacing_)
        .field("heightRange", &HeightfieldCollider::heightRange_)
        .validate([](HeightfieldCollider& c) {
            auto verdict = c.check();
            // The loaded node count may differ from the default 161, so the array is resized to
            // match it before a shape is built from it; refused values leave it alone.
            if (verdict) c.heights_.assign(static_cast<size_t>(c.nodes_) * c.nodes_, 0.0f);
            return verdict;
        });
}

}  // namespace tv

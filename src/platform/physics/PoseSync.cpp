// physics/PoseSync.cpp — the PhysicsSystem's half of keeping scene transforms and Bullet in
// step: before a step it pushes what code moved (found by comparing transform versions), after
// it writes the poses of awake bodies back to their objects. Everything else the system does
// (records, shapes, settings, triggers, queries) lives in PhysicsSystem.cpp.
#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

namespace {

bool sameScale(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d = glm::abs(a - b);
    return d.x <= 1e-6f * (1 + std::fabs(a.x)) && d.y <= 1e-6f * (1 + std::fabs(a.y)) &&
           d.z <= 1e-6f * (1 + std::fabs(a.z));
}

int depthOf(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

btTransform PhysicsSystem::objectPose(const SceneObject& o) const {
    return toBt(o.transform().position(), o.transform().rotation());
}

void PhysicsSystem::readLocal(ColliderRecord& r) {
    const SceneObject& o = r.collider->object();
    glm::vec3 scale = o.transform().lossyScale();
    glm::quat rot = o.transform().rotation();
    btTransform world = toBt(o.transform().position() + rot * (r.collider->center() * scale), rot);
    const SceneObject* top = r.owner ? &r.owner->body->object() : nullptr;
    r.local = top ? objectPose(*top).inverseTimes(world) : world;
    Watch& w = colliderWatch_[r.slot];
    w.version = o.transform().version();
    w.polled = top != &o;
    r.chain.clear();
    for (const SceneObject* p = &o; p; p = p->parent()) {
        r.chain.push_back(p);
        if (p == top) break;
    }
}

// Places a trigger or wheel that rides on a body from the body's current pose.
void PhysicsSystem::placeOwned(ColliderRecord& r) {
    BodyRecord& b = *r.owner;
    btTransform inBody = b.com.inverseTimes(r.local);
    if (r.collider->kind() == Collider::Kind::Wheel) {
        r.wheel.mount = inBody;
        return;
    }
    if (!r.object) return;
    r.object->setWorldTransform(b.rb->getWorldTransform() * inBody);
    world_->moved(r.info);
}

void PhysicsSystem::pushChanges() {
    for (size_t i = 0; i < bodyWatch_.size(); ++i) {
        Watch& w = bodyWatch_[i];
        unsigned v = w.xf->version();
        if (v == w.version) continue;
        w.version = v;
        BodyRecord& b = *bodies_[i];
        btTransform target = objectPose(b.body->object()) * b.com;
        b.rb->setWorldTransform(target);
        // A kinematic body gets its velocity from the last pose to this one; a dynamic one
        // is teleported and keeps its velocity.
        if (!b.body->isKinematic_) {
            b.rb->setInterpolationWorldTransform(target);
            b.rb->activate(true);
        }
        world_->bullet().updateSingleAabb(b.rb.get());
        world_->stamp(b.info);
        for (ColliderRecord* r : b.triggers) placeOwned(*r);
        // Colliders on the body's own object are not polled: a new scale shows here.
        std::vector<ColliderRecord*> own;
        for (auto* list : {&b.solids, &b.triggers})
            for (ColliderRecord* r : *list)
                if (!colliderWatch_[r->slot].polled && !sameScale(w.xf->lossyScale(), r->scale)) own.push_back(r);
        for (ColliderRecord* r : own) rebuildShape(*r);
    }
    for (size_t i = 0; i < colliderWatch_.size(); ++i) {
        const Watch& w = colliderWatch_[i];
        if (!w.polled || w.xf->version() == w.version) continue;
        refreshPose(*colliders_[i]);
    }
}

void PhysicsSystem::refreshPose(ColliderRecord& r) {
    const Transform& t = r.collider->transform();
    if (!chainIntact(r)) {
        BodyRecord* owner = ownerFor(*r.collider, nullptr);
        if (owner != r.owner) {
            migrate(r, owner);
            return;
        }
    }
    if (r.collider->kind() != Collider::Kind::Wheel && !sameScale(t.lossyScale(), r.scale)) {
        rebuildShape(r);
        return;
    }
    btTransform before = r.local;
    readLocal(r);
    if (samePose(before, r.local)) return;
    if (r.collider->kind() == Collider::Kind::Wheel || (r.owner && r.object)) {
        if (r.owner) placeOwned(r);
    } else if (r.object) {
        r.object->setWorldTransform(r.local);
        world_->moved(r.info);
    } else if (r.owner) {
        BodyRecord& b = *r.owner;
        if (b.compound && r.childIndex >= 0) {
            b.compound->updateChildTransform(r.childIndex, b.com.inverseTimes(r.local), true);
            world_->bullet().updateSingleAabb(b.rb.get());
            b.rb->activate(true);
            world_->stamp(b.info);
        } else {
            rebuildBody(b);
        }
    }
}

void PhysicsSystem::writeBack() {
    moved_.clear();
    for (size_t i = 0; i < bodyWatch_.size(); ++i)
        if (bodyWatch_[i].dynamic && bodyWatch_[i].rb->isActive()) moved_.push_back(bodies_[i].get());
    // A body inside another body's subtree is written after it (parents first).
    if (moved_.size() > 1)
        std::stable_sort(moved_.begin(), moved_.end(), [](const BodyRecord* a, const BodyRecord* b) {
            return depthOf(a->body->object()) < depthOf(b->body->object());
        });
    std::vector<ColliderRecord*>& current = carried_;  // owned colliders whose pose we had read
    current.clear();
    for (BodyRecord* b : moved_) {
        for (auto* list : {&b->solids, &b->triggers, &b->wheels})
            for (ColliderRecord* r : *list)
                if (r->collider->transform().version() == colliderWatch_[r->slot].version) current.push_back(r);
        btTransform pose = b->rb->getWorldTransform() * b->com.inverse();
        b->body->transform().setPositionAndRotation(toGlm(pose.getOrigin()), toGlm(pose.getRotation()));
        world_->stamp(b->info);
    }
    for (BodyRecord* b : moved_) {
        bodyWatch_[b->slot].version = b->body->transform().version();
        for (ColliderRecord* r : b->triggers) placeOwned(*r);
    }
    // Moving the body moved these with it; their pose relative to it did not change.
    for (ColliderRecord* r : current) colliderWatch_[r->slot].version = r->collider->transform().version();
}

}  // namespace tv

#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/BulletConvert.h"

namespace tv {

bool PhysicsWorld::meets(const PhysicsObject& a, const PhysicsObject& b, const CollisionLayers& layers) {
    uint16_t either = a.flags | b.flags;
    if (either & PhysicsObject::kNoPairs) return false;
    if (a.body && a.body == b.body) return false;
    if (either & PhysicsObject::kTrigger) {
        if (!(either & PhysicsObject::kBody)) return false;
    } else if (!(either & PhysicsObject::kDynamic)) {
        return false;
    }
    return layers.collides(a.layer, b.layer);
}

struct PhysicsWorld::Filter : btOverlapFilterCallback {
    const CollisionLayers* layers;
    explicit Filter(const CollisionLayers* l) : layers(l) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = physicsObjectOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        auto* b = physicsObjectOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        return a && b && meets(*a, *b, *layers);
    }
};

// Trigger pairs never get contact algorithms or manifolds in the step: the tracker tests
// them itself, and only when one side moved.
struct PhysicsWorld::Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool triggerTest = false;  // raised by the tracker around its own exact tests
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (triggerTest) return true;
        // Asked for every pair every step: cheap tests first (our triggers, and only they,
        // are objects without contact response).
        if (!a->isActive() && !b->isActive()) return false;
        if ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

PhysicsWorld::PhysicsWorld(const PhysicsWorldDesc& desc) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    world_->setGravity(toBt(desc.gravity));
    world_->getSolverInfo().m_numIterations = desc.solverIterations;
    // Static and trigger objects get new bounds from us when they move; Bullet refreshes
    // only what it simulates, so a resting site costs nothing here.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<Filter>(&layers_);
    triggers_ = std::make_unique<TriggerTracker>(*world_, dispatcher_->triggerTest);
    btOverlappingPairCache* cache = broadphase_->getOverlappingPairCache();
    cache->setOverlapFilterCallback(filter_.get());
    cache->setInternalGhostPairCallback(triggers_.get());
}

PhysicsWorld::~PhysicsWorld() {
    // Owners remove their objects; anything left is only unlinked, not freed.
    for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i) {
        btCollisionObject* o = world_->getCollisionObjectArray()[i];
        if (btRigidBody* rb = btRigidBody::upcast(o))
            world_->removeRigidBody(rb);
        else
            world_->removeCollisionObject(o);
    }
    broadphase_->getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
}

void PhysicsWorld::add(PhysicsObject& o) {
    if (!o.object || o.object->getBroadphaseHandle()) return;
    if (o.id == 0) o.id = nextId_++;
    o.object->setUserPointer(&o);
    o.movedStep = step_;
    if (btRigidBody* rb = btRigidBody::upcast(o.object))
        world_->addRigidBody(rb, -1, -1);
    else
        world_->addCollisionObject(o.object, -1, -1);
    // Plain objects (statics, triggers) sleep so that bodies resting on them are left
    // alone; Bullet does this by itself only for static rigid bodies. We move them.
    if (!btRigidBody::upcast(o.object)) o.object->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::remove(PhysicsObject& o) {
    if (!o.object || !o.object->getBroadphaseHandle()) return;
    triggers_->objectRemoved(o);
    if (btRigidBody* rb = btRigidBody::upcast(o.object))
        world_->removeRigidBody(rb);
    else
        world_->removeCollisionObject(o.object);
}

void PhysicsWorld::refilter(PhysicsObject& o) {
    if (!o.object || !o.object->getBroadphaseHandle()) return;
    // Dropping the proxy's pairs lets the broadphase find them again through the filter.
    triggers_->objectRemoved(o);
    world_->refreshBroadphaseProxy(o.object);
    stamp(o);
}

void PhysicsWorld::refilterAll() {
    auto& objs = world_->getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i)
        if (auto* o = physicsObjectOf(objs[i])) refilter(*o);
}

void PhysicsWorld::moved(PhysicsObject& o) {
    stamp(o);
    if (o.object && o.object->getBroadphaseHandle()) world_->updateSingleAabb(o.object);
}

void PhysicsWorld::shapeChanged(PhysicsObject& o) {
    if (!o.object || !o.object->getBroadphaseHandle()) return;
    triggers_->shapeChanged(o);
    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(o.object->getBroadphaseHandle(), dispatcher_.get());
    moved(o);
}

void PhysicsWorld::simulate(float dt) {
    // maxSubSteps 0: one step of exactly dt, no interpolation.
    world_->stepSimulation(dt, 0, dt);
}

namespace {

struct ClosestRay : btCollisionWorld::RayResultCallback {
    const CollisionLayers& layers;
    const RayQuery& q;
    RayResult& out;
    ClosestRay(const CollisionLayers& l, const RayQuery& query, RayResult& o) : layers(l), q(query), out(o) {
        // Bullet's default ray against a box stops a few millimetres short; GJK's is exact,
        // which the visible wheels (placed from the hit) need.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* info = physicsObjectOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!info || info->has(PhysicsObject::kNoPairs)) return false;
        if (info->has(PhysicsObject::kTrigger) && !q.hitTriggers) return false;
        if (q.ignoreBody && info->body == q.ignoreBody) return false;
        return (q.layerMask >> info->layer) & 1u;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        out.fraction = r.m_hitFraction;
        out.object = r.m_collisionObject;
        out.normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A compound reports its child as the triangle index of a shape part -1.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        out.collider = colliderOf(r.m_collisionObject, child);
        return r.m_hitFraction;
    }
};

}  // namespace

bool PhysicsWorld::raycast(const btVector3& from, const btVector3& to, const RayQuery& q, RayResult& out) const {
    RayResult result;
    ClosestRay cb(layers_, q, result);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    result.point = from.lerp(to, result.fraction);
    result.normal.normalize();
    out = result;
    return true;
}

}  // namespace tv

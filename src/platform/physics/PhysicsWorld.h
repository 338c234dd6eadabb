// physics/PhysicsWorld.h — the Bullet world as the engine uses it: one dynamics world with a
// broadphase filter that applies the layer matrix and our pair rules, trigger pairs kept
// out of Bullet's narrowphase (the TriggerTracker tests them), and exactly one substep per
// fixed step. Engine-independent: it knows PhysicsObjects, not components.
//
// Pair rules: colliders of one body never meet; two solids meet only if one is simulated;
// a trigger meets anything attached to a body (dynamic or kinematic), never a bare static.
#pragma once
#include <cstdint>
#include <memory>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "platform/physics/CollisionLayers.h"
#include "platform/physics/PhysicsObject.h"
#include "platform/physics/TriggerTracker.h"

namespace tv {

struct PhysicsWorldDesc {
    glm::vec3 gravity{0, -9.81f, 0};  // m/s²
    int solverIterations = 10;
};

struct RayQuery {
    uint32_t layerMask = CollisionLayers::kAll;  // layers the ray may hit
    bool hitTriggers = false;
    const void* ignoreBody = nullptr;  // a body whose colliders the ray passes through
};

struct RayResult {
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};
    float fraction = 1;  // of the ray's length
    const btCollisionObject* object = nullptr;
    const void* collider = nullptr;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsWorldDesc& desc = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    btDiscreteDynamicsWorld& bullet() { return *world_; }
    const btDiscreteDynamicsWorld& bullet() const { return *world_; }
    CollisionLayers& layers() { return layers_; }
    const CollisionLayers& layers() const { return layers_; }
    TriggerTracker& triggers() { return *triggers_; }
    uint32_t step() const { return step_; }

    // Adds o.object (a btRigidBody goes in as one). Sets o.id on first add.
    void add(PhysicsObject& o);
    // Takes it out; its trigger overlaps are kept aside for a re-add (see TriggerTracker).
    void remove(PhysicsObject& o);
    // Flags, layer or body changed: pairs are rebuilt through the filter.
    void refilter(PhysicsObject& o);
    // Refilters every object (the layer matrix changed).
    void refilterAll();
    // Pose or shape of a non-simulated object changed: new bounds, trigger pairs retested.
    void moved(PhysicsObject& o);
    // A shape was replaced: cached contact algorithms of o's pairs are dropped.
    void shapeChanged(PhysicsObject& o);
    void stamp(PhysicsObject& o) { o.movedStep = step_; }

    // Starts a fixed step: bumps the step counter that stamp() and the triggers use.
    void beginStep() { ++step_; }
    // Exactly one Bullet substep of dt seconds.
    void simulate(float dt);

    // Closest hit between from and to.
    bool raycast(const btVector3& from, const btVector3& to, const RayQuery& q, RayResult& out) const;

    // Whether two objects may meet at all (the broadphase filter).
    static bool meets(const PhysicsObject& a, const PhysicsObject& b, const CollisionLayers& layers);

private:
    struct Filter;
    struct Dispatcher;

    CollisionLayers layers_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<Filter> filter_;
    std::unique_ptr<TriggerTracker> triggers_;
    uint32_t step_ = 1;
    uint32_t nextId_ = 1;
};

}  // namespace tv

// physics/PhysicsSystem.h — the physics subsystem: owns the Bullet world and keeps it and the
// scene in step. Each fixed step it pushes poses that code changed (objects moved, kinematic
// bodies, child colliders turned by joints), runs the wheels, steps Bullet by exactly dt in
// one substep, writes the poses of moving bodies back to their objects, frees wall chunks hit
// hard enough, and then delivers trigger enter / stay / exit to the components of both
// objects (Component::onTriggerEnter(Collider& other) and friends). A collider that leaves
// (disabled, removed, deactivated, destroyed) gets its exits at once, before it goes.
//
// The app adds it before loading scenes:  rt.add(std::make_unique<tv::PhysicsSystem>());
// Components find it with runtime().get<PhysicsSystem>() when enabled. Headless and windowed
// runs are the same. Does not draw; does not read input.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Subsystem.h"
#include "platform/physics/CollisionLayers.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Signal.h"
#include "platform/physics/TriggerDelivery.h"
#include "platform/physics/TriggerTracker.h"

class btTransform;
class btSphereShape;

namespace tv {

class Collider;
class Rigidbody;
class WheelCollider;
class FractureChunk;
class FractureWall;
class PhysicsWorld;
class SceneObject;
struct BodyRecord;
struct ColliderRecord;
struct Watch;
struct Wheel;

struct PhysicsDesc {
    glm::vec3 gravity{0, -9.81f, 0};  // m/s²
    int solverIterations = 10;
    float sleepSpeed = 0.15f;         // m/s; a body slower than this for 2 s falls asleep
    float sleepTurnRate = 11.5f;      // degrees per second, the same for turning
};

// Supplies a MeshCollider's triangles from its object's drawn mesh (object space, metres,
// three indices per triangle). Returns false when the object has none.
using MeshSource = std::function<bool(const SceneObject&, std::vector<glm::vec3>& vertices, std::vector<int>& indices)>;

class PhysicsSystem : public Subsystem {
public:
    static constexpr SubsystemSlot kSlot = SubsystemSlot::Physics;
    explicit PhysicsSystem(const PhysicsDesc& desc = {});
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    void fixedStep(float dt) override;

    // Layers and their matrix. After changing the matrix call layersChanged().
    CollisionLayers& layers();
    void layersChanged();
    void setGravity(const glm::vec3& g);
    glm::vec3 gravity() const;

    // Closest hit along direction (need not be unit length) within maxDistance metres.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = 1e4f,
                 uint32_t layerMask = CollisionLayers::kAll, bool hitTriggers = false);

    // By default the object's MeshRenderer (see RendererMeshSource.h).
    void setMeshSource(MeshSource source) { meshSource_ = std::move(source); }

    // Any wall's chunk came loose (after the chunk's and its wall's own signals).
    Signal<FractureChunk&>& chunkLoose() { return chunkLoose_; }
    // A wall made a chunk of its grid: the renderer gives it the wall's look here.
    Signal<FractureWall&, FractureChunk&>& chunkCreated() { return chunkCreated_; }

    PhysicsWorld& world() { return *world_; }
    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliders_.size(); }
    size_t triggerTestsLastStep() const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class WheelCollider;
    friend class FractureChunk;
    friend class FractureWall;

    // Colliders (wheels included).
    void addCollider(Collider& c);
    void removeCollider(Collider& c, bool deliverExits);
    void colliderShapeChanged(Collider& c);
    void colliderKindChanged(Collider& c);
    void colliderLayerChanged(Collider& c);
    void colliderMoved(Collider& c);
    Rigidbody* bodyOf(const Collider& c) const;
    bool inWorld(const Collider& c) const;
    // Bodies.
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void bodySettingsChanged(Rigidbody& b);
    void bodyMassChanged(Rigidbody& b);
    void bodyKindChanged(Rigidbody& b);
    // Chunks.
    void chunkChanged(FractureChunk& chunk);

    // Records.
    BodyRecord* ownerFor(const Collider& c, const BodyRecord* except) const;
    void attach(ColliderRecord& r, BodyRecord* owner);
    void detach(ColliderRecord& r);
    // Moves a collider to another body (or to or from static), keeping its trigger overlaps.
    void migrate(ColliderRecord& r, BodyRecord* to);
    void rebuildShape(ColliderRecord& r);
    void rebuildBody(BodyRecord& b);
    void readLocal(ColliderRecord& r);
    // Re-reads a collider's pose and pushes it to what it is part of.
    void refreshPose(ColliderRecord& r);
    void wheelsChanged(BodyRecord& b);
    void placeOwned(ColliderRecord& r);
    void applyBodySettings(BodyRecord& b);
    void refreshChunk(ColliderRecord& r);
    int layerIndex(const std::string& name);
    btTransform objectPose(const SceneObject& o) const;
    bool chainIntact(const ColliderRecord& r) const;

    // Before something joins an emptied world: a new Bullet world (same gravity, layers and
    // matrix), so a scene loaded later is simulated exactly as in a fresh run.
    void freshWorldIfEmptied();

    // The step.
    void pushChanges();
    void runWheels(float dt);
    void writeBack();
    void freeHitChunks();
    void deliver(std::vector<TriggerEvent>& events);

    PhysicsDesc desc_;
    std::unique_ptr<PhysicsWorld> world_;
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<Watch> colliderWatch_;  // parallel to colliders_
    std::vector<Watch> bodyWatch_;      // parallel to bodies_
    std::unique_ptr<btSphereShape> noShape_;  // stands in for a body without solids
    MeshSource meshSource_;
    Signal<FractureChunk&> chunkLoose_;
    Signal<FractureWall&, FractureChunk&> chunkCreated_;
    TriggerDelivery delivery_;
    std::vector<TriggerEvent> stepEvents_;
    std::vector<BodyRecord*> moved_;     // bodies written back this step
    std::vector<ColliderRecord*> carried_;  // scratch of writeBack
    std::vector<Wheel*> wheelScratch_;
    bool anyNested_ = false;
    int breakables_ = 0;
    bool worldUsed_ = false;  // something was in world_ since it was made
};

}  // namespace tv

/*
 * Keeps a Bullet world in step with the scene's colliders and bodies through one record per
 * registered component. A static solid or a trigger gets its own collision object, while solids
 * under a body are merged into that body's shape by rebuildBody. Changes mostly go through detach
 * and attach, which keep the owner lists, the world and the breakable count in agreement. The
 * record lists and their watch lists are parallel, so entries are added and erased in pairs. A
 * step pushes scene changes, runs wheels, simulates, writes poses back, frees chunks, and only
 * then updates triggers and hands out events.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BodyMass.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactImpulses.h"
#include "platform/physics/FractureChunk.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RendererMeshSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace tv {

namespace {

constexpr float kDegToRad = 0.01745329251994329577f;

// Removes the record at `slot` (and its watch) by moving the last one into its place.
template <class Record>
void eraseSlot(std::vector<std::unique_ptr<Record>>& list, std::vector<Watch>& watch, size_t slot) {
    // The moved record must learn its new index, since its slot is used to reach its watch.
    // Erasing slot 1 of 5 puts record 4 at index 1 and leaves indices 0 to 3. When the slot is
    // already the last, the swaps change nothing.
    std::swap(list[slot], list.back());
    std::swap(watch[slot], watch.back());
    list[slot]->slot = slot;
    list.pop_back();
    watch.pop_back();
}

}  // namespace

PhysicsSystem::PhysicsSystem(const PhysicsDesc& desc) : desc_(desc) {
    PhysicsWorldDesc wd;
    wd.gravity = desc.gravity;
    wd.solverIterations = desc.solverIterations;
    world_ = std::make_unique<PhysicsWorld>(wd);
    // Shared by all bodies that have no solids, because a btRigidBody needs some shape; such
    // bodies carry kNoPairs, so its size is not meant to be felt.
    noShape_ = std::make_unique<btSphereShape>(0.05f);
    meshSource_ = rendererMeshSource();
}

PhysicsSystem::~PhysicsSystem() {
    // Components may outlive us (the runtime frees subsystems after the scene, tests may
    // not): they are told they are no longer in a world.
    for (auto& r : colliders_) {
        // Taken out while the record still owns the Bullet object, as the world refers to it by
        // raw pointer. Clearing record_ makes a later removeCollider or removeBody return at once.
        if (r->object) world_->remove(r->info);
        r->collider->system_ = nullptr;
        r->collider->record_ = nullptr;
    }
    for (auto& b : bodies_) {
        world_->remove(b->info);
        b->body->system_ = nullptr;
        b->body->record_ = nullptr;
    }
    colliders_.clear();
    bodies_.clear();
}

CollisionLayers& PhysicsSystem::layers() { return world_->layers(); }

void PhysicsSystem::layersChanged() { world_->refilterAll(); }

// Bullet passes new gravity only to bodies that are awake, so the settings are applied again to
// each body. A sleeping one then has the right gravity when it wakes, but is not woken by this.
void PhysicsSystem::setGravity(const glm::vec3& g) {
    world_->bullet().setGravity(toBt(g));
    for (auto& b : bodies_) applyBodySettings(*b);
}

glm::vec3 PhysicsSystem::gravity() const { return toGlm(world_->bullet().getGravity()); }

size_t PhysicsSystem::triggerTestsLastStep() const { return world_->triggers().testsLastUpdate(); }

// Gives a usable index for whatever name it gets: the known one, a newly defined one, or 0 when
// the table is full. A new name warns once, because the next lookup finds it.
int PhysicsSystem::layerIndex(const std::string& name) {
    int i = world_->layers().indexOf(name);
    if (i >= 0) return i;
    i = world_->layers().define(name);
    if (i < 0) {
        Log::error("physics: no room for layer '" + name + "' (" + std::to_string(CollisionLayers::kMaxLayers) +
                   " layers at most); using 'default'");
        return 0;
    }
    Log::warning("physics: layer '" + name + "' was not in the layer list; added, meeting every layer");
    return i;
}

// ---------------------------------------------------------------- ownership

BodyRecord* PhysicsSystem::ownerFor(const Collider& c, const BodyRecord* except) const {
    // Walks from the collider's own object upwards, so the nearest body wins. Bodies without a
    // record are not registered and are passed over. `except` lets removeBody look past a body
    // that still has its record.
    for (const SceneObject* o = &c.object(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->record_ && rb->record_ != except)
                return rb->record_;
    return nullptr;
}

// True while the recorded parents still match the scene: the links are unchanged and the chain
// ends at the owner's object, or at a root object for a static collider. An empty chain counts as
// broken.
bool PhysicsSystem::chainIntact(const ColliderRecord& r) const {
    if (r.chain.empty()) return false;
    for (size_t i = 0; i + 1 < r.chain.size(); ++i)
        if (r.chain[i]->parent() != r.chain[i + 1]) return false;
    if (r.owner) return r.chain.back() == &r.owner->body->object();
    return r.chain.back()->parent() == nullptr;
}

// Only a static solid with its own object can be breakable. The counter moves only when the flag
// does, so breakables_ stays equal to the number of flagged records and fixedStep can skip the hit
// search at zero.
void PhysicsSystem::refreshChunk(ColliderRecord& r) {
    bool was = r.info.has(PhysicsObject::kBreakable);
    r.chunk = r.collider->object().getComponent<FractureChunk>();
    bool now = r.object && !r.owner && !r.collider->isTrigger() && r.chunk && r.chunk->isActiveAndEnabled() &&
               r.chunk->destructible() && !r.chunk->isLoose();
    if (now == was) return;
    if (now)
        r.info.flags |= PhysicsObject::kBreakable;
    else
        r.info.flags &= static_cast<uint16_t>(~PhysicsObject::kBreakable);
    breakables_ += now ? 1 : -1;
}

// Expects a detached record. A wheel joins its owner's list, a trigger or static solid gets its
// own collision object, and a solid under a body becomes part of that body. The owner is stored
// before readLocal because the local pose is relative to it.
void PhysicsSystem::attach(ColliderRecord& r, BodyRecord* owner) {
    Collider& c = *r.collider;
    r.owner = owner;
    readLocal(r);
    if (c.kind() == Collider::Kind::Wheel) {
        if (owner) {
            owner->wheels.push_back(&r);
            wheelsChanged(*owner);
            placeOwned(r);
        }
        return;
    }
    // A refused collider has no shape: it remembers its owner but joins no list and makes no
    // object.
    if (!r.shape) return;
    // Stored as a Collider pointer, the same type raycast casts it back to.
    r.shape.shape->setUserPointer(&c);
    if (c.isTrigger() || !owner) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setCollisionShape(r.shape.shape.get());
        r.info = PhysicsObject{};
        r.info.object = r.object.get();
        r.info.owner = &r;
        r.info.layer = static_cast<uint8_t>(layerIndex(c.layer()));
        if (c.isTrigger()) {
            r.object->setCollisionFlags(r.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            r.info.flags = PhysicsObject::kTrigger;
            // Sharing the body pointer with the owner keeps a trigger from meeting the solids of
            // its own body.
            if (owner) {
                r.info.flags |= PhysicsObject::kBody;
                r.info.body = owner->rb.get();
            }
        }
        if (owner) {
            owner->triggers.push_back(&r);
            // The body frame sits at the centre of mass, so that offset is undone first. With the
            // object at x = 10, the centre at 1 and the trigger at 3, the body is at 11 and the
            // trigger lands at 11 + (3 - 1) = 13.
            r.object->setWorldTransform(owner->rb->getWorldTransform() * owner->com.inverseTimes(r.local));
        } else {
            r.object->setWorldTransform(r.local);
        }
        // Runs before the add so that the record enters the world with its breakable flag already
        // right.
        refreshChunk(r);
        world_->add(r.info);
        return;
    }
    // Has no collision object of its own; the rebuild puts its shape into the body and recomputes
    // mass and inertia.
    owner->solids.push_back(&r);
    rebuildBody(*owner);
}

// Undoes attach and may be called on a record that is in nothing. The body is rebuilt here, before
// the caller can replace r.shape, because Bullet would otherwise keep a raw pointer to a freed
// shape.
void PhysicsSystem::detach(ColliderRecord& r) {
    if (BodyRecord* b = r.owner) {
        auto drop = [&r](std::vector<ColliderRecord*>& v) { std::erase(v, &r); };
        drop(b->triggers);
        drop(b->wheels);
        wheelsChanged(*b);
        size_t before = b->solids.size();
        drop(b->solids);
        if (b->solids.size() != before) {
            r.owner = nullptr;
            r.childIndex = -1;
            rebuildBody(*b);
        }
    }
    if (r.object) {
        // Must come before info is reset, as the flag is the only sign that this record was
        // counted.
        if (r.info.has(PhysicsObject::kBreakable)) --breakables_;
        world_->remove(r.info);
        r.object.reset();
        r.info = PhysicsObject{};
    }
    r.owner = nullptr;
    r.childIndex = -1;
}

void PhysicsSystem::migrate(ColliderRecord& r, BodyRecord* to) {
    world_->triggers().carryCollider(r.collider);
    detach(r);
    attach(r, to);
}

void PhysicsSystem::rebuildShape(ColliderRecord& r) {
    Collider& c = *r.collider;
    // Read before detach clears it. A new or formerly refused record has no owner yet, so the
    // scene is searched; this is how a corrected collider finds its way back to its body.
    BodyRecord* owner = r.owner ? r.owner : ownerFor(c, nullptr);
    world_->triggers().carryCollider(&c);
    detach(r);
    r.shape = ColliderShape{};
    r.scale = c.object().transform().lossyScale();
    // Own triangles take precedence over sourced ones. The old copy is cleared first, so an object
    // that has lost its mesh is not checked and built with stale triangles.
    if (auto* mesh = dynamic_cast<MeshCollider*>(&c); mesh && mesh->vertices().empty()) {
        mesh->sourcedVertices_.clear();
        mesh->sourcedIndices_.clear();
        if (meshSource_) meshSource_(c.object(), mesh->sourcedVertices_, mesh->sourcedIndices_);
    }
    auto verdict = c.check();
    if (!verdict) {
        // Logged only on the change to refused, so repeated edits with bad values do not fill the
        // log; a passing check arms the message again.
        if (!r.refused)
            Log::error("\"" + c.object().path() + "\" " + Collider::kindName(c.kind()) + "." + verdict.error().text() +
                       ": left out of the physics world");
        r.refused = true;
        // Nothing of it is in the world any more: what it was inside, it has left.
        std::vector<TriggerEvent> exits;
        world_->triggers().forgetCollider(&c, exits);
        deliver(exits);
        return;
    }
    r.refused = false;
    if (c.kind() != Collider::Kind::Wheel) r.shape = c.buildShape(r.scale);
    attach(r, owner);
}

// ---------------------------------------------------------------- bodies

void PhysicsSystem::rebuildBody(BodyRecord& b) {
    Rigidbody& body = *b.body;
    const SceneObject& obj = body.object();
    std::vector<BodyPart> parts;
    parts.reserve(b.solids.size());
    for (auto* r : b.solids) parts.push_back({r->shape.shape.get(), r->local, r->shape.volume, r->shape.convex});
    glm::vec3 scale = obj.transform().lossyScale();
    // Solids are placed in unscaled metres, so a centre set by hand is scaled to match: (0, 1, 0)
    // on an object of scale 2 lies 2 m up.
    btVector3 com = body.automaticCenterOfMass_ ? centroidOf(parts) : toBt(body.centerOfMass_ * scale);
    MassProperties mp = massProperties(parts, body.mass_, com);
    btTransform comT(btMatrix3x3::getIdentity(), com);

    // Keep the object where it is while the body frame moves to the new centre of mass.
    btTransform objectWorld = b.rb->getWorldTransform() * b.com.inverse();
    // The version is still ~0u only until addBody finishes; until then the scene's pose counts,
    // not Bullet's. Otherwise, a body at y = 5 with its centre at 1 means an object at 4, and a
    // new centre of 1.5 puts the body at 5.5.
    if (bodyWatch_[b.slot].version == ~0u) objectWorld = objectPose(obj);

    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = noShape_.get();
    uint16_t flags = b.info.flags & static_cast<uint16_t>(~PhysicsObject::kNoPairs);
    if (parts.empty()) {
        flags |= PhysicsObject::kNoPairs;
    } else if (parts.size() == 1 && samePose(comT.inverseTimes(b.solids[0]->local), btTransform::getIdentity())) {
        shape = parts[0].shape;
        b.solids[0]->childIndex = -1;
    } else {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        // Children are added in the order of solids, so childIndex matches the part index Bullet
        // reports for a contact or ray.
        for (size_t i = 0; i < parts.size(); ++i) {
            compound->addChildShape(comT.inverseTimes(b.solids[i]->local), parts[i].shape);
            b.solids[i]->childIndex = static_cast<int>(i);
        }
        shape = compound.get();
    }
    // The first solid's layer is the body's: one body collides as one.
    b.info.layer = static_cast<uint8_t>(b.solids.empty() ? 0 : layerIndex(b.solids[0]->collider->layer()));
    bool refilter = flags != b.info.flags;
    b.info.flags = flags;

    // The new shape goes in and the world is told before the move into b.compound frees the old
    // compound, which the body pointed to until now.
    b.rb->setCollisionShape(shape);
    world_->shapeChanged(b.info);
    b.compound = std::move(compound);
    b.com = comT;
    // Bullet reads mass 0 as immovable, which suits a kinematic body. A simulated one is held at
    // 1e-6 or more so that a zero mass does not turn it static.
    if (body.isKinematic_)
        b.rb->setMassProps(0, btVector3(0, 0, 0));
    else
        b.rb->setMassProps(std::max(body.mass_, 1e-6f), mp.inertia);
    b.rb->updateInertiaTensor();
    btTransform bodyWorld = objectWorld * comT;
    // Both poses are set together: Bullet derives a kinematic body's velocity from their
    // difference, and a shifted centre of mass must not look like motion.
    b.rb->setWorldTransform(bodyWorld);
    b.rb->setInterpolationWorldTransform(bodyWorld);
    if (refilter) world_->refilter(b.info);
    if (b.rb->getBroadphaseHandle()) world_->bullet().updateSingleAabb(b.rb.get());
    b.rb->activate(true);
    world_->stamp(b.info);
    // Their poses are worked out from the centre of mass, so they are placed again once b.com and
    // the body's pose are final.
    for (auto* r : b.triggers) placeOwned(*r);
    for (auto* r : b.wheels) placeOwned(*r);
}

void PhysicsSystem::applyBodySettings(BodyRecord& b) {
    Rigidbody& body = *b.body;
    btRigidBody& rb = *b.rb;
    // Drag is a rate per second; Bullet damps by (1 − d)^dt, so d = 1 − e^(−drag).
    rb.setDamping(1 - std::exp(-std::max(body.drag_, 0.0f)), 1 - std::exp(-std::max(body.angularDrag_, 0.0f)));
    if (body.useGravity_) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(world_->bullet().getGravity());
    } else {
        // Zero gravity alone would not last, because Bullet gives world gravity to bodies without
        // this flag when they are added or when the world's gravity changes.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    const RigidbodyConstraints& k = body.constraints_;
    btVector3 lin(k.freezePositionX ? 0 : 1, k.freezePositionY ? 0 : 1, k.freezePositionZ ? 0 : 1);
    btVector3 ang(k.freezeRotationX ? 0 : 1, k.freezeRotationY ? 0 : 1, k.freezeRotationZ ? 0 : 1);
    // Compared before the new factors are written. Any change counts, freezing as well as freeing,
    // and wakes the body: one asleep with Y frozen would otherwise hang in the air once Y is
    // freed.
    bool released = (rb.getLinearFactor() - lin).length2() > 0 || (rb.getAngularFactor() - ang).length2() > 0;
    rb.setLinearFactor(lin);
    rb.setAngularFactor(ang);
    // Removes speed already present along an axis that has just been frozen.
    rb.setLinearVelocity(rb.getLinearVelocity() * lin);
    rb.setAngularVelocity(rb.getAngularVelocity() * ang);
    rb.setSleepingThresholds(desc_.sleepSpeed, desc_.sleepTurnRate * kDegToRad);
    if (released) rb.activate(true);
}

// Must run before the newcomer enters the lists, as it judges by their being empty. The first
// arrival keeps the world made in the constructor; later, an arrival after everything has left
// gets a new one. References taken earlier from world() or layers() do not survive that.
void PhysicsSystem::freshWorldIfEmptied() {
    if (!colliders_.empty() || !bodies_.empty()) {
        worldUsed_ = true;
        return;
    }
    if (!worldUsed_) {
        worldUsed_ = true;
        return;
    }
    // An emptied Bullet world still keeps state of its own (broadphase trees and their
    // balancing, proxy numbering, pools). With it a level reloaded in the same run did not
    // play as in a fresh run: its wall chunks fell otherwise. A replayed level must play as
    // a fresh one, so the next scene gets a world of its own; the designer's gravity and
    // layers stay as they were set.
    const CollisionLayers layers = world_->layers();
    PhysicsWorldDesc wd;
    wd.gravity = toGlm(world_->bullet().getGravity());
    wd.solverIterations = world_->bullet().getSolverInfo().m_numIterations;
    world_.reset();
    world_ = std::make_unique<PhysicsWorld>(wd);
    world_->layers() = layers;
}

void PhysicsSystem::addBody(Rigidbody& body) {
    if (body.record_) return;
    freshWorldIfEmptied();
    auto rec = std::make_unique<BodyRecord>();
    BodyRecord& b = *rec;
    b.body = &body;
    b.slot = bodies_.size();
    btRigidBody::btRigidBodyConstructionInfo ci(std::max(body.mass_, 1e-6f), nullptr, noShape_.get(),
                                                btVector3(1, 1, 1));
    b.rb = std::make_unique<btRigidBody>(ci);
    b.rb->setWorldTransform(objectPose(body.object()));
    b.info.object = b.rb.get();
    b.info.body = b.rb.get();
    b.info.owner = &b;
    b.info.flags = PhysicsObject::kBody | PhysicsObject::kNoPairs | (body.isKinematic_ ? 0 : PhysicsObject::kDynamic);
    if (body.isKinematic_) {
        b.rb->setCollisionFlags(b.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.rb->setActivationState(DISABLE_DEACTIVATION);
    }
    applyBodySettings(b);
    world_->add(b.info);
    body.system_ = this;
    body.record_ = &b;
    Watch watch;
    watch.xf = &body.transform();
    watch.rb = b.rb.get();
    watch.dynamic = !body.isKinematic_;
    bodyWatch_.push_back(watch);
    bodies_.push_back(std::move(rec));
    // Colliders at and below the body's object whose nearest body is now this one join it.
    std::vector<Collider*> below;
    body.object().getComponentsInChildren<Collider>(below);
    for (Collider* c : below) {
        ColliderRecord* r = c->record_;
        // Skips colliders that are not registered, that are already here, or that have a nearer
        // body between them and this one.
        if (!r || r->owner == &b || ownerFor(*c, nullptr) != &b) continue;
        migrate(*r, &b);
    }
    // Needed even when no solid joined, so that mass, pose and kind are set. Storing the version
    // afterwards ends the start-up state and marks the current transform as read.
    rebuildBody(b);
    bodyWatch_[b.slot].version = body.transform().version();
}

void PhysicsSystem::removeBody(Rigidbody& body) {
    BodyRecord* b = body.record_;
    if (!b) return;
    // A copy, because each migrate erases from the body's own lists.
    std::vector<ColliderRecord*> owned = b->solids;
    owned.insert(owned.end(), b->triggers.begin(), b->triggers.end());
    owned.insert(owned.end(), b->wheels.begin(), b->wheels.end());
    for (ColliderRecord* r : owned) {
        // The colliders pass to the next body further up, or become static when there is none.
        BodyRecord* next = ownerFor(*r->collider, b);
        migrate(*r, next);
    }
    world_->remove(b->info);
    body.system_ = nullptr;
    body.record_ = nullptr;
    eraseSlot(bodies_, bodyWatch_, b->slot);
}

void PhysicsSystem::bodySettingsChanged(Rigidbody& body) {
    if (body.record_) applyBodySettings(*body.record_);
}

void PhysicsSystem::bodyMassChanged(Rigidbody& body) {
    if (body.record_) rebuildBody(*body.record_);
}

void PhysicsSystem::bodyKindChanged(Rigidbody& body) {
    BodyRecord* b = body.record_;
    if (!b) return;
    // The body is out of the world while its flags change, so that it is taken in again as its new
    // kind.
    world_->remove(b->info);
    int flags = b->rb->getCollisionFlags();
    if (body.isKinematic_) {
        b->rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->info.flags &= static_cast<uint16_t>(~PhysicsObject::kDynamic);
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        b->rb->setActivationState(DISABLE_DEACTIVATION);
    } else {
        b->rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        b->info.flags |= PhysicsObject::kDynamic;
        // Plain setActivationState has no effect on a body in DISABLE_DEACTIVATION, so the state
        // has to be forced for it to be able to sleep again.
        b->rb->forceActivationState(ACTIVE_TAG);
    }
    world_->add(b->info);
    bodyWatch_[b->slot].dynamic = !body.isKinematic_;
    applyBodySettings(*b);
    rebuildBody(*b);
}

void PhysicsSystem::wheelsChanged(BodyRecord& b) { bodyWatch_[b.slot].wheels = !b.wheels.empty(); }

// ---------------------------------------------------------------- colliders

void PhysicsSystem::addCollider(Collider& c) {
    if (c.record_) return;
    freshWorldIfEmptied();
    auto rec = std::make_unique<ColliderRecord>();
    ColliderRecord& r = *rec;
    r.collider = &c;
    r.slot = colliders_.size();
    c.system_ = this;
    c.record_ = &r;
    Watch watch;
    watch.xf = &c.transform();
    colliderWatch_.push_back(watch);
    colliders_.push_back(std::move(rec));
    rebuildShape(r);
    if (c.kind() == Collider::Kind::Wheel && !r.owner)
        Log::warning("\"" + c.object().path() + "\" WheelCollider has no Rigidbody above it: it does nothing");
}

void PhysicsSystem::removeCollider(Collider& c, bool deliverExits) {
    ColliderRecord* r = c.record_;
    if (!r) return;
    std::vector<TriggerEvent> exits;
    // Exits are gathered while the collider is still registered but delivered last, once the lists
    // are whole again, because the components' handlers may themselves change colliders or bodies.
    world_->triggers().forgetCollider(&c, exits);
    detach(*r);
    c.system_ = nullptr;
    c.record_ = nullptr;
    eraseSlot(colliders_, colliderWatch_, r->slot);
    if (deliverExits) deliver(exits);
}

void PhysicsSystem::colliderShapeChanged(Collider& c) {
    if (c.record_) rebuildShape(*c.record_);
}

void PhysicsSystem::colliderKindChanged(Collider& c) {
    ColliderRecord* r = c.record_;
    if (!r) return;
    // A trigger turned solid (or back) ends what it overlapped as the other kind.
    std::vector<TriggerEvent> exits;
    world_->triggers().forgetCollider(&c, exits);
    // Kept aside because detach clears it; the collider stays with the same body and only changes
    // its form there.
    BodyRecord* owner = r->owner;
    detach(*r);
    attach(*r, owner);
    deliver(exits);
}

void PhysicsSystem::colliderLayerChanged(Collider& c) {
    ColliderRecord* r = c.record_;
    if (!r) return;
    if (r->object) {
        r->info.layer = static_cast<uint8_t>(layerIndex(c.layer()));
        world_->refilter(r->info);
    } else if (r->owner && !r->owner->solids.empty() && r->owner->solids[0] == r) {
        BodyRecord& b = *r->owner;
        uint8_t before = b.info.layer;
        b.info.layer = static_cast<uint8_t>(layerIndex(c.layer()));
        if (b.info.layer != before) world_->refilter(b.info);
    }
}

void PhysicsSystem::colliderMoved(Collider& c) {
    if (c.record_) refreshPose(*c.record_);
}

Rigidbody* PhysicsSystem::bodyOf(const Collider& c) const {
    return c.record_ && c.record_->owner ? c.record_->owner->body : nullptr;
}

bool PhysicsSystem::inWorld(const Collider& c) const {
    const ColliderRecord* r = c.record_;
    if (!r || r->refused) return false;
    if (c.kind() == Collider::Kind::Wheel) return r->owner != nullptr;
    // A solid merged into a body has no object of its own, so having an owner counts as well.
    return r->object != nullptr || r->owner != nullptr;
}

void PhysicsSystem::chunkChanged(FractureChunk& chunk) {
    for (auto& comp : chunk.object().components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->record_) refreshChunk(*c->record_);
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::fixedStep(float dt) {
    if (dt <= 0) return;
    delivery_.beginStep();
    world_->beginStep();
    pushChanges();
    runWheels(dt);
    world_->simulate(dt);
    writeBack();
    if (breakables_ > 0) freeHitChunks();
    std::vector<TriggerEvent>& events = stepEvents_;
    // Runs after the write-back and after chunks are freed, so overlaps are judged on the poses
    // this step ends with.
    world_->triggers().update(world_->step(), events);
    delivery_.endStep(events);
}

void PhysicsSystem::runWheels(float dt) {
    std::vector<Wheel*>& wheels = wheelScratch_;
    for (size_t i = 0; i < bodyWatch_.size(); ++i) {
        // A kinematic body is not driven by forces, so its wheels are skipped.
        if (!bodyWatch_[i].wheels || !bodyWatch_[i].dynamic) continue;
        BodyRecord& b = *bodies_[i];
        wheels.clear();
        for (ColliderRecord* r : b.wheels) {
            // The cast holds because attach puts only colliders of the Wheel kind in this list.
            auto& wc = static_cast<WheelCollider&>(*r->collider);
            if (!wc.isActiveAndEnabled() || r->refused) continue;
            r->wheel.tuning = wc.tuning();
            r->wheel.input = wc.input();
            wheels.push_back(&r->wheel);
        }
        if (!wheels.empty()) stepWheels(*world_, *b.rb, wheels.data(), wheels.size(), dt);
    }
}

void PhysicsSystem::freeHitChunks() {
    std::vector<ImpulseHit> hits;
    collectBreakableHits(*world_->bullet().getDispatcher(), hits);
    // Freeing adds bodies (and so changes records): decide first, then free.
    std::vector<std::pair<Ref<FractureChunk>, glm::vec3>> loose;
    for (auto& h : hits) {
        // Only records flagged by refreshChunk are breakable, and attach set their owner pointer
        // to the ColliderRecord.
        auto* r = static_cast<ColliderRecord*>(h.object->owner);
        if (r->chunk && h.total >= r->chunk->breakImpulse()) loose.emplace_back(Ref<FractureChunk>(r->chunk), toGlm(h.impulse));
    }
    for (auto& [chunk, impulse] : loose)
        if (chunk) chunk->breakLoose(impulse);
}

// ---------------------------------------------------------------- events and queries

void PhysicsSystem::deliver(std::vector<TriggerEvent>& events) { delivery_.deliver(events); }

bool PhysicsSystem::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                            uint32_t layerMask, bool hitTriggers) {
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is turned away too. On any false return `hit` is
    // left untouched.
    if (!(len > 0) || !(maxDistance > 0) || !std::isfinite(maxDistance)) return false;
    glm::vec3 to = origin + direction / len * maxDistance;
    RayQuery q;
    q.layerMask = layerMask;
    q.hitTriggers = hitTriggers;
    RayResult r;
    if (!world_->raycast(toBt(origin), toBt(to), q, r)) return false;
    hit.point = toGlm(r.point);
    hit.normal = toGlm(r.normal);
    // The ray is exactly maxDistance long whatever the length of direction: with direction (0, 0,
    // 2) and 100 m, a fraction of 0.25 is 25 m.
    hit.distance = r.fraction * maxDistance;
    hit.collider = static_cast<Collider*>(const_cast<void*>(r.collider));
    return true;
}

}  // namespace tv

/*
 * Keeps a list of object pairs whose bounds overlap and, once per step, turns it into Enter, Stay
 * and Exit events. Broadphase callbacks only add pairs or mark them as no longer candidates;
 * update() does the exact tests, compares the result with each pair's inside list and writes the
 * events. index_ maps a pair's key to its place in pairs_ and must follow each shift. Overlaps of
 * objects or colliders being rebuilt wait in carried_ until the next update, so that a rebuild
 * does not look like leaving and entering.
 */
#include "platform/physics/TriggerTracker.h"

#include <algorithm>

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "platform/physics/PhysicsObject.h"

namespace tv {

namespace {

PhysicsObject* infoOf(btBroadphaseProxy* p) {
    return physicsObjectOf(static_cast<btCollisionObject*>(p->m_clientObject));
}

// Collects the colliders of `other` that touch or overlap the trigger as Bullet's contact
// algorithm reports points; the points also go to the pair's own manifold, which keeps the
// next test cheap.
struct OverlapCollector : btManifoldResult {
    const btCollisionObject* other;
    std::vector<const void*>& found;
    OverlapCollector(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, std::vector<const void*>& f)
        : btManifoldResult(a, b), other(b->getCollisionObject()), found(f) {}
    void addContactPoint(const btVector3& normal, const btVector3& point, btScalar depth) override {
        if (m_manifoldPtr) btManifoldResult::addContactPoint(normal, point, depth);
        // Bullet's depth is a signed distance: -0.01 is penetration, 0 is touching, and 0.02 is a
        // gap that is near enough to report but not an overlap.
        if (depth > 0) return;
        // A compound reports the child it tested as the part index of its side.
        int index = m_body0Wrap->getCollisionObject() == other ? m_index0 : m_index1;
        const void* c = colliderOf(other, index);
        // One collider can yield several points, but is listed once.
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    }
};

}  // namespace

// The smaller id goes in the low half, so both argument orders give one key: ids 3 and 7 make (7
// << 32) | 3.
uint64_t TriggerTracker::keyOf(const PhysicsObject& a, const PhysicsObject& b) {
    uint64_t lo = std::min(a.id, b.id), hi = std::max(a.id, b.id);
    return (hi << 32) | lo;
}

// Handles pairs with at least one trigger. The return is always null, since the tracker keeps its
// own Pair and has no Bullet pair to give back.
btBroadphasePair* TriggerTracker::addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
    PhysicsObject* a = infoOf(p0);
    PhysicsObject* b = infoOf(p1);
    if (!a || !b || !((a->flags | b->flags) & PhysicsObject::kTrigger)) return nullptr;
    // The trigger side comes first; between two triggers, the older one.
    if (!a->has(PhysicsObject::kTrigger) || (b->has(PhysicsObject::kTrigger) && b->id < a->id)) std::swap(a, b);
    uint64_t key = keyOf(*a, *b);
    // A pair removed and added again before the next update keeps its inside list, so a lasting
    // overlap raises no Exit and Enter. The sides are set again because trigger flags may have
    // changed meanwhile.
    if (auto it = index_.find(key); it != index_.end()) {
        Pair& p = pairs_[it->second];
        p.candidate = true;
        p.fresh = true;
        p.trigger = a;
        p.other = b;
        return nullptr;
    }
    index_[key] = pairs_.size();
    pairs_.push_back(Pair{a, b, key, true, true, {}, nullptr});
    return nullptr;
}

void* TriggerTracker::removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher*) {
    PhysicsObject* a = infoOf(p0);
    PhysicsObject* b = infoOf(p1);
    if (!a || !b) return nullptr;
    // Only marked here; update() sends the Exits and erases the pair, as there is no event list to
    // write to at this point.
    if (auto it = index_.find(keyOf(*a, *b)); it != index_.end()) pairs_[it->second].candidate = false;
    return nullptr;
}

void TriggerTracker::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher*) {
    PhysicsObject* o = infoOf(proxy);
    for (auto& p : pairs_)
        if (p.trigger == o || p.other == o) p.candidate = false;
}

TriggerTracker::~TriggerTracker() {
    // The algorithms go back to the world's dispatcher, so world_ must still be alive here.
    for (auto& p : pairs_) dropAlgorithm(p);
}

void TriggerTracker::dropAlgorithm(Pair& p) {
    if (!p.algorithm) return;
    // The dispatcher hands out raw storage with the algorithm constructed in it, so the destructor
    // is called by hand before the memory is returned.
    p.algorithm->~btCollisionAlgorithm();
    world_.getDispatcher()->freeCollisionAlgorithm(p.algorithm);
    p.algorithm = nullptr;
}

void TriggerTracker::erasePair(size_t i) {
    dropAlgorithm(pairs_[i]);
    index_.erase(pairs_[i].key);
    // Keep creation order (events are delivered in it): shift, then re-index the tail.
    pairs_.erase(pairs_.begin() + static_cast<long>(i));
    // Everything behind the gap moved down by one: after erasing index 2 of 5, the old entries 3
    // and 4 are found at 2 and 3.
    for (size_t k = i; k < pairs_.size(); ++k) index_[pairs_[k].key] = k;
}

bool TriggerTracker::takeCarried(const void* trigger, const void* other) {
    for (size_t i = 0; i < carried_.size(); ++i) {
        auto& c = carried_[i];
        // Matches either way round, since a rebuild can swap which side counts as the trigger. The
        // entry is removed, so it vouches for one overlap only.
        if ((c.trigger == trigger && c.other == other) || (c.trigger == other && c.other == trigger)) {
            carried_.erase(carried_.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

// Fills found with the colliders of p.other that touch the trigger, emptying it first. If Bullet
// offers no algorithm for the two shapes, it stays empty and counts as no overlap.
void TriggerTracker::testPair(Pair& p, std::vector<const void*>& found) {
    found.clear();
    ++tests_;
    btCollisionObject* a = p.trigger->object;
    btCollisionObject* b = p.other->object;
    btCollisionObjectWrapper wa(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
    testing_ = true;
    // Kept in the pair for later tests, so it must be dropped when either shape is replaced.
    if (!p.algorithm) p.algorithm = world_.getDispatcher()->findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (p.algorithm) {
        OverlapCollector result(&wa, &wb, found);
        p.algorithm->processCollision(&wa, &wb, world_.getDispatchInfo(), &result);
    }
    testing_ = false;
}

// Needs the same step number that moved objects are stamped with. If inside was {A, B} and the
// test finds {B, C}, this sends Exit A, Enter C and Stay B.
void TriggerTracker::update(uint32_t step, std::vector<TriggerEvent>& out) {
    tests_ = 0;
    using K = TriggerEvent::Kind;
    for (size_t i = 0; i < pairs_.size();) {
        Pair& p = pairs_[i];
        const void* trig = colliderOf(p.trigger->object, -1);
        if (!p.candidate) {
            for (const void* c : p.inside) out.push_back({K::Exit, trig, c});
            // The next pair slides into place i, and p no longer refers to this one, so the loop
            // continues without advancing.
            erasePair(i);
            continue;
        }
        size_t entered = 0;
        // If neither side moved and the pair is not fresh, the last result still holds and the
        // pair goes straight to its Stays.
        if (p.fresh || p.trigger->movedStep == step || p.other->movedStep == step) {
            p.fresh = false;
            testPair(p, scratch_);
            for (const void* c : p.inside)
                if (std::find(scratch_.begin(), scratch_.end(), c) == scratch_.end()) out.push_back({K::Exit, trig, c});
            std::vector<const void*>& now = now_;
            now.clear();
            // Already-inside first so that the stays below skip exactly the newcomers.
            for (const void* c : scratch_)
                if (std::find(p.inside.begin(), p.inside.end(), c) != p.inside.end()) now.push_back(c);
            for (const void* c : scratch_) {
                if (std::find(p.inside.begin(), p.inside.end(), c) != p.inside.end()) continue;
                now.push_back(c);
                // Taken into the inside list without an Enter; using up the carried entry also
                // prevents the Exit at the end.
                if (takeCarried(trig, c)) continue;  // it was inside before its rebuild
                out.push_back({K::Enter, trig, c});
                ++entered;
            }
            p.inside.assign(now.begin(), now.end());
        }
        for (size_t k = 0; k + entered < p.inside.size(); ++k) out.push_back({K::Stay, trig, p.inside[k]});
        ++i;
    }
    // Overlaps kept aside for a rebuild and not found again: they ended.
    for (auto& c : carried_) out.push_back({K::Exit, c.trigger, c.other});
    // Carried overlaps last for one update only, so a re-add has to happen before it.
    carried_.clear();
}

// Removes the collider from the inside lists, whichever side it is on, and passes each overlap to
// taken as (trigger, other).
template <class Taken>
void TriggerTracker::takeOverlaps(const void* collider, Taken&& taken) {
    for (auto& p : pairs_) {
        const void* trig = colliderOf(p.trigger->object, -1);
        if (trig == collider) {
            for (const void* c : p.inside) taken(trig, c);
            p.inside.clear();
            // The emptied list says nothing about what is inside now, so the next update must test
            // again even if nothing moved.
            p.fresh = true;
            continue;
        }
        auto it = std::find(p.inside.begin(), p.inside.end(), collider);
        if (it != p.inside.end()) {
            taken(trig, collider);
            p.inside.erase(it);
        }
    }
}

// Sends the Exits at once instead of waiting for update(), and clears carried_ too, so that no
// later event names this collider.
void TriggerTracker::forgetCollider(const void* collider, std::vector<TriggerEvent>& out) {
    auto exit = [&out](const void* trigger, const void* other) {
        out.push_back({TriggerEvent::Kind::Exit, trigger, other});
    };
    takeOverlaps(collider, exit);
    std::erase_if(carried_, [&](const Carried& c) {
        bool mine = c.trigger == collider || c.other == collider;
        if (mine) exit(c.trigger, c.other);
        return mine;
    });
}

// The counterpart for a collider that will come back: no events now. The next update either finds
// the overlap again or sends its Exit.
void TriggerTracker::carryCollider(const void* collider) {
    takeOverlaps(collider, [this](const void* trigger, const void* other) { carried_.push_back({trigger, other}); });
}

void TriggerTracker::shapeChanged(const PhysicsObject& o) {
    for (auto& p : pairs_)
        if (p.trigger == &o || p.other == &o) {
            // The algorithm may hold data built for the old shape. Fresh then forces a test,
            // because a new shape can change the overlap without any movement.
            dropAlgorithm(p);
            p.fresh = true;
        }
}

// Unlike the broadphase callbacks, this erases the object's pairs straight away, so none keeps a
// pointer to it. The overlaps move to carried_ first, while the trigger's collider can still be
// looked up through the pair.
void TriggerTracker::objectRemoved(const PhysicsObject& o) {
    for (size_t i = 0; i < pairs_.size();) {
        Pair& p = pairs_[i];
        if (p.trigger != &o && p.other != &o) {
            ++i;
            continue;
        }
        const void* trig = colliderOf(p.trigger->object, -1);
        for (const void* c : p.inside) carried_.push_back({trig, c});
        erasePair(i);
    }
}

}  // namespace tv

// physics/TriggerTracker.h — trigger overlaps on top of Bullet's broadphase. The broadphase
// hands us every pair whose boxes touch and that involves a trigger; each step we run an
// exact contact test only for pairs where one side moved or woke, or that are new. A body
// sleeping inside a trigger therefore costs nothing (Bullet's exact test of a box deep in a
// volume falls back to its slow penetration solver). Produces enter / stay / exit events
// naming colliders (the user pointers of Bullet shapes); delivering them is the caller's.
//
// Does not filter pairs (the world's broadphase filter does). Trigger pairs never reach
// Bullet's narrowphase in the step; each pair keeps its own contact algorithm instead, so a
// test reuses what the last one learnt.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCallback.h>

class btCollisionWorld;
class btCollisionAlgorithm;

namespace tv {

struct PhysicsObject;

struct TriggerEvent {
    enum class Kind : uint8_t { Enter, Stay, Exit };
    Kind kind;
    const void* trigger;  // the trigger's collider
    const void* other;    // the collider touching it (possibly a trigger too)
};

class TriggerTracker : public btOverlappingPairCallback {
public:
    // `testing` is raised around each exact test: the world's dispatcher keeps trigger pairs
    // out of the narrowphase except then (compound tests ask it child by child).
    TriggerTracker(btCollisionWorld& world, bool& testing) : world_(world), testing_(testing) {}
    ~TriggerTracker() override;
    TriggerTracker(const TriggerTracker&) = delete;
    TriggerTracker& operator=(const TriggerTracker&) = delete;

    // Broadphase notifications (Bullet calls these while it updates its pair cache).
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override;
    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher*) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher*) override;

    // After a world step: tests the pairs that need it and appends, pair by pair in a
    // deterministic order, exits, enters and then stays (every step while inside, from the
    // step after the enter).
    void update(uint32_t step, std::vector<TriggerEvent>& out);

    // A collider leaves the world (disabled, removed, deactivated, destroyed): exits for
    // every overlap it is part of, now. Call before its Bullet object or shape goes.
    void forgetCollider(const void* collider, std::vector<TriggerEvent>& out);
    // A collider moves to another Bullet object (a body came or went above it): its overlaps
    // are kept aside like objectRemoved's, matched again by the next update.
    void carryCollider(const void* collider);
    // An object's shape was replaced: cached contact algorithms of its pairs go.
    void shapeChanged(const PhysicsObject& object);
    // An object is about to leave the world for a rebuild (new shape, another body): its
    // overlaps are kept aside and the next update finds them again without exit and enter.
    void objectRemoved(const PhysicsObject& object);

    size_t pairCount() const { return pairs_.size(); }
    size_t testsLastUpdate() const { return tests_; }  // exact tests run by the last update

private:
    struct Pair {
        PhysicsObject* trigger;
        PhysicsObject* other;
        uint64_t key;
        bool candidate = true;  // the broadphase still reports it
        bool fresh = true;      // never tested
        std::vector<const void*> inside;  // colliders of `other` touching the trigger
        btCollisionAlgorithm* algorithm = nullptr;  // Bullet's contact test for the two shapes
    };
    struct Carried {
        const void* trigger;
        const void* other;
    };

    static uint64_t keyOf(const PhysicsObject& a, const PhysicsObject& b);
    void testPair(Pair& p, std::vector<const void*>& found);
    void dropAlgorithm(Pair& p);
    void erasePair(size_t index);
    bool takeCarried(const void* trigger, const void* other);
    // Takes every overlap `collider` is part of out of the pairs, handing each to `taken`.
    template <class Taken>
    void takeOverlaps(const void* collider, Taken&& taken);

    btCollisionWorld& world_;
    bool& testing_;
    std::vector<Pair> pairs_;  // creation order: events come out in the same order every run
    std::unordered_map<uint64_t, size_t> index_;
    std::vector<Carried> carried_;
    std::vector<const void*> scratch_, now_;
    size_t tests_ = 0;
};

}  // namespace tv

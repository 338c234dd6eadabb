/*
 * Walks the dispatcher's contact manifolds and adds up, per breakable object, the impulses the
 * solver applied. The result is one entry per object however many manifolds it appears in.
 */
#include "platform/physics/ContactImpulses.h"

#include "platform/physics/PhysicsObject.h"

namespace tv {

void collectBreakableHits(btDispatcher& d, std::vector<ImpulseHit>& out) {
    out.clear();
    // Merges into the object's existing entry, so impulses from several neighbours count together.
    auto add = [&out](PhysicsObject* o, const btVector3& impulse, float total) {
        for (auto& h : out)
            if (h.object == o) {
                h.impulse += impulse;
                h.total += total;
                return;
            }
        out.push_back({o, impulse, total});
    };
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        // Bullet can keep a manifold for a pair that is near but has no contact points.
        if (n == 0) continue;
        auto* a = physicsObjectOf(m->getBody0());
        auto* b = physicsObjectOf(m->getBody1());
        if (!a || !b || !((a->flags | b->flags) & PhysicsObject::kBreakable)) continue;
        float total = 0;
        btVector3 onA(0, 0, 0);  // the normal points from B toward A
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            total += pt.getAppliedImpulse();
            onA += pt.m_normalWorldOnB * pt.getAppliedImpulse();
        }
        // Both sides may be breakable; each then gets the full total, with opposite vectors.
        if (a->has(PhysicsObject::kBreakable)) add(a, onA, total);
        if (b->has(PhysicsObject::kBreakable)) add(b, -onA, total);
    }
}

}  // namespace tv

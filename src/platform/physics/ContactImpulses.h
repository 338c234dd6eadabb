// physics/ContactImpulses.h — the contact impulses the last step put on breakable objects (wall
// chunks still fixed), read from Bullet's contact manifolds: the sum of what the solver
// applied and the summed impulse vector acting on each. Reads only; freeing is the caller's.
#pragma once
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace tv {

struct PhysicsObject;

struct ImpulseHit {
    PhysicsObject* object;
    btVector3 impulse;  // N·s on the object, world
    float total;        // N·s, sum of the contacts' impulses
};

void collectBreakableHits(btDispatcher& dispatcher, std::vector<ImpulseHit>& out);

}  // namespace tv

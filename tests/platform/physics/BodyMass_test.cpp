// How a body made of several colliders balances and turns: its centre of mass sits nearer its
// bigger parts, and a mesh part turns like the solid box of its bounds, moved out to where it
// sits and turned as it is turned.
#include "platform/physics/BodyMass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

btTransform at(const btVector3& origin, float yawDeg = 0) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(origin);
    t.setRotation(btQuaternion(btVector3(0, 1, 0), yawDeg * SIMD_PI / 180.0f));
    return t;
}

void expectNear(const btVector3& a, const btVector3& b, const char* what) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-3f * (1 + std::abs(b[k]))) << what << " axis " << k;
}

TEST(BodyMass, TheCentreOfMassSitsNearerTheBiggerPart) {
    btBoxShape small(btVector3(0.5f, 0.5f, 0.5f)), big(btVector3(0.5f, 0.5f, 1.5f));
    const std::vector<tv::BodyPart> parts{{&small, at({0, 0, 0}), 1, true}, {&big, at({4, 2, 0}), 3, true}};
    expectNear(tv::centroidOf(parts), {3, 1.5f, 0}, "a quarter of the way from the big part");
}

TEST(BodyMass, AMeshPartTurnsLikeTheSolidBoxOfItsBoundsMovedAndTurnedAsItSits) {
    btBoxShape box(btVector3(0.5f, 1, 1.5f));
    btVector3 solid;
    box.calculateLocalInertia(6, solid);
    // The same box as a mesh would be (not convex): the box rule on its bounds.
    const auto alone = tv::massProperties({{&box, at({0, 0, 0}), 6, false}}, 6, {0, 0, 0});
    expectNear(alone.inertia, solid, "mesh part at the centre");

    // Two halves of the mass, 2 m either side along x: each adds m d² about y and z, not x.
    const auto apart = tv::massProperties({{&box, at({-2, 0, 0}), 6, false}, {&box, at({2, 0, 0}), 6, false}}, 12, {0, 0, 0});
    expectNear(apart.inertia, btVector3(2 * solid.x(), 2 * solid.y() + 12 * 4, 2 * solid.z() + 12 * 4), "parts apart");

    // Turned a quarter about y, the part's x and z swap.
    const auto turned = tv::massProperties({{&box, at({0, 0, 0}, 90), 6, false}}, 6, {0, 0, 0});
    expectNear(turned.inertia, btVector3(solid.z(), solid.y(), solid.x()), "turned part");
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/RegisterPlatform.h"
#include "support/HeadlessScene.h"

namespace {

void expectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct EulerCase {
    glm::vec3 in;
    glm::vec3 out;  // as reported: each in [0, 360)
};
struct EulerRoundTrip : ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, ReportsTheSameOrientationInZeroTo360) {
    auto [in, out] = GetParam();
    glm::vec3 e = tv::eulerFromQuat(tv::quatFromEuler(in));
    expectNear(e, out);
    // Whatever the numbers, they must build the same orientation back.
    glm::quat a = tv::quatFromEuler(in), b = tv::quatFromEuler(e);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1. The
    // absolute value accepts both.
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f);
}

// Negative angles come back with 360 added: -28.15 becomes 331.85. A pitch beyond 90 comes back as
// its mirror with the other two turned by 180: 170 gives 180 - 170 = 10, yaw -76.773 + 180 =
// 103.227, roll 180. At pitch 90 yaw and roll turn about the same axis, so only their combination
// is fixed, and the case expects it all in yaw.
INSTANTIATE_TEST_SUITE_P(Cases, EulerRoundTrip,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{30, 45, 60}, {30, 45, 60}},
                                           EulerCase{{-28.15f, 0, 0}, {331.85f, 0, 0}},
                                           EulerCase{{170, -76.77301f, 0}, {10, 103.22699f, 180}},
                                           EulerCase{{0, 350, 0}, {0, 350, 0}}, EulerCase{{10, 0, -5}, {10, 0, 355}},
                                           EulerCase{{90, 30, 0}, {90, 30, 0}}));

TEST(EulerOrder, TurnsAboutZThenXThenY) {
    // Z 90 sends +X to +Y; then X 90 sends +Y to +Z; then Y 90 sends +Z to +X.
    glm::quat q = tv::quatFromEuler({90, 90, 90});
    expectNear(q * glm::vec3(1, 0, 0), {1, 0, 0});
}

TEST(TransformTree, ReparentKeepsWorldPoseOrLocalValues) {
    tvtest::HeadlessScene s{tv::registerPlatformTypes};
    auto& a = s.scene().createObject("A");
    a.transform().setLocalPosition({10, 0, 0});
    a.transform().setLocalEulerAngles({0, 90, 0});
    a.transform().setLocalScale({2, 2, 2});
    auto& b = s.scene().createObject("B");
    b.transform().setLocalPosition({10, 0, 4});

    b.setParent(&a, true);
    expectNear(b.transform().position(), {10, 0, 4});
    expectNear(b.transform().localPosition(), {-2, 0, 0});  // +Z of world is -X... scaled by 1/2
    // B keeps its world size of 1 under a parent scaled by 2, so its local scale has to become one
    // half.
    expectNear(b.transform().lossyScale(), {1, 1, 1});

    auto& c = s.scene().createObject("C");
    c.transform().setLocalPosition({0, 0, 1});
    c.setParent(&a, false);
    expectNear(c.transform().localPosition(), {0, 0, 1});
    // With false the local values stay and the world pose follows from A: (0, 0, 1) scaled by 2 is
    // (0, 0, 2), the 90 degree yaw turns that to (2, 0, 0), and A's position adds 10 to give 12.
    expectNear(c.transform().position(), {12, 0, 0});
    // B was attached first and holds index 0, so C is appended after it.
    EXPECT_EQ(a.child(1), &c);
    EXPECT_EQ(s.scene().find("A/C"), &c);
}

TEST(TransformTree, MovingAParentMovesTheSubtreeAndBumpsVersions) {
    tvtest::HeadlessScene s{tv::registerPlatformTypes};
    auto& a = s.scene().createObject("A");
    auto& b = s.scene().createObject("B", &a);
    b.transform().setLocalPosition({0, 1, 0});
    unsigned v = b.transform().version();
    a.transform().setPosition({5, 0, 0});
    // Only A was touched, yet B's version must differ, since code that caches by version would
    // otherwise keep a stale world pose for B.
    EXPECT_NE(b.transform().version(), v);
    expectNear(b.transform().position(), {5, 1, 0});
}

// A chain A/B/C/D plus a leaf E under C. Whichever node was read last and whichever ancestor
// changes, once or several times before anyone reads again, the reader sees a new version and
// the world pose composed from the current local values.
struct DirtyCase {
    int reader;                // node whose version was read (and nothing else)
    std::vector<int> changes;  // nodes turned, in order, with no read between
};
struct DirtyMarks : ::testing::TestWithParam<DirtyCase> {};

TEST_P(DirtyMarks, EveryChangeReachesAReaderBelowIt) {
    tvtest::HeadlessScene s{tv::registerPlatformTypes};
    std::vector<tv::SceneObject*> n;
    n.push_back(&s.scene().createObject("A"));
    for (const char* name : {"B", "C", "D"}) n.push_back(&s.scene().createObject(name, n.back()));
    n.push_back(&s.scene().createObject("E", n[2]));
    for (size_t i = 0; i < n.size(); ++i) n[i]->transform().setLocalPosition({0, 0, 1.0f + static_cast<float>(i)});

    const auto& [reader, changes] = GetParam();
    const tv::Transform& r = n[static_cast<size_t>(reader)]->transform();
    unsigned before = r.version();
    for (int c : changes) n[static_cast<size_t>(c)]->transform().rotate({0, 30, 0});
    EXPECT_NE(r.version(), before);

    // The same pose from the local values alone.
    glm::mat4 expected(1.0f);
    std::vector<tv::SceneObject*> chain;
    for (tv::SceneObject* o = n[static_cast<size_t>(reader)]; o; o = o->parent()) chain.insert(chain.begin(), o);
    for (tv::SceneObject* o : chain)
        expected = expected * glm::translate(glm::mat4(1.0f), o->transform().localPosition()) *
                   glm::mat4_cast(o->transform().localRotation());
    expectNear(r.position(), glm::vec3(expected[3]), 1e-4f);
    expectNear(r.forward(), glm::normalize(glm::vec3(expected[2])), 1e-4f);

    // And the next change after this read still arrives.
    before = r.version();
    n[0]->transform().translate({1, 0, 0});
    EXPECT_NE(r.version(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DirtyMarks,
                         ::testing::Values(DirtyCase{3, {0}}, DirtyCase{3, {0, 0, 1}}, DirtyCase{3, {3, 0}},
                                           DirtyCase{3, {1, 0, 2}}, DirtyCase{4, {2, 0}}, DirtyCase{4, {3, 1}},
                                           DirtyCase{1, {0, 1, 0}}, DirtyCase{0, {0, 0}}));

// Replays end in the same state byte for byte, on any build: the world matrix must be the
// very bits glm's scalar products give, whatever route the engine takes to compute it. The
// mirrored scale makes signed zeros, which a careless wide product lets into the w lanes.
TEST(TransformTree, WorldMatricesAreTheBitsOfTheScalarProducts) {
    tvtest::HeadlessScene s{tv::registerPlatformTypes};
    struct Pose {
        glm::vec3 position, euler, scale;
    };
    const Pose poses[] = {{{3.5f, -2, 0.25f}, {10, 200, -35}, {1, 1, 1}},
                          {{-1, 0.5f, -7}, {0, 0, 0}, {-1, -1, -1}},
                          {{0.1f, 0.2f, 0.3f}, {-80, 33.3f, 181}, {2, 0.5f, -3}},
                          {{-4, -4, -4}, {45, 45, 45}, {1, 1, 1}}};
    std::vector<tv::SceneObject*> chain;
    for (const Pose& p : poses) {
        chain.push_back(&s.scene().createObject("N", chain.empty() ? nullptr : chain.back()));
        chain.back()->transform().setLocalPosition(p.position);
        chain.back()->transform().setLocalEulerAngles(p.euler);
        chain.back()->transform().setLocalScale(p.scale);
    }
    glm::mat4 parent(1.0f);
    for (size_t i = 0; i < chain.size(); ++i) {
        const tv::Transform& t = chain[i]->transform();
        glm::mat3 basis = glm::mat3_cast(t.localRotation());
        for (int c = 0; c < 3; ++c) basis[c] *= t.localScale()[c];
        glm::vec3 origin = t.localPosition();
        if (i > 0) {
            glm::mat3 pBasis(parent);
            origin = pBasis * origin + glm::vec3(parent[3]);
            basis = pBasis * basis;
        }
        const glm::mat4 want(glm::vec4(basis[0], 0), glm::vec4(basis[1], 0), glm::vec4(basis[2], 0), glm::vec4(origin, 1));
        EXPECT_EQ(std::memcmp(&t.localToWorld(), &want, sizeof want), 0) << "node " << i;
        parent = want;
    }
}

TEST(TransformTree, LookAtTurnsForwardOntoTheTarget) {
    tvtest::HeadlessScene s{tv::registerPlatformTypes};
    auto& a = s.scene().createObject("A");
    a.transform().setPosition({1, 2, 3});
    a.transform().lookAt({1, 2, 10}, {0, 1, 0});
    expectNear(a.transform().forward(), {0, 0, 1});
    a.transform().lookAt({4, 2, 3}, a.transform().up());
    expectNear(a.transform().forward(), {1, 0, 0});
    expectNear(a.transform().up(), {0, 1, 0});
    // Straight up along the up reference still gives a valid frame.
    a.transform().lookAt({1, 9, 3}, {0, 1, 0});
    // The target is 7 units straight above, so the view direction is parallel to the up reference
    // and their cross product is zero. lookAt needs another side axis here, or the result would
    // not be a usable rotation.
    expectNear(a.transform().forward(), {0, 1, 0});
}

TEST(SceneObjects, ActiveInHierarchyFollowsParentsAndTagsCompareExactly) {
    tvtest::HeadlessScene s{tv::registerPlatformTypes};
    auto& a = s.scene().createObject("A");
    auto& b = s.scene().createObject("B", &a);
    b.setTag("Player");
    a.setActive(false);
    // Switching the parent off leaves the child's own flag alone. That is why switching A back on
    // is enough to make B findable again.
    EXPECT_TRUE(b.activeSelf());
    EXPECT_FALSE(b.activeInHierarchy());
    EXPECT_EQ(s.scene().findWithTag("Player"), nullptr) << "inactive objects are not found by tag";
    a.setActive(true);
    EXPECT_EQ(s.scene().findWithTag("Player"), &b);
    EXPECT_EQ(s.scene().findWithTag("player"), nullptr);
    EXPECT_FALSE(b.compareTag("Player "));
}

}  // namespace

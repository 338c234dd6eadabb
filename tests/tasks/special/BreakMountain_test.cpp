/*
 * Drives a drill tool against the rocks of a fixture scene and checks when they break. The tests
 * move the tool or a rock, let time run, and read the result from the scene: the broken form,
 * colliders, renderers, progress bar and stored level. A touch starts a wait of five seconds, and
 * the rock breaks if the tool is in contact when that wait ends. The number of broken rocks is a
 * static count, which outlives a scene and so has to be zeroed when the component starts.
 */
#include "tasks/special/BreakMountain.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/KeyframeAnimation.h"
#include "SpecialFixture.h"

namespace {

constexpr const char* kFixture = "tests/fixtures/special/drill.json";
const glm::vec3 kAway{20, 1, 0};
const glm::vec3 kRock1{0, 1, 0};

bool brokenBox(sptest::World& w, const std::string& rock) {
    tvtest::HeadlessScene& s = *w;
    // All parts of the change must have happened, so a rock that shows its broken form but still
    // has its box or a visible whole mesh counts as unbroken.
    return w.active(rock + "/Broken") && !s.object(rock).getComponent<tv::BoxCollider>() &&
           !s.get<tv::MeshRenderer>(rock + "/Whole1").enabled() && !s.get<tv::MeshRenderer>(rock + "/Whole2").enabled();
}

// A contact plan: seconds on the rock, then seconds away, alternating.
struct ContactCase {
    const char* name;
    std::vector<double> onOff;
    bool broken;
};

class DrillContact : public ::testing::TestWithParam<ContactCase> {};

TEST_P(DrillContact, BreaksOnlyAfterFiveSecondsOfContact) {
    const ContactCase c = GetParam();
    sptest::World w(kFixture, 8);
    for (size_t i = 0; i < c.onOff.size(); ++i) {
        // Even entries put the tool on the rock and odd ones take it away. For 4.9, 1.0, 4.9 the
        // first wait ends at 5.0 with the tool away; the second touch starts at 5.9 and would need
        // to last until 10.9, but ends at 10.8. With 5.1 it lasts until 11.0 and the rock breaks.
        w.place("Tool", i % 2 == 0 ? kRock1 : kAway);
        w.run(c.onOff[i]);
    }
    w.place("Tool", kAway);
    w.run(0.6);  // the broken form shows at once; the bar follows 0.5 s later
    EXPECT_EQ(brokenBox(w, "Rocks/Rock1"), c.broken) << c.name;
    EXPECT_EQ(BreakMountain::count, c.broken ? 1 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Plans, DrillContact,
    ::testing::Values(ContactCase{"4.9 s then away", {4.9}, false}, ContactCase{"5.1 s", {5.1}, true},
                      ContactCase{"4.9 s, away, 4.9 s again", {4.9, 1.0, 4.9}, false},
                      ContactCase{"4.9 s, away, 5.1 s again", {4.9, 1.0, 5.1}, true},
                      // The first touch's wait wakes during the second contact and breaks then.
                      ContactCase{"3 s, away 1 s, back 1.2 s", {3.0, 1.0, 1.2}, true}));

TEST(BreakMountain, ShowsTheDrillingOnlyWhileInContact) {
    sptest::World w(kFixture, 8);
    w.place("Tool", kRock1);
    w.run(1.0);
    EXPECT_TRUE(w.active("Tool/Particle"));
    EXPECT_TRUE(w->get<tv::KeyframeAnimation>("Rocks/Rock1").isPlaying());
    w.place("Tool", kAway);
    w.run(0.2);
    EXPECT_FALSE(w.active("Tool/Particle"));
    EXPECT_FALSE(w->get<tv::KeyframeAnimation>("Rocks/Rock1").isPlaying());
    EXPECT_FALSE(w->get<BreakMountain>("Tool").allow);
}

TEST(BreakMountain, ASecondRockWaitsForTheFirstRoutine) {
    sptest::World w(kFixture, 8);
    BreakMountain& drill = w->get<BreakMountain>("Tool");
    w.place("Tool", kRock1);
    w.run(1.0);
    // Rock 2 is brought to touch the tool as well; its shake moves along with it.
    const glm::vec3 shift = glm::vec3(0.6f, 1, 0) - w->object("Rocks/Rock2").transform().position();
    w.place("Rocks/Rock2", {0.6f, 1, 0});
    // The keys hold positions of their own, so without the shift the shake would carry the rock
    // back to its old place and out of contact.
    for (tv::Keyframe& k : w->get<tv::KeyframeAnimation>("Rocks/Rock2").keys) k.position += shift;
    // This brings the time to 4.8 s after the first touch. The second rock has been touching as
    // well, but the drill still belongs to the first.
    w.run(3.8);
    EXPECT_EQ(drill.fakeobj.get(), &w->object("Rocks/Rock1"));
    EXPECT_FALSE(w.active("Rocks/Rock2/Broken"));
    w.run(0.4);  // 5 s after the first touch
    EXPECT_TRUE(brokenBox(w, "Rocks/Rock1"));
    EXPECT_FALSE(w.active("Rocks/Rock2/Broken"));
    // The first rock's collider went, so the second is drilled on its own 5 s from here.
    EXPECT_TRUE(drill.allow);
    EXPECT_EQ(drill.fakeobj.get(), &w->object("Rocks/Rock2"));
    // Now 10.0 s have passed since the first touch. The second rock's five seconds began only
    // after the first broke, so it is still whole here and gone at 10.4 s.
    w.run(4.8);
    EXPECT_FALSE(w.active("Rocks/Rock2/Broken"));
    w.run(0.4);
    EXPECT_TRUE(brokenBox(w, "Rocks/Rock2"));
}

TEST(BreakMountain, BarByThirdsAndCompletionAtTheThird) {
    sptest::World w(kFixture, 8);
    const std::vector<std::pair<std::string, glm::vec3>> rocks{
        {"Rocks/Rock1", {0, 1, 0}}, {"Rocks/Rock2", {4, 1, 0}}, {"Rocks/Rock3", {8.5f, 1, 0}}};
    for (size_t i = 0; i < rocks.size(); ++i) {
        w.place("Tool", rocks[i].second);
        w.run(5.1);
        w.place("Tool", kAway);
        w.run(0.45);
        // The bar still shows the rocks broken before this one. For the second rock it reads 0.333
        // here, 0.5 halfway through its slide and 0.667 at the end.
        EXPECT_NEAR(w.bar(), static_cast<float>(i) / 3.0f, 1e-4f) << "no bar before 0.5 s, rock " << i;
        EXPECT_EQ(w.completed(), false) << i;
        w.run(0.55);  // the bar slides over 1 s, linearly
        EXPECT_NEAR(w.bar(), (static_cast<float>(i) + 0.5f) / 3.0f, 0.04f) << i;
        w.run(0.65);
        EXPECT_NEAR(w.bar(), static_cast<float>(i + 1) / 3.0f, 1e-4f) << i;
    }
    EXPECT_TRUE(w.completed());
    EXPECT_EQ(w->prefs().getInt("Level8"), 1);
}

TEST(BreakMountain, AMeshRockLosesItsMeshColliderAndRenderer) {
    sptest::World w(kFixture, 8);
    w.place("Tool", {8.5f, 1, 0});  // on its face: a triangle mesh is hollow
    w.run(5.1);
    EXPECT_TRUE(w.active("Rocks/Rock3/Broken"));
    // This rock carries a mesh collider and a renderer on the rock object itself, so the box and
    // the two Whole children that brokenBox looks at do not apply.
    EXPECT_EQ(w->object("Rocks/Rock3").getComponent<tv::MeshCollider>(), nullptr);
    EXPECT_FALSE(w->get<tv::MeshRenderer>("Rocks/Rock3").enabled());
}

TEST(BreakMountain, CountStartsAtZeroWithTheComponent) {
    // The hook sets the count to 7 as if left over from an earlier scene; only a reset by the
    // component itself can bring it back to zero.
    sptest::World w(kFixture, 8, [] { BreakMountain::count = 7; });
    EXPECT_EQ(BreakMountain::count, 0);
}

}  // namespace

/*
 * Moves the forks between the dock, a far-off parking spot and the warehouse zones, and checks the
 * whole path of a pallet: dock, forks, slot. The helpers place the forks so that either the pick
 * trigger or the carried load meets its target, then run long enough for the slide that follows.
 * State shared through the component's static saveobj and count is checked along with parents,
 * colliders, markers and the bar.
 */
#include "tasks/special/forklifterpick.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/MarkerLayer.h"
#include "platform/ui/ScreenMarker.h"
#include "SpecialFixture.h"

namespace {

constexpr const char* kFixture = "tests/fixtures/special/forklift.json";
const glm::vec3 kAway{0, 1, -20};

std::string zone(int n) { return "Warehouse/Zone" + std::to_string(n); }

// The pallets as they stand on the dock; a picked one lives under the forks, then the slots.
struct Pallets {
    // Indexed 1 to 3 like the object names, leaving slot 0 null. The pointers are taken before any
    // pick, because a pallet's Dock path no longer finds it once it has a new parent.
    tv::SceneObject* p[4] = {};
    explicit Pallets(sptest::World& w) {
        for (int n = 1; n <= 3; ++n) p[n] = &w->object("Dock/Pallet" + std::to_string(n));
    }
    tv::SceneObject& operator[](int n) const { return *p[n]; }
};

// The pick trigger sits 1 m ahead of the forks' origin.
void forksTo(sptest::World& w, const glm::vec3& pickPoint) { w.place("Forks", pickPoint - glm::vec3(0, 0, 1)); }

void pickUp(sptest::World& w, tv::SceneObject& load) {
    forksTo(w, load.transform().position());
    // The pick trigger is off during the slide, so leaving 0.2 s to spare means it is on again
    // before the next pick.
    w.run(1.2);  // taken over 1 s
    forksTo(w, kAway);
    w.run(0.1);
}

// The carried load (1.5 m above the forks) is brought into the zone.
void deliver(sptest::World& w, int zoneIndex) {
    // Aims the load, not the pick trigger, at the zone, so the 1 m forward offset of forksTo()
    // does not apply here.
    w.place("Forks", w->object(zone(zoneIndex)).transform().position() - glm::vec3(0, 1.5f, 0));
    w.run(0.1);
    forksTo(w, kAway);
    w.run(1.2);
}

bool markerShown(tv::SceneObject& o) { return o.getComponent<tv::ScreenMarker>()->shown; }

TEST(forklifterpick, APickTakesTheLoadOntoTheForks) {
    sptest::World w(kFixture, 12);
    Pallets pallets(w);
    tv::SceneObject& load = pallets[1];
    forksTo(w, load.transform().position());
    w.run(0.1);
    // The parent changes at once, while the local pose reaches the carry pose only after the
    // slide. That is why the pose is compared later.
    EXPECT_EQ(load.parent(), &w->object("Forks"));
    EXPECT_FALSE(markerShown(load));
    EXPECT_FALSE(w->get<tv::BoxCollider>("Forks/Pick").enabled()) << "off while the load slides on";
    w.run(1.0);
    EXPECT_TRUE(w->get<tv::BoxCollider>("Forks/Pick").enabled());
    EXPECT_LT(glm::distance(load.transform().localPosition(), w->object("Forks/Carry").transform().localPosition()), 1e-3f);
    EXPECT_EQ(forklifterpick::saveobj.get(), &load);
}

TEST(forklifterpick, AFurtherLoadIsPickedOnceTheTriggerIsBack) {
    sptest::World w(kFixture, 12);
    Pallets pallets(w);
    pickUp(w, pallets[1]);
    // The first pallet is still on the forks here; saveobj must then name the latest pick.
    pickUp(w, pallets[2]);
    EXPECT_EQ(forklifterpick::saveobj.get(), &pallets[2]);
    EXPECT_EQ(pallets[2].parent(), &w->object("Forks"));
}

TEST(forklifterpick, ADropZoneBeforeAnyPickMovesNothing) {
    sptest::World w(kFixture, 12);
    // With nothing picked, the zone must stay enabled, so that it can still take a later delivery.
    deliver(w, 1);
    EXPECT_EQ(forklifterpick::count, 0);
    EXPECT_TRUE(w->get<tv::BoxCollider>(zone(1)).enabled());
    EXPECT_EQ(w.bar(), 0.0f);
}

TEST(forklifterpick, TheThirdDeliveryCompletes) {
    sptest::World w(kFixture, 12);
    Pallets pallets(w);
    tv::Log::clear();
    for (int n = 1; n <= 3; ++n) {
        pickUp(w, pallets[n]);
        deliver(w, n);
        tv::SceneObject& load = pallets[n];
        EXPECT_EQ(load.tag(), "Un") << n;
        EXPECT_EQ(load.parent(), &w->object("Warehouse/Slots")) << n;
        const tv::Transform& slot = w->object("Warehouse/Slots/Slot" + std::to_string(n)).transform();
        EXPECT_LT(glm::distance(load.transform().localPosition(), slot.localPosition()), 1e-3f) << n;
        EXPECT_FALSE(w->get<tv::BoxCollider>(zone(n)).enabled()) << n;
        w.run(1.1);  // the bar slides over 1 s
        EXPECT_NEAR(w.bar(), n / 3.0f, 1e-4f) << n;
        // Each delivery closes its own zone and opens the next. The third has no next zone: it
        // completes the level and puts count back to 0, so these checks hold for the first two
        // only.
        if (n < 3) {
            EXPECT_TRUE(w->get<tv::BoxCollider>(zone(n + 1)).enabled()) << n;
            EXPECT_TRUE(markerShown(w->object(zone(n + 1)))) << n;
            EXPECT_FALSE(w.completed()) << n;
            EXPECT_EQ(forklifterpick::count, n);
        }
    }
    EXPECT_TRUE(w.completed());
    EXPECT_EQ(forklifterpick::count, 0);
    EXPECT_FALSE(w->get<tv::MarkerLayer>("Markers").isDrawing());
    for (const char* line : {"1", "2", "3", "Level Complete Fun"}) EXPECT_GE(tv::Log::count(line), 1u) << line;
}

}  // namespace

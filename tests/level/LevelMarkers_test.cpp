// The markers and work areas of every shipped level as a new player meets them: at the start
// the markers point at the level's first step, one marker per target (a spot to drive to
// gives way to the marker of the thing standing there), and the areas outline where its job
// is done, each around what it names and clear of the ground; a spot to drive to goes once
// the machine stands on it; no marker marks a thing the machine carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/physics/PhysicsSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/ScreenMarker.h"
#include "platform/ui/UiSystem.h"
#include "support/GameplayLevel.h"
#include "support/HeadlessScene.h"

namespace {

struct Area {
    std::string name;                  // under Job/WorkAreas
    std::vector<std::string> encloses;  // job objects inside its outline, under the level root
};

struct StartMarkers {
    int level;
    std::set<std::string> shown;  // paths under the level root
    std::vector<Area> areas;
    bool targetIsASpot = true;    // the Target is a spot to drive to, gone once reached (not the dirt)
};

void PrintTo(const StartMarkers& c, std::ostream* os) { *os << "level " << c.level; }

std::set<std::string> shownMarkers(ewtest::GameplayLevel& g) {
    const std::string root = "Levels/" + ewtest::levelName(g.level) + "/";
    std::set<std::string> out;
    for (auto* m : g.s.scene().findObjectsOfType<tv::ScreenMarker>())
        if (m->placement().visible) {
            std::string path = m->object().path();
            out.insert(path.starts_with(root) ? path.substr(root.size()) : path);
        }
    return out;
}

class LevelMarkers : public ::testing::TestWithParam<StartMarkers> {};

TEST_P(LevelMarkers, PointAtTheFirstStepAndTheReachedSpotGoes) {
    ewtest::GameplayLevel g(GetParam().level);
    tv::UiSystem::install(g.s.rt());
    g.s.runSeconds(8);  // the markers come on 4 s in; the briefing card over them goes at 7 s
    EXPECT_EQ(shownMarkers(g), GetParam().shown);

    tv::SceneObject& machine = g.s.object("Machine");
    for (auto* m : g.s.scene().findObjectsOfType<tv::ScreenMarker>()) {
        if (!m->placement().visible) continue;
        const tv::SceneObject* marked = &m->object();
        if (!marked->getComponent<tv::MeshRenderer>() && marked->parent()) marked = marked->parent();
        EXPECT_FALSE(marked->isDescendantOf(&machine)) << m->object().path() << " rides on the machine";
    }

    const std::string root = "Levels/" + ewtest::levelName(g.level) + "/";
    std::set<std::string> areas;
    if (g.s.scene().find(root + "Job/WorkAreas"))
        for (auto& a : g.s.object(root + "Job/WorkAreas").children()) areas.insert(a->name());
    std::set<std::string> expected;
    for (const Area& a : GetParam().areas) expected.insert(a.name);
    EXPECT_EQ(areas, expected);
    auto* physics = g.s.rt().get<tv::PhysicsSystem>();
    ASSERT_NE(physics, nullptr);
    for (const Area& a : GetParam().areas) {
        tv::SceneObject& area = g.s.object(root + "Job/WorkAreas/" + a.name);
        EXPECT_TRUE(area.activeInHierarchy()) << a.name;
        std::vector<tv::MeshRenderer*> parts;
        area.getComponentsInChildren(parts);
        ASSERT_EQ(parts.size(), 5u) << a.name << ": four edges and a sign";
        for (auto* r : parts) {
            EXPECT_TRUE(r->enabled()) << r->object().path();
            EXPECT_EQ(r->minQuality, 0) << r->object().path() << " must show at every quality";
            // The edge's underside floats clear of whatever ground lies under it.
            const glm::vec3 c = r->transform().position();
            const float under = c.y - 0.5f * r->transform().lossyScale().y;
            tv::RaycastHit hit;
            ASSERT_TRUE(physics->raycast(c + glm::vec3(0, 3, 0), {0, -1, 0}, hit, 10)) << r->object().path();
            EXPECT_GT(under - hit.point.y, 0.02f) << r->object().path() << " would flicker into the ground";
        }
        // The outline holds what it names (on the ground, x and z).
        const glm::vec3 n = g.s.object(area.path() + "/EdgeN").transform().position();
        const glm::vec3 sth = g.s.object(area.path() + "/EdgeS").transform().position();
        const glm::vec3 e = g.s.object(area.path() + "/EdgeE").transform().position();
        const glm::vec3 w = g.s.object(area.path() + "/EdgeW").transform().position();
        for (const std::string& inside : a.encloses) {
            const glm::vec3 p = g.s.object(root + inside).transform().position();
            EXPECT_TRUE(p.x > w.x && p.x < e.x && p.z > sth.z && p.z < n.z) << a.name << " misses " << inside;
        }
    }

    // Standing at the level's Target: a spot to drive to has done its work, while the dirt
    // to dig stays marked until it is dug.
    tv::SceneObject& target = g.s.object("Levels/" + ewtest::levelName(g.level) + "/Target");
    const glm::vec3 at = target.transform().position();
    machine.transform().setPosition({at.x + 1, machine.transform().position().y, at.z + 1});
    g.s.runSeconds(0.2f);
    EXPECT_NE(target.getComponent<tv::ScreenMarker>()->placement().visible, GetParam().targetIsASpot);
}

const StartMarkers kLevels[] = {
    {1, {"Target"},
     {{"Dig", {"Job/DigSpots/Spot1", "Job/DigSpots/Spot2", "Job/DigSpots/Spot3"}}, {"Dump", {"Job/DumpSite"}}},
     false},
    {2, {"Job/Trees/Tree1/Marker"}, {{"Cut", {"Job/Trees/Tree1", "Job/Trees/Tree2", "Job/Trees/Tree3"}}}},
    {3, {"Job/Rack/Pipe1/Marker"},
     {{"PickUp", {"Job/Rack/Pipe1", "Job/Rack/Pipe6"}}, {"PutDown", {"Job/Truck/Bed"}}}},
    {4, {"Target"},
     {{"Dig", {"Job/Trench/Spot1", "Job/Trench/Spot2", "Job/Trench/Spot3"}}, {"Dump", {"Job/SpoilHeap"}}}},
    {5, {"Target"},
     {{"PickUp", {"Job/Stones/Stone1", "Job/Stones/Stone2", "Job/Stones/Stone3"}}, {"PutDown", {"Job/Truck/Bed"}}}},
    {6, {"Target"}, {{"Break", {"Job/Wall/Brick_0_0", "Job/Wall/Brick_9_10"}}}},
    {7, {"Job/Road/Car1/Marker", "Job/CarPark/Marker"},
     {{"PickUp", {"Job/Road/Car1", "Job/Road/Car2", "Job/Road/Car3"}}, {"PutDown", {"Job/CarPark"}}}},
    {8, {"Target", "Job/Rocks/Rock1", "Job/Rocks/Rock2", "Job/Rocks/Rock3"},
     {{"Break", {"Job/Rocks/Rock1", "Job/Rocks/Rock2", "Job/Rocks/Rock3"}}}},
    {9, {"Job/Cars/Car1/Marker"},
     {{"PickUpW", {"Job/Cars/Car1", "Job/Cars/Car2"}}, {"PickUpE", {"Job/Cars/Car3", "Job/Cars/Car4"}},
      {"PutDown", {"Job/Lift/Platform/Bay1", "Job/Lift/Platform/Bay4"}}}},
    {10, {"Target"}, {{"Break", {"Job/Wall/Brick_0_0", "Job/Wall/Brick_9_12"}}}},
    {11, {"Job/Stones/Rock0"}, {{"Break", {"Job/Stones/Rock0", "Job/Stones/Rock1", "Job/Stones/Rock2"}}}},
    {12, {"Job/Dock/Pallet1", "Job/Dock/Pallet2", "Job/Dock/Pallet3", "Job/Warehouse/Zone1"},
     {{"PickUp", {"Job/Dock/Pallet1", "Job/Dock/Pallet2", "Job/Dock/Pallet3"}},
      {"PutDown", {"Job/Warehouse/Zone1", "Job/Warehouse/Zone2", "Job/Warehouse/Zone3"}}}},
    {13, {"Target"},
     {{"Dig", {"Job/Foundation/Spot1", "Job/Foundation/Spot2", "Job/Foundation/Spot3"}}, {"Dump", {"Job/Skip"}}}},
};

INSTANTIATE_TEST_SUITE_P(Shipped, LevelMarkers, ::testing::ValuesIn(kLevels));

}  // namespace

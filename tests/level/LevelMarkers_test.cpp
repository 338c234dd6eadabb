// The markers of every shipped level as a new player meets them: at the start they point at
// the level's first step, and a spot to drive to goes once the machine stands on it; none
// marks a thing the machine carries or a thing no longer drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/render/MeshRenderer.h"
#include "platform/ui/ScreenMarker.h"
#include "platform/ui/UiSystem.h"
#include "support/GameplayLevel.h"
#include "support/HeadlessScene.h"

namespace {

struct StartMarkers {
    int level;
    std::set<std::string> shown;  // paths under the level root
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
    g.s.runSeconds(5);  // the markers come on 4 s in
    EXPECT_EQ(shownMarkers(g), GetParam().shown);

    tv::SceneObject& machine = g.s.object("Machine");
    for (auto* m : g.s.scene().findObjectsOfType<tv::ScreenMarker>()) {
        if (!m->placement().visible) continue;
        const tv::SceneObject* marked = &m->object();
        if (!marked->getComponent<tv::MeshRenderer>() && marked->parent()) marked = marked->parent();
        EXPECT_FALSE(marked->isDescendantOf(&machine)) << m->object().path() << " rides on the machine";
    }

    // Standing at the level's Target: its marker has done its work.
    tv::SceneObject& target = g.s.object("Levels/" + ewtest::levelName(g.level) + "/Target");
    const glm::vec3 at = target.transform().position();
    machine.transform().setPosition({at.x + 1, machine.transform().position().y, at.z + 1});
    g.s.runSeconds(0.2f);
    EXPECT_FALSE(target.getComponent<tv::ScreenMarker>()->placement().visible);
}

const StartMarkers kLevels[] = {
    {1, {"Target"}},
    {2, {"Target", "Job/Trees/Tree1/Marker"}},
    {3, {"Target", "Job/Rack/Pipe1/Marker"}},
    {4, {"Target"}},
    {5, {"Target"}},
    {6, {"Target"}},
    {7, {"Target", "Job/Road/Car1/Marker", "Job/CarPark/Marker"}},
    {8, {"Target", "Job/Rocks/Rock1", "Job/Rocks/Rock2", "Job/Rocks/Rock3"}},
    {9, {"Target", "Job/Cars/Car1/Marker"}},
    {10, {"Target"}},
    {11, {"Target", "Job/Stones/Rock0"}},
    {12, {"Target", "Job/Dock/Pallet1", "Job/Dock/Pallet2", "Job/Dock/Pallet3", "Job/Warehouse/Zone1"}},
    {13, {"Target"}},
};

INSTANTIATE_TEST_SUITE_P(Shipped, LevelMarkers, ::testing::ValuesIn(kLevels));

}  // namespace

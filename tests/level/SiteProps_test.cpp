// The shipped site props at each quality level: what guides or fences the machine (cones,
// barriers, fences) and the large props (cabin, truck, lamp, spoil heaps) are drawn at every
// level, so dropping to low never takes a lane's edge away; only loose dressing (pallets) is
// left out at low quality, so low stays cheap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/MeshRenderer.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderSystem.h"
#include "support/HeadlessScene.h"

namespace {

// A camera at the origin looking along +Z at one of each prop, spread across the view.
const char* kScene = R"({"objects": [
  {"name": "Cam", "camera": {"fieldOfView": 60}},
  {"prefab": "prop_cone", "name": "Cone", "transform": {"position": [-4, -1.5, 14]}},
  {"prefab": "prop_barrier", "name": "Barrier", "transform": {"position": [-2, -1.5, 14]}},
  {"prefab": "prop_pallet", "name": "Pallet", "transform": {"position": [0, -1.5, 14]}},
  {"prefab": "prop_fence", "name": "Fence", "transform": {"position": [3, -1.5, 14]}},
  {"prefab": "prop_cabin", "name": "Cabin", "transform": {"position": [-8, -1.5, 30]}},
  {"prefab": "prop_truck", "name": "Truck", "transform": {"position": [8, -1.5, 30]}},
  {"prefab": "prop_lamp", "name": "Lamp", "transform": {"position": [0, -1.5, 30]}},
  {"prefab": "prop_spoil", "name": "Spoil", "transform": {"position": [4, -1.5, 24]}}
]})";

struct SiteProps : ::testing::Test {
    tvtest::HeadlessScene s;
    tv::RenderSystem* rs = nullptr;

    SiteProps() {
        rs = s.rt().get<tv::RenderSystem>();
        if (!rs) rs = &s.rt().install(tv::RenderSystem::createHeadless(s.rt()));
        s.loadJson(kScene);
        s.frame();
    }
    // How many of the prop's meshes the frame draws, and how many it has.
    std::pair<int, int> drawn(const tv::RenderFrame& f, const std::string& prop) {
        std::vector<tv::MeshRenderer*> parts;
        s.object(prop).getComponentsInChildren(parts);
        int seen = 0;
        for (tv::MeshRenderer* r : parts) {
            glm::vec3 at(r->transform().localToWorld()[3]);
            bool found = false;
            for (const auto* list : {&f.opaque, &f.transparent})
                for (const auto& b : *list)
                    for (uint32_t i = 0; i < b.instanceCount; ++i)
                        found = found || glm::vec3(f.instances[b.firstInstance + i].model[3]) == at;
            seen += found ? 1 : 0;
        }
        return {seen, static_cast<int>(parts.size())};
    }
};

TEST_F(SiteProps, GuidesStayAtEveryQualityAndOnlyDressingGoesAtLow) {
    const std::vector<std::string> small = {"Pallet"};
    const std::vector<std::string> large = {"Cone", "Barrier", "Fence", "Cabin", "Truck", "Lamp", "Spoil"};
    for (int level : {tv::kQualityLow, tv::kQualityMedium, tv::kQualityHigh}) {
        rs->setQuality(level);
        const tv::RenderFrame& f = rs->buildFrame();
        for (const std::string& p : small) {
            auto [seen, parts] = drawn(f, p);
            ASSERT_GT(parts, 0) << p;
            EXPECT_EQ(seen, level >= tv::kQualityMedium ? parts : 0) << p << " at quality " << level;
        }
        for (const std::string& p : large) {
            auto [seen, parts] = drawn(f, p);
            ASSERT_GT(parts, 0) << p;
            EXPECT_EQ(seen, parts) << p << " at quality " << level;
        }
    }
}

}  // namespace

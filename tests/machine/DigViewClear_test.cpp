// DIG open in the shipped gameplay scene, at the window shapes players have: the bucket's
// readout, its LOADED / DUMPED cue and the CREEP buttons cover neither the machine nor the
// bucket and the ground it works, in the follow view and in the work view, with the arm at
// rest, reaching out and down, and swung to either side.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "support/GameplayLevel.h"

namespace {

constexpr int kEnable = 306, kSwingLeft = 114, kSwingRight = 102, kBoomDown = 103, kStickOut = 121;

struct Box {
    glm::vec2 lo{1e9f}, hi{-1e9f};
    std::string what;
    void add(glm::vec2 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bool overlaps(const Box& o) const {
        return lo.x < o.hi.x - 2 && hi.x > o.lo.x + 2 && lo.y < o.hi.y - 2 && hi.y > o.lo.y + 2;
    }
};

struct Shape {
    glm::vec2 size;
    const char* name;
};
const Shape kShapes[] = {{{1920, 1080}, "16:9"}, {{1440, 1080}, "4:3"}, {{2340, 1080}, "19.5:9"}};

struct DigView {
    ewtest::GameplayLevel g;
    tv::UiSystem& ui;

    explicit DigView(glm::vec2 screen)
        : g(1,
            [](tv::PrefsStore& p) {
                // Parked where the arm reaches the spots: east of them, facing east.
                p.setFloat("px", 9.5f + ewtest::spawnOf(1).x);
                p.setFloat("pz", 3 + ewtest::spawnOf(1).z + 12);
                p.setFloat("ry", 90);
            }),
          ui(tv::UiSystem::install(g.s.rt())) {
        ui.setScreenSize(screen);
        g.s.runSeconds(2.5);
        EXPECT_TRUE(ui.tap(g.s.object("Canvas/HUD/GamePlay/Controls/Tabs/Dig")));
        g.s.runSeconds(1.5);  // the set slides in, the camera settles
    }

    tv::Camera* camera() {
        if (auto* rs = g.s.rt().get<tv::RenderSystem>()) return rs->activeCamera();
        for (auto* c : g.s.scene().findObjectsOfType<tv::Camera>())
            if (c->isActiveAndEnabled()) return c;
        return nullptr;
    }
    glm::vec2 window(const glm::vec3& world) { return ui.screenToWindow(ui.worldToScreenPoint(camera(), world)); }

    // What the player must see: in the follow view every part of the machine, in the work
    // view (a close look past the arm) the bucket and what it holds; in both, the ground
    // where the bucket will bite (the footprint laid under its teeth).
    std::vector<Box> work(bool wholeMachine) {
        std::vector<Box> out;
        std::vector<tv::MeshRenderer*> parts;
        g.s.object(wholeMachine ? "Machine" : "Machine/Backhoe/arrow0/Arrow1/Arrow2/Arrow3/arrow5/Arrow4/Bracket/Bucket")
            .getComponentsInChildren(parts);
        for (tv::MeshRenderer* r : parts) {
            if (!r->enabled() || !r->object().activeInHierarchy()) continue;
            const glm::mat4 m = r->transform().localToWorld();
            if (auto b = onScreen(m, r->object().path())) out.push_back(*b);
        }
        tv::SceneObject& footprint = g.s.object("Site/BucketAim/Footprint");
        if (footprint.activeInHierarchy())
            if (auto b = onScreen(footprint.transform().localToWorld(), "the bucket's footprint on the ground")) out.push_back(*b);
        return out;
    }

    // The screen box of a unit mesh (a cylinder stands 2 high) under `m`, clipped to the
    // screen; corners behind the camera do not count, and nothing is left when all are.
    std::optional<Box> onScreen(const glm::mat4& m, const std::string& what) {
        const tv::Transform& eye = camera()->transform();
        const glm::vec3 at = eye.position(), ahead = eye.forward();
        Box b{.what = what};
        int seen = 0;
        for (int k = 0; k < 8; ++k) {
            const glm::vec3 corner((k & 1) ? 0.5f : -0.5f, (k & 2) ? 1.0f : -1.0f, (k & 4) ? 0.5f : -0.5f);
            const glm::vec3 world(m * glm::vec4(corner, 1));
            if (glm::dot(world - at, ahead) < 0.3f) continue;
            b.add(window(world));
            ++seen;
        }
        const glm::vec2 size = ui.screenSize();
        b.lo = glm::clamp(b.lo, glm::vec2(0), size);
        b.hi = glm::clamp(b.hi, glm::vec2(0), size);
        if (seen == 0 || b.hi.x - b.lo.x < 1 || b.hi.y - b.lo.y < 1) return std::nullopt;
        return b;
    }

    Box element(const std::string& path) {
        tv::SceneObject& o = g.s.object(path);
        Box b{.what = path};
        b.add(ui.windowPointOf(o, {0, 0}));
        b.add(ui.windowPointOf(o, {1, 1}));
        return b;
    }

    void hold(std::vector<int> keys, float seconds) {
        for (int k : keys) g.s.holdKey(k);
        g.s.runSeconds(seconds);
        for (int k : keys) g.s.holdKey(k, false);
    }
};

class DigViewClear : public ::testing::TestWithParam<Shape> {};

TEST_P(DigViewClear, ReadoutCueAndCreepLeaveTheMachineAndItsDiggingInSight) {
    const Shape shape = GetParam();
    DigView v(shape.size);
    struct Pose {
        const char* name;
        std::vector<int> keys;
        float seconds;
    };
    const std::vector<Pose> poses = {{"at rest", {kEnable, kBoomDown}, 0.1f},
                                     {"reaching out and down", {kEnable, kStickOut}, 2.5f},
                                     {"lowered", {kEnable, kBoomDown}, 2.0f},
                                     {"swung left", {kEnable, kSwingLeft}, 3.0f},
                                     {"swung right", {kEnable, kSwingRight}, 6.0f}};
    for (const char* view : {"follow view", "work view"}) {
        if (std::string(view) == "work view") {
            ASSERT_TRUE(v.ui.tap(v.g.s.object("Canvas/HUD/GamePlay/Controls/Camera/WorkView")));
            v.g.s.runSeconds(1.5);
        }
        for (const Pose& pose : poses) {
            v.hold(pose.keys, pose.seconds);
            // Still held: the readout shows while an arm control is, and a cue once a load is told.
            for (int k : pose.keys) v.g.s.holdKey(k);
            v.g.s.runSeconds(0.2f);
            v.g.s.object("Site/BucketAim/Readout/Cue").setActive(true);
            v.ui.layout();
            ASSERT_TRUE(v.g.s.object("Site/BucketAim/Readout/Panel").activeInHierarchy()) << pose.name;
            std::vector<Box> mine;
            for (const char* path : {"Site/BucketAim/Readout/Panel", "Site/BucketAim/Readout/Cue",
                                     "Canvas/HUD/GamePlay/Controls/Dig/CreepBack", "Canvas/HUD/GamePlay/Controls/Dig/CreepForward"})
                mine.push_back(v.element(path));
            const std::vector<Box> work = v.work(std::string(view) == "follow view");
            for (int k : pose.keys) v.g.s.holdKey(k, false);
            v.g.s.object("Site/BucketAim/Readout/Cue").setActive(false);
            for (const Box& e : mine) {
                EXPECT_TRUE(e.lo.x >= -1 && e.lo.y >= -1 && e.hi.x <= shape.size.x + 1 && e.hi.y <= shape.size.y + 1)
                    << e.what << " is cut by the edge at " << shape.name;
                for (const Box& w : work)
                    EXPECT_FALSE(e.overlaps(w)) << shape.name << ", " << view << ", arm " << pose.name << ": " << e.what
                                                << " covers " << w.what;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, DigViewClear, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& i) {
                             return std::to_string(int(i.param.size.x)) + "x" + std::to_string(int(i.param.size.y));
                         });

}  // namespace

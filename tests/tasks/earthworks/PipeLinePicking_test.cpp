// The one-shot pipe pickup: seven pipes on a rack, a truck bed with a pose per pipe, a bucket
// body teleported through each pipe's pick zone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/ui/UiImage.h"
#include "EarthworksFixture.h"
#include "tasks/earthworks/PipeLinePicking.h"

namespace {

using ewtest::kFrame;
using tvtest::HeadlessScene;

// Each test opens its own world on level 3 and drives it in kFrame steps: a body is put into a
// pipe's pick zone, stepped once, put back and stepped again. The results are read from the pipe's
// parent and pose, the HUD bar, the call flags and PipeLinePicking::count. That count is static
// and outlives a world, so the exact counts expected here rely on the load restarting it.
const char* kFixture = "tests/fixtures/earthworks/pickup.json";

struct Pickup : ::testing::Test {
    // Must stay the first member: s and pipes are initialised from it in declaration order.
    std::unique_ptr<HeadlessScene> world = ewtest::openWorld(kFixture, 3);
    HeadlessScene& s = *world;

    // Found once: a picked pipe leaves the rack for the truck bed.
    std::vector<tv::SceneObject*> pipes = [this] {
        // The null at index 0 lets pipe numbers 1 to 7 index the vector directly.
        std::vector<tv::SceneObject*> out{nullptr};
        for (int i = 1; i <= 7; ++i) out.push_back(&s.object("Rack/Pipe" + std::to_string(i)));
        return out;
    }();
    tv::SceneObject& pipe(int i) { return *pipes[i]; }
    PipeLinePicking& zone(int i) { return *pipe(i).find("PickZone")->getComponent<PipeLinePicking>(); }
    glm::vec3 home_{0};
    // Overwrites home_, so leave() has to follow with the same body before the next enter().
    void enter(const std::string& body, int i) {
        tv::SceneObject& b = s.object(body);
        home_ = b.transform().position();
        b.transform().setPosition(pipe(i).find("PickZone")->transform().position());
        s.frame(kFrame);
    }
    void leave(const std::string& body) {
        s.object(body).transform().setPosition(home_);
        s.frame(kFrame);
    }
    void pass(const std::string& body, int i) {
        enter(body, i);
        leave(body);
    }
    float bar() { return s.get<tv::UiImage>("Hud/Bar").fillAmount; }
    bool called(int i) { return s.object("Flags/Call" + std::to_string(i)).activeSelf(); }
};

TEST_F(Pickup, APipeIsAttachedKeepingItsPoseSlidesToItsSlotThenCalls) {
    tv::SceneObject& p1 = pipe(1);
    const glm::vec3 before = p1.transform().position();
    // Full length of the slide; one frame covers (1/30) / 1.5, or 1/45 of it, which bounds the
    // first step below.
    const float way = glm::distance(before, s.object("Truck/Bed/Slot1").transform().position());
    enter("Bucket", 1);
    EXPECT_EQ(p1.parent(), &s.object("Truck/Bed"));
    // One frame of a 1.5 s slide from where it lay: re-parented keeping its world pose.
    EXPECT_LT(glm::distance(p1.transform().position(), before), way * kFrame / 1.5f + 1e-3f);
    leave("Bucket");
    EXPECT_NEAR(bar(), 1.0f / 6, 1e-5);
    const tv::Transform& slot = s.object("Truck/Bed/Slot1").transform();
    EXPECT_LT(ewtest::angleBetween(p1.transform().localRotation(), slot.localRotation()), 0.05f)
        << "the turn lands at once";
    // With the two frames already stepped, about 1.27 s have passed, short of the 1.5 s slide; the
    // next 0.4 s takes it to about 1.67 s.
    s.runSeconds(1.2, kFrame);
    EXPECT_FALSE(called(1));
    EXPECT_GT(glm::distance(p1.transform().localPosition(), slot.localPosition()), 0.01f);
    s.runSeconds(0.4, kFrame);
    EXPECT_TRUE(called(1));
    EXPECT_LT(glm::distance(p1.transform().localPosition(), slot.localPosition()), 1e-4f);
}

TEST_F(Pickup, EachInstancePicksOnceAndOnlyForItsTag) {
    pass("Rock", 1);
    EXPECT_EQ(PipeLinePicking::count, 0);
    EXPECT_FALSE(zone(1).notrepeat);
    pass("Bucket", 1);
    s.runSeconds(2, kFrame);
    pass("Bucket", 1);  // the zone rode along onto the bed
    s.runSeconds(2, kFrame);
    EXPECT_EQ(PipeLinePicking::count, 1);
    EXPECT_NEAR(bar(), 1.0f / 6, 1e-5);
}

TEST_F(Pickup, TheBarIsFullAtTheSixthPickupAndStaysFull) {
    for (int i = 1; i <= 7; ++i) {
        pass("Bucket", i);
        // Pickup 3 gives 0.5, pickup 6 gives 1, and pickup 7 would give 1.17 without the clamp.
        EXPECT_NEAR(bar(), std::min(1.0f, i / 6.0f), 1e-5) << i;
    }
    EXPECT_EQ(PipeLinePicking::count, 7);
    s.runSeconds(2, kFrame);
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(called(i)) << i;
}

TEST(PickupCount, OnlyAnInstanceWithId1RestartsTheSharedCount) {
    // Any non-zero seed tells a restarted count from a kept one.
    auto seed = [] { PipeLinePicking::count = 4; };
    auto restarted = ewtest::openWorld(kFixture, 3, {}, seed);
    EXPECT_EQ(PipeLinePicking::count, 0);
    // Reaches each zone by index, so the fixture must keep PickZone as the pipe's first child and
    // the picking component first on it.
    auto kept = ewtest::openWorld(kFixture, 3, [](nlohmann::json& scene) {
        for (auto& o : scene["objects"])
            if (o["name"] == "Rack")
                for (auto& p : o["children"]) p["children"][0]["components"][0]["id"] = 2;
    }, seed);
    EXPECT_EQ(PipeLinePicking::count, 4);
}

}  // namespace

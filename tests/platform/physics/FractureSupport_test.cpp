#include "platform/physics/FractureSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/physics/FractureChunk.h"
#include "platform/physics/FractureWall.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/RegisterPlatform.h"
#include "support/HeadlessScene.h"

namespace {

// Three courses of running bond, 1 m bricks, 0.5 m high:
//   top     T0 [0,1)  T1 [1,2)
//   middle  M0 [-0.5,0.5)  M1 [0.5,1.5)  M2 [1.5,2.5)
//   bottom  B0 [0,1)  B1 [1,2)
// plus F, a brick standing off to the side on the ground, turned (left alone), and a pillar
// two bricks deep at x 8-9: PBf PBb below (front z [-0.5,0), back [0,0.5)), PTf PTb on them.
std::string brick(const char* name, float x, float y, float width, float z = 0) {
    return std::string(R"({"name":")") + name + R"(","transform":{"position":[)" + std::to_string(x) + "," +
           std::to_string(y) + "," + std::to_string(z) + R"(],"scale":[)" + std::to_string(width) +
           R"(,0.5,0.5]},"collider":{}})";
}

struct BrickWall : ::testing::Test {
    tvtest::HeadlessScene s{tv::registerPlatformTypes};
    void SetUp() override {
        s.rt().add(std::make_unique<tv::PhysicsSystem>());
        if (!s.rt().registry().find("BoxCollider")) tv::registerPhysicsTypes(s.rt().registry());
        if (!s.rt().registry().find("FractureSupport")) tv::FractureSupport::registerType(s.rt().registry());
        std::string wall = R"({"objects":[{"name":"Ground","transform":{"position":[0,-0.5,0]},"collider":{"size":[20,1,20]}},
            {"name":"Wall","components":[{"type":"FractureWall"},{"type":"FractureSupport"}],"children":[)";
        wall += brick("B0", 0.5f, 0.25f, 1) + "," + brick("B1", 1.5f, 0.25f, 1) + ",";
        wall += brick("M0", 0.0f, 0.75f, 1) + "," + brick("M1", 1.0f, 0.75f, 1) + "," + brick("M2", 2.0f, 0.75f, 1) + ",";
        wall += brick("T0", 0.5f, 1.25f, 1) + "," + brick("T1", 1.5f, 1.25f, 1) + ",";
        wall += brick("PBf", 8.5f, 0.25f, 1, -0.25f) + "," + brick("PBb", 8.5f, 0.25f, 1, 0.25f) + ",";
        wall += brick("PTf", 8.5f, 0.75f, 1, -0.25f) + "," + brick("PTb", 8.5f, 0.75f, 1, 0.25f);
        wall += R"(,{"name":"F","transform":{"position":[5,0.25,0],"rotation":[0,30,0],"scale":[1,0.5,0.5]},"collider":{}}]}]})";
        s.loadJson(wall);
        s.frame(0.02f);
    }
    tv::FractureChunk& chunk(const char* name) {
        for (tv::FractureChunk* c : s.scene().findObjectsOfType<tv::FractureChunk>())
            if (c->object().name() == name) return *c;
        throw std::runtime_error(std::string("no chunk ") + name);
    }
    bool loose(const char* name) { return chunk(name).isLoose(); }
};

TEST_F(BrickWall, AChunkFallsOnlyWhenAllItsSupportIsGone) {
    chunk("B0").breakLoose();
    // M0 stood on B0 alone; M1 still has B1; the top rests on the middle course.
    EXPECT_TRUE(loose("M0"));
    EXPECT_FALSE(loose("M1"));
    EXPECT_FALSE(loose("T0"));
    EXPECT_FALSE(loose("B1"));
    chunk("M1").breakLoose();
    // T0 stood on M0 and M1, both gone now; T1 still has M2.
    EXPECT_TRUE(loose("T0"));
    EXPECT_FALSE(loose("T1"));
}

// Bricks side by side in depth only touch: the back one above falls with the back one below.
TEST_F(BrickWall, ABrickBesideItsSupportInDepthIsNoSupport) {
    chunk("PBb").breakLoose();
    EXPECT_TRUE(loose("PTb"));
    EXPECT_FALSE(loose("PTf"));
    EXPECT_FALSE(loose("PBf"));
}

TEST_F(BrickWall, KnockingOutTheBottomBringsDownEverythingAbove) {
    chunk("B0").breakLoose();
    chunk("B1").breakLoose();
    for (const char* n : {"M0", "M1", "M2", "T0", "T1"}) EXPECT_TRUE(loose(n)) << n;
    EXPECT_FALSE(loose("F")) << "a turned chunk is left alone";
    EXPECT_EQ(s.get<tv::FractureWall>("Wall").looseCount(), 7);
}

TEST_F(BrickWall, TheBottomCourseStandsOnTheGround) {
    chunk("M1").breakLoose();
    EXPECT_FALSE(loose("B0"));
    EXPECT_FALSE(loose("B1"));
    EXPECT_FALSE(loose("T0")) << "still on M0";
    EXPECT_FALSE(loose("T1")) << "still on M2";
}

}  // namespace

// A machine with no drive input and its standing brake on stays where it is, in the shipped
// level 1: after the arm has pushed the bucket into the ground (the rear lifted onto it, the
// front wheels carrying the machine) and every key is let go.
#include <gtest/gtest.h>

#include <vector>

#include <glm/glm.hpp>

#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "support/GameplayLevel.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr int kBoomDown = 'g', kStickOut = 'y', kSwingLeft = 'r';

TEST(MachineRest, LeftAloneAfterTheBucketPushedIntoTheGroundItDoesNotRollAway) {
    const struct {
        const char* what;
        std::vector<int> keys;
    } pushes[] = {{"boom down", {kBoomDown}}, {"stick out and boom down", {kStickOut, kBoomDown}},
                  {"swung and boom down", {kSwingLeft, kBoomDown}}};
    for (const auto& push : pushes) {
        ewtest::GameplayLevel level(1);
        tvtest::HeadlessScene& s = level.s;
        s.runSeconds(2.5);
        s.holdKey(tv::keys::kLeftCtrl);
        for (int k : push.keys) s.holdKey(k);
        s.runFrames(static_cast<int>(6 / kDt), kDt);
        for (int k : push.keys) s.holdKey(k, false);
        s.holdKey(tv::keys::kLeftCtrl, false);
        s.runFrames(static_cast<int>(2 / kDt), kDt);  // settles on what holds it
        const tv::Transform& machine = s.object("Machine").transform();
        const glm::vec3 restAt = machine.position(), restFacing = machine.forward();
        float fastest = 0;
        for (int i = 0; i < static_cast<int>(20 / kDt); ++i) {
            s.frame(kDt);
            const glm::vec3 v = s.get<tv::Rigidbody>("Machine").velocity();
            fastest = std::max(fastest, glm::length(glm::vec2(v.x, v.z)));
        }
        // Before, with the rear wheels in the air: 44 m in 20 s, gaining speed all the way.
        EXPECT_LT(fastest, 0.3f) << push.what;
        EXPECT_LT(glm::length(glm::vec2(machine.position().x - restAt.x, machine.position().z - restAt.z)), 2.0f) << push.what;
        EXPECT_GT(glm::dot(machine.forward(), restFacing), 0.99f) << push.what;
    }
}

}  // namespace

// A/D keep steering once the on-screen wheel is chosen (the driving controller then takes its
// steering only from setsteer).
#include <gtest/gtest.h>

#include "machine/CarControllerEX.h"
#include "machine/SteerKeys.h"
#include "support/HeadlessScene.h"

namespace {

TEST(SteerKeys, PassesTheAxisOnOnlyWhileTheWheelSteers) {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{R"({"objects": [
      {"name": "Machine", "components": [{"type": "CarControllerEX", "minPitch": 1, "maxPitch": 1}]},
      {"name": "Keys", "components": [{"type": "SteerKeys", "CC": "Machine"}]}]})"}};
    auto& cc = s.get<CarControllerEX>("Machine");
    s.frame();
    cc.setallowsteer(false);  // the wheel is chosen
    struct Step {
        float axis;
        float steer;  // expected afterwards
    };
    const Step steps[] = {{-1, -1}, {-1, -1}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}};
    for (const Step& st : steps) {
        s.setAxis("Horizontal", st.axis);
        s.frame();
        EXPECT_FLOAT_EQ(cc.steerFactor(), st.steer) << st.axis;
    }
    cc.setsteer(1);  // the wheel held right: the keys at rest leave it alone
    s.runFrames(3);
    EXPECT_FLOAT_EQ(cc.steerFactor(), 1);
    cc.setallowsteer(true);
    s.setAxis("Horizontal", -1);
    s.runFrames(2);
    EXPECT_FLOAT_EQ(cc.steerFactor(), -1) << "with the buttons the controller reads the axis itself";
}

}  // namespace

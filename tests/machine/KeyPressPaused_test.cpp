/*
 * Presses number keys in a scene holding one KeyPressPaused and checks the time scale that
 * results, both on the frame of the press and while the keys stay down.
 */
#include <gtest/gtest.h>

#include <vector>

#include "machine/KeyPressPaused.h"
#include "support/HeadlessScene.h"

namespace {

struct PauseCase {
    std::vector<int> pressed;
    float scale;
};
struct KeyPressPausedTest : ::testing::TestWithParam<PauseCase> {};

TEST_P(KeyPressPausedTest, FirstPressedKeyInOrderSetsTheTimeScale) {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{
        R"({"objects": [{"name": "Keys", "components": [{"type": "KeyPressPaused"}]}]})"}};
    // No key sets 0.5, so the '1' case can show that an unlisted key leaves the scale alone.
    s.rt().time().setTimeScale(0.5f);
    s.frame();
    for (int k : GetParam().pressed) s.holdKey(k);
    s.frame();
    EXPECT_FLOAT_EQ(s.rt().time().timeScale(), GetParam().scale);
    s.frame();  // held, not pressed again: nothing changes
    EXPECT_FLOAT_EQ(s.rt().time().timeScale(), GetParam().scale);
}

// The order is the component's, not that of the list: '0' with '8' gives 0.05, and '9' with '7'
// gives 0.
INSTANTIATE_TEST_SUITE_P(Keys, KeyPressPausedTest,
                         ::testing::Values(PauseCase{{'7'}, 0}, PauseCase{{'8'}, 0.05f}, PauseCase{{'9'}, 0.3f},
                                           PauseCase{{'0'}, 1}, PauseCase{{'0', '8'}, 0.05f},
                                           PauseCase{{'9', '7'}, 0}, PauseCase{{'1'}, 0.5f}));

}  // namespace

// A game controller at the engine's edge: a damaged recorded pad entry and a bad map are
// refused with where, and SDL's controllers come and go during play.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "platform/core/Runtime.h"
#include "platform/input/GamepadControls.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecording.h"
#include "platform/render/GamepadDevice.h"
#include "support/HeadlessScene.h"

namespace {

TEST(Gamepad, ADamagedPadEntryNamesItsLine) {
    auto r = tv::ReplayDevice::fromText("{\"pad\": {\"buttons\": [\"a\"]}}\n{\"pad\": {\"axes\": {\"leftx\": \"far\"}}}\n", "pad.jsonl");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "pad.jsonl:2: pad.axes.leftx: expected number");
}

TEST(Gamepad, ABadMapIsRefusedWithWhere) {
    auto m = tv::GamepadMap::parse(nlohmann::json::parse(R"({"buttons": [{"button": "a"}]})"));
    ASSERT_FALSE(m);
    EXPECT_EQ(m.error().text(), "buttons[0]: needs \"holds\" or \"axis\"");
    auto s = tv::GamepadMap::parse(nlohmann::json::parse(R"({"sets": [{"name": "X", "left": {"sideways": [1]}}]})"));
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().text(), "sets[0].left.sideways: not a direction (left, right, up, down)");
    EXPECT_TRUE(tv::GamepadMap::load(tvtest::repoPath("content/input/gamepad.json")));
    // A number given as text is no crash: the binding keeps its default.
    tv::Result<tv::GamepadMap> t = tv::fail("not parsed");
    EXPECT_NO_THROW(t = tv::GamepadMap::parse(nlohmann::json::parse(
                        R"({"buttons": [{"button": "dpleft", "axis": "Horizontal", "value": "left"}]})")));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->buttons[0].value, 1);
}

// Found by fuzzing the map: a field of the wrong type threw out of the reader; a key past an
// int wrapped onto a real key.
TEST(Gamepad, AFieldOfTheWrongTypeOrAHugeKeyIsRefusedNotThrown) {
    const char* cases[][2] = {
        {R"({"sets": [{"name": "ARM", "pattern": "rightshoulder"}]})", "sets[0].pattern: expected true or false"},
        {R"({"buttons": [{"button": "a", "holds": [4294967602]}]})", "buttons[0].holds: 4294967602 is not a virtual key"},
    };
    for (auto& [text, error] : cases) {
        tv::Result<tv::GamepadMap> m = tv::fail("not parsed");
        ASSERT_NO_THROW(m = tv::GamepadMap::parse(nlohmann::json::parse(text))) << text;
        ASSERT_FALSE(m) << text;
        EXPECT_EQ(m.error().text(), error);
    }
    std::ifstream in(tvtest::repoPath("tests/fuzz_regressions/gamepad_map/pattern-of-wrong-type.json"));
    ASSERT_NO_THROW((void)tv::GamepadMap::parse(nlohmann::json::parse(in, nullptr, false)));
}

// SDL's own virtual controller stands in for one plugged in mid-game.
TEST(GamepadDevice, AControllerPluggedInDuringPlayIsReadAndUnpluggingLetsGo) {
    tvtest::HeadlessScene s;
    tv::GamepadDevice device(s.rt());
    tv::InputFrame none;
    device.poll(none);
    EXPECT_EQ(device.connected(), 0u);
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    // SDL may be built or run without virtual joystick support. That says nothing about the device
    // code, so the test is skipped rather than failed.
    if (index < 0) GTEST_SKIP() << "no virtual controllers here: " << SDL_GetError();
    SDL_Joystick* js = SDL_JoystickOpen(index);
    ASSERT_NE(js, nullptr);
    tv::InputFrame f;
    device.poll(f);
    EXPECT_EQ(device.connected(), 1u);
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 1);
    // -32767 is full left on SDL's signed 16-bit axis. The tolerance below accepts a scale of
    // either 32767 or 32768.
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTX, -32767);
    tv::InputFrame held;
    device.poll(held);
    EXPECT_EQ(held.pad.buttons, std::vector<std::string>{"a"});
    EXPECT_NEAR(held.pad.axes["leftx"], -1.0f, 1e-3f);
    // The button and the stick are still held when the controller goes away. The empty pad state
    // below must therefore come from the unplugging, not from an earlier release.
    SDL_JoystickClose(js);
    SDL_JoystickDetachVirtual(index);
    tv::InputFrame after;
    device.poll(after);
    EXPECT_EQ(device.connected(), 0u);
    EXPECT_TRUE(after.pad.empty());
}

}  // namespace

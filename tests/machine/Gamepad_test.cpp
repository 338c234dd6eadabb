// A game controller on the shipped sandbox machine: the shipped map turns its state into the
// same virtual keys and axes the on-screen controls hold, and a recorded session replays to
// the same state dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/StateDump.h"
#include "machine/FrontArrow.h"
#include "machine/RearArron.h"
#include "platform/core/Runtime.h"
#include "platform/input/GamepadControls.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecording.h"
#include "support/HeadlessScene.h"
#include "support/TempDir.h"

namespace {

// A controller in the player's hands: the state it reports each frame.
struct ScriptedPad : tv::InputDevice {
    tv::GamepadState state;
    int frame = 0;
    std::function<void(int, tv::GamepadState&)> script;
    void poll(tv::InputFrame& f) override {
        if (script) {
            state = {};
            script(frame, state);
            std::sort(state.buttons.begin(), state.buttons.end());
        }
        ++frame;
        f.pad = state;
    }
};

struct PadWorld {
    tvtest::HeadlessScene s{"content/scenes/sandbox.json"};
    ScriptedPad pad;
    PadWorld() { s.rt().addInputDevice(&pad); }
    ~PadWorld() { s.rt().removeInputDevice(&pad); }
    tv::Input& in() { return s.input(); }
    void hold(std::vector<std::string> buttons, std::map<std::string, float> axes = {}) {
        pad.state = {std::move(buttons), std::move(axes)};
        std::sort(pad.state.buttons.begin(), pad.state.buttons.end());
        s.frame();
    }
};

TEST(Gamepad, ButtonsTriggersAndPadHoldTheKeysOfTheOnScreenControls) {
    PadWorld w;
    FrontArrow& loader = w.s.get<FrontArrow>("Machine/Loader");
    struct Case {
        std::vector<std::string> buttons;
        std::map<std::string, float> axes;
        std::vector<int> keys;
        float vertical, horizontal;
        const char* what;
    } cases[] = {
        {{"a"}, {}, {loader.KeyAB1, loader.KeyBAK1}, 0, 0, "A: loader up, as its UP button"},
        {{"b"}, {}, {loader.KeyAB1, loader.KeyFOR1}, 0, 0, "B: loader down"},
        {{"start"}, {}, {55}, 0, 0, "Start: the pause key"},
        {{}, {{"righttrigger", 0.75f}}, {}, 0.75f, 0, "right trigger: throttle"},
        {{}, {{"lefttrigger", 0.9f}}, {304}, 0, 0, "left trigger: the brake key"},
        {{"dpleft"}, {}, {}, 0, -1, "d-pad left: steer left"},
        {{"dpright", "dpup"}, {}, {}, 1, 1, "d-pad right and up"},
    };
    for (const Case& c : cases) {
        w.hold(c.buttons, c.axes);
        for (int k : c.keys) EXPECT_TRUE(w.in().getKey(k)) << c.what << ": key " << k;
        EXPECT_FLOAT_EQ(w.in().getAxis("Vertical"), c.vertical) << c.what;
        EXPECT_FLOAT_EQ(w.in().getAxis("Horizontal"), c.horizontal) << c.what;
        w.hold({});
        for (int k : c.keys) EXPECT_FALSE(w.in().getKey(k)) << c.what << ": let go";
    }
}

TEST(Gamepad, SticksWorkTheArmAndShouldersStepThroughTheControlSets) {
    PadWorld w;
    RearArron& arm = w.s.get<RearArron>("Machine/Backhoe");
    auto* pad = tv::GamepadControls::of(w.s.rt());
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->controlSetName(), "ARM");
    // No lever pattern chosen in this scene: the map's own ISO chords. Left stick pushed away
    // (y toward the player is positive): stick out; right stick to the left: bucket curl.
    w.hold({}, {{"lefty", -0.8f}, {"rightx", -0.8f}});
    EXPECT_TRUE(w.in().getKey(arm.KeyAB_Arrow3) && w.in().getKey(arm.KeyFOR_Arrow3));
    EXPECT_TRUE(w.in().getKey(arm.KeyBAK_Arrow4));
    EXPECT_FALSE(w.in().getKey(arm.KeyFOR_Arrow1) || w.in().getKey(arm.KeyBAK_Arrow1));
    // The other axis and sign of each stick: left stick to the right swings right (F), right
    // stick pulled back works the boom (T), as the map's chords say.
    w.hold({}, {{"leftx", 0.8f}, {"righty", 0.8f}});
    EXPECT_TRUE(w.in().getKey('f') && w.in().getKey('t'));
    EXPECT_FALSE(w.in().getKey('r') || w.in().getKey('g') || w.in().getKey(arm.KeyFOR_Arrow3));
    w.hold({}, {{"lefty", -0.2f}});  // inside the dead zone
    EXPECT_FALSE(w.in().getKey(arm.KeyFOR_Arrow3));
    // Right shoulder: the next set (slides and legs); held, it steps once.
    w.hold({"rightshoulder"});
    w.hold({"rightshoulder"});
    EXPECT_EQ(pad->controlSetName(), "SLIDES AND LEGS");
    w.hold({}, {{"lefty", -0.8f}});
    EXPECT_TRUE(w.in().getKey(arm.KeyFOR_Arrow5)) << "extend out";
    EXPECT_FALSE(w.in().getKey(arm.KeyFOR_Arrow3));
    w.hold({"leftshoulder"});
    EXPECT_EQ(pad->controlSetName(), "ARM");
    w.hold({});
    w.hold({"leftshoulder"});
    EXPECT_EQ(pad->controlSetName(), "LEGS AND JACKS") << "back past the first set wraps to the last";
}

// One gamepad session on the sandbox machine: sticks, triggers and buttons in a script.
std::string playSession(tv::InputDevice* live, tv::InputDevice* replay, const std::string& recordPath) {
    tvtest::HeadlessScene s{"content/scenes/sandbox.json"};
    std::unique_ptr<tv::InputRecorder> rec;
    if (!recordPath.empty()) {
        rec = std::move(*tv::InputRecorder::open(recordPath));
        s.rt().setInputRecorder([&](const tv::InputFrame& f) { rec->write(f); });
    }
    if (live) s.rt().addInputDevice(live);
    if (replay) s.rt().setReplay(replay);
    s.runFrames(200, 1.0f / 50.0f);
    if (live) s.rt().removeInputDevice(live);
    rec.reset();
    return buildStateDump(s.rt(), {"Machine", "Machine/Backhoe/arrow0/Arrow1", "Machine/Backhoe/arrow0/Arrow1/Arrow2",
                                   "Machine/Backhoe/arrow0/Arrow1/Arrow2/Arrow3", "Machine/Loader"})
        .dump(2);
}

void padScript(int f, tv::GamepadState& p) {
    if (f < 60) p.axes["righttrigger"] = 0.6f + 0.003f * f;
    if (f >= 40 && f < 120) p.axes["leftx"] = -0.9f;
    if (f >= 50 && f < 150) p.axes["righty"] = 0.85f;  // boom up (ISO)
    if (f >= 90 && f < 130) p.buttons.push_back("a");
    if (f >= 130 && f < 160) p.axes["lefttrigger"] = 1.0f;
    if (f >= 160 && f < 175) p.buttons.push_back("dpdown");
    if (f == 170) p.buttons.push_back("rightshoulder");
    if (f >= 175) p.axes["lefty"] = -1.0f;
}

TEST(Gamepad, ARecordedSessionReplaysToTheSameStateDumpByteForByte) {
    tvtest::TempDir dir{"gamepad_session"};  // suites run side by side on one machine
    const std::string path = dir.path + "/gamepad_session.jsonl";
    ScriptedPad player;
    player.script = padScript;
    const std::string live = playSession(&player, nullptr, path);
    auto replay = tv::ReplayDevice::open(path);
    ASSERT_TRUE(replay) << replay.error().text();
    EXPECT_EQ((*replay)->frameCount(), 200u);
    const std::string replayed = playSession(nullptr, replay->get(), "");
    EXPECT_EQ(live, replayed);
    const std::string idle = playSession(nullptr, nullptr, "");
    EXPECT_NE(live, idle) << "the pad must move the machine, or the comparison proves nothing";
}

}  // namespace

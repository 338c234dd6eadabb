// The twin levers on the shipped machine: each lever direction, past the dead zone, holds
// the chord of one rear-arm joint direction (the keys of the RearArron's own fields) in the
// ISO and in the SAE pattern, and the joint moves that way; both levers on diagonals work
// four joints at once; the choice is made on either settings screen, stored, and "off"
// hides the levers.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "machine/RearArron.h"
#include "machine/TwinLevers.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/GamepadControls.h"
#include "platform/input/Input.h"
#include "platform/input/TouchStick.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "support/ShellWorld.h"
#include "support/HeadlessScene.h"

namespace {

// The names Machine, Canvas and TwinLevers begin the paths looked up below (Machine/Backhoe,
// Canvas/TwinLevers/Sticks/...), so renaming one here breaks those lookups.
const char* kScene = R"({"objects": [
  {"prefab": "machine", "name": "Machine"},
  {"name": "Canvas", "canvas": {"sortOrder": 0}, "children": [{"prefab": "twin_levers", "name": "TwinLevers"}]}
]})";

const std::string kLevers = "Canvas/TwinLevers/Sticks/";

// One world per test: the machine and the levers in one scene, with two fingers told apart by
// pointer id. A test builds it with a mode, pushes a lever, steps frames itself and then compares
// joint angles and held keys.
struct Levers {
    tvtest::HeadlessScene s;
    tv::UiSystem* ui = nullptr;
    explicit Levers(int mode) {
        // The mode goes into the prefs before the scene loads, because the constructor never calls
        // setLevers: the levers have to come up in the mode they find stored.
        s.prefs().setInt(TwinLevers::kStoreKey, mode);
        ui = &tv::UiSystem::install(s.rt());
        ui->setScreenSize({1920, 1080});
        s.loadJson(kScene);
        s.frame();
    }
    RearArron& arm() { return s.get<RearArron>("Machine/Backhoe"); }
    // The driven angle of rotating joint n (1..4).
    float angle(int n) {
        RearArron& a = arm();
        // The joint's axis setting serves as the index into its rotation vector, so an axis value
        // of 1 reads the y component. n must be 1 to 4, since n - 1 indexes both arrays unchecked.
        const glm::vec3 r[] = {a.myRotation_Arrow1, a.myRotation_Arrow2, a.myRotation_Arrow3, a.myRotation_Arrow4};
        const int axis[] = {int(a.myRotAxis_Arrow1), int(a.myRotAxis_Arrow2), int(a.myRotAxis_Arrow3), int(a.myRotAxis_Arrow4)};
        return r[n - 1][axis[n - 1]];
    }
    // Reads the keys from the arm's own fields, so the tests follow the prefab if its keys change.
    // Any n other than 1, 2 or 3 gives joint 4.
    std::array<int, 3> keys(int n) {  // enable, forward, back
        RearArron& a = arm();
        switch (n) {
            case 1: return {a.KeyAB_Arrow1, a.KeyFOR_Arrow1, a.KeyBAK_Arrow1};
            case 2: return {a.KeyAB_Arrow2, a.KeyFOR_Arrow2, a.KeyBAK_Arrow2};
            case 3: return {a.KeyAB_Arrow3, a.KeyFOR_Arrow3, a.KeyBAK_Arrow3};
            default: return {a.KeyAB_Arrow4, a.KeyFOR_Arrow4, a.KeyBAK_Arrow4};
        }
    }
    // A finger pushes the lever to `push` (x right, y forward, fractions of the full throw).
    void press(int id, const std::string& lever, glm::vec2 push) {
        tv::SceneObject& o = s.object(kLevers + lever);
        ui->inject({tv::PointerPhase::Down, id, ui->windowPointOf(o).x, ui->windowPointOf(o).y, 0});
        // The press gets a frame of its own, so the finger is already down on the lever when the
        // move arrives.
        s.frame();
        // Maps a push of -1..1 to a fraction 0..1 of the lever's rectangle: a push of {0.9, 0}
        // lands at (0.95, 0.5), and {0, 0} is the centre. The move is only injected here; the
        // caller's next frame acts on it.
        const glm::vec2 to = ui->windowPointOf(o, glm::vec2(0.5f) + push * 0.5f);
        ui->inject({tv::PointerPhase::Move, id, to.x, to.y, 0});
    }
    void lift(int id) {
        // The id must be the one given to press. The frame lets the release take effect before the
        // caller reads the lever or the keys.
        ui->inject({tv::PointerPhase::Up, id, 0, 0, 0});
        s.frame();
    }
};

// Which joint a lever direction works, and which way (+1 its forward chord, −1 its back).
struct LeverCase {
    int mode;
    const char* lever;
    glm::vec2 push;
    int joint;  // 1 swing, 2 boom, 3 stick, 4 bucket
    int sign;
    const char* what;
};

// The fixture holds nothing, because the mode is part of the parameter and the world can only be
// built inside the test.
class LeverPattern : public ::testing::TestWithParam<LeverCase> {};

TEST_P(LeverPattern, EachDirectionHoldsOneJointsChordAndMovesIt) {
    const LeverCase c = GetParam();
    Levers l(c.mode);
    ASSERT_TRUE(l.s.object(kLevers + c.lever).activeInHierarchy());
    const float before = l.angle(c.joint);
    l.press(0, c.lever, c.push);
    // Twelve frames of 1/30 s hold the lever for 0.4 s, enough for the joint to turn by more than
    // the 1 asked for below.
    for (int i = 0; i < 12; ++i) l.s.frame(1.0f / 30.0f);
    tv::Input& in = l.s.input();
    // All four joints are checked, so a lever that also holds another joint's forward or back key
    // fails as well.
    for (int n = 1; n <= 4; ++n) {
        auto [enable, forward, back] = l.keys(n);
        EXPECT_EQ(in.getKey(forward), n == c.joint && c.sign > 0) << c.what << ": joint " << n << " forward";
        EXPECT_EQ(in.getKey(back), n == c.joint && c.sign < 0) << c.what << ": joint " << n << " back";
        // Reads as "if this is the worked joint, its enable key is held"; for the other three
        // joints it passes without looking at the key.
        EXPECT_TRUE(!(n == c.joint) || in.getKey(enable)) << c.what;
    }
    const float moved = l.angle(c.joint) - before;
    // Multiplying by the sign lets one check serve both ways: a back case that moved by -5 gives
    // -5 * -1 = 5.
    EXPECT_GT(moved * c.sign, 1.0f) << c.what << " moved " << moved;
    l.lift(0);
    EXPECT_EQ(l.s.get<tv::TouchStick>(kLevers + c.lever).deflection(), glm::vec2(0)) << "springs back";
    // Read after the frame inside lift, so the release has been handled; one more frame must then
    // leave the angle exactly equal.
    const float still = l.angle(c.joint);
    l.s.frame(1.0f / 30.0f);
    EXPECT_EQ(l.angle(c.joint), still) << c.what << ": stops on release";
}

// Pushes along one axis with the other at zero, so only one joint should answer.
constexpr glm::vec2 kLeft{-0.9f, 0}, kRight{0.9f, 0}, kUp{0, 0.9f}, kDown{0, -0.9f};

// In ISO the left lever has swing and stick, the right one boom and bucket. Pushing forward lowers
// the boom, hence -1 for kUp on joint 2 but +1 on joint 3.
INSTANTIATE_TEST_SUITE_P(Iso, LeverPattern, ::testing::Values(
    LeverCase{TwinLevers::Iso, "LeftLever", kLeft, 1, +1, "ISO left lever left: swing left"},
    LeverCase{TwinLevers::Iso, "LeftLever", kRight, 1, -1, "ISO left lever right: swing right"},
    LeverCase{TwinLevers::Iso, "LeftLever", kUp, 3, +1, "ISO left lever forward: stick out"},
    LeverCase{TwinLevers::Iso, "LeftLever", kDown, 3, -1, "ISO left lever back: stick in"},
    LeverCase{TwinLevers::Iso, "RightLever", kUp, 2, -1, "ISO right lever forward: boom down"},
    LeverCase{TwinLevers::Iso, "RightLever", kDown, 2, +1, "ISO right lever back: boom up"},
    LeverCase{TwinLevers::Iso, "RightLever", kLeft, 4, -1, "ISO right lever left: bucket curl"},
    LeverCase{TwinLevers::Iso, "RightLever", kRight, 4, +1, "ISO right lever right: bucket open"}));

// SAE swaps boom and stick between the levers; swing stays on the left lever, bucket on the right,
// and each joint keeps its signs.
INSTANTIATE_TEST_SUITE_P(Sae, LeverPattern, ::testing::Values(
    LeverCase{TwinLevers::Sae, "LeftLever", kLeft, 1, +1, "SAE left lever left: swing left"},
    LeverCase{TwinLevers::Sae, "LeftLever", kRight, 1, -1, "SAE left lever right: swing right"},
    LeverCase{TwinLevers::Sae, "LeftLever", kUp, 2, -1, "SAE left lever forward: boom down"},
    LeverCase{TwinLevers::Sae, "LeftLever", kDown, 2, +1, "SAE left lever back: boom up"},
    LeverCase{TwinLevers::Sae, "RightLever", kUp, 3, +1, "SAE right lever forward: stick out"},
    LeverCase{TwinLevers::Sae, "RightLever", kDown, 3, -1, "SAE right lever back: stick in"},
    LeverCase{TwinLevers::Sae, "RightLever", kLeft, 4, -1, "SAE right lever left: bucket curl"},
    LeverCase{TwinLevers::Sae, "RightLever", kRight, 4, +1, "SAE right lever right: bucket open"}));

TEST(TwinLevers, BothLeversOnDiagonalsMoveFourJointsAtOnce) {
    Levers l(TwinLevers::Iso);
    // Five slots so that joint numbers 1 to 4 index directly; slot 0 stays unset and is not read.
    float before[5];
    for (int n = 1; n <= 4; ++n) before[n] = l.angle(n);
    l.press(0, "LeftLever", {-0.6f, 0.6f});   // swing left, stick out
    // The second finger needs its own id, or the two presses would be one pointer. The first
    // lever's move is handled in the frame inside this press, so its joints start slightly
    // earlier.
    l.press(1, "RightLever", {0.6f, 0.6f});   // bucket open, boom down
    for (int i = 0; i < 12; ++i) l.s.frame(1.0f / 30.0f);
    EXPECT_GT(l.angle(1) - before[1], 1.0f);
    // The boom is the one joint that goes negative: right lever forward is its back chord.
    EXPECT_LT(l.angle(2) - before[2], -1.0f);
    EXPECT_GT(l.angle(3) - before[3], 1.0f);
    EXPECT_GT(l.angle(4) - before[4], 1.0f);
}

TEST(TwinLevers, InsideTheDeadZoneNothingIsHeld) {
    Levers l(TwinLevers::Sae);
    const float before = l.angle(2);
    // Beyond the dead zone this same push would hold the boom's enable and back keys, so those two
    // are the ones checked below.
    l.press(0, "LeftLever", {0, 0.2f});
    for (int i = 0; i < 6; ++i) l.s.frame(1.0f / 30.0f);
    auto [enable, forward, back] = l.keys(2);
    EXPECT_FALSE(l.s.input().getKey(back));
    EXPECT_FALSE(l.s.input().getKey(enable));
    EXPECT_EQ(l.angle(2), before);
}

TEST(TwinLevers, TheChoiceIsStoredOffHidesTheLeversAndThePadFollowsThePattern) {
    Levers l(TwinLevers::Off);
    EXPECT_FALSE(l.s.object(kLevers + "LeftLever").activeInHierarchy()) << "off by default: the buttons alone";
    TwinLevers& t = l.s.get<TwinLevers>("Canvas/TwinLevers");
    t.setLevers(TwinLevers::Sae);
    // No frame runs between setLevers and these checks: the store and the levers' visibility must
    // change within the call.
    EXPECT_EQ(l.s.prefs().getInt(TwinLevers::kStoreKey), TwinLevers::Sae);
    EXPECT_TRUE(l.s.object(kLevers + "LeftLever").activeInHierarchy());
    auto* pad = tv::GamepadControls::of(l.s.rt());
    ASSERT_NE(pad, nullptr);
    // The gamepad's left stick must carry the same chord as the on-screen lever. The next line
    // pins that chord to real keys: in SAE, left lever forward is boom down, so enable plus back
    // of joint 2.
    EXPECT_EQ(pad->patternChords().left.up, l.s.get<tv::TouchStick>(kLevers + "LeftLever").up);
    EXPECT_EQ(pad->patternChords().left.up, (std::vector<int>{l.arm().KeyAB_Arrow2, l.arm().KeyBAK_Arrow2}));
    t.setLevers(7);  // not a mode: back to the buttons
    // The stored value must be Off and not the 7 passed in, so a bad mode does not come back at
    // the next load.
    EXPECT_EQ(l.s.prefs().getInt(TwinLevers::kStoreKey), TwinLevers::Off);
    EXPECT_FALSE(l.s.object(kLevers + "LeftLever").activeInHierarchy());
}

}  // namespace

namespace {

// As a player meets it: LEVERS on the main menu's settings, then the pause panel's, each one
// tap that is stored, shown chosen and brings the levers into the next level.
TEST(TwinLevers, ChosenOnEitherSettingsScreenAndKeptForTheNextLoad) {
    shelltest::ShellWorld w("levers");
    const std::string menu = "Canvas/Settings/Card/Levers/";
    const std::string play = "Overlay/Settings/Card/Levers/";
    const std::string sticks = "Canvas/HUD/GamePlay/TwinLevers/Sticks/";
    auto chosen = [&](const std::string& row, const char* option) {
        for (const char* o : {"Off", "Iso", "Sae"})
            EXPECT_EQ(w.s().object(row + o + "/Selected").activeSelf(), std::string(o) == option) << row << o;
    };
    w.start("MainMenu");
    w.s().runSeconds(0.1);
    ASSERT_TRUE(w.tap("Canvas/MainMenu/SettingsButton"));
    w.s().frame();
    chosen(menu, "Off");
    ASSERT_TRUE(w.tap(menu + "Sae"));
    w.s().frame();
    EXPECT_EQ(w.store().getInt(TwinLevers::kStoreKey, -1), TwinLevers::Sae);
    // On disk at once: a game killed now still has the levers next time.
    EXPECT_EQ(tv::PrefsStore::open(w.dataDir() + "/prefs.db")->getInt(TwinLevers::kStoreKey, -1), TwinLevers::Sae);
    chosen(menu, "Sae");

    w.restart("Gameplay");
    w.s().runSeconds(2.5);
    EXPECT_TRUE(w.active(sticks + "LeftLever"));
    EXPECT_EQ(w.s().get<tv::UiText>(sticks + "LeftLever/Label").text, "SWING <>  BOOM ^v");
    ASSERT_TRUE(w.tap("Canvas/HUD/GamePlay/PauseButton"));
    ASSERT_TRUE(w.tap("Overlay/Pause/Panel/Settings"));
    w.s().frame();
    chosen(play, "Sae");
    ASSERT_TRUE(w.tap(play + "Iso"));
    w.s().frame();
    chosen(play, "Iso");
    EXPECT_EQ(w.store().getInt(TwinLevers::kStoreKey, -1), TwinLevers::Iso);
    EXPECT_EQ(w.s().get<tv::UiText>(sticks + "LeftLever/Label").text, "SWING <>  STICK ^v");
    ASSERT_TRUE(w.tap(play + "Off"));
    w.s().frame();
    EXPECT_FALSE(w.s().object(sticks + "LeftLever").activeInHierarchy());
}

// The patterns file is a designer field like any other path: it cannot lead out of content/.
TEST(TwinLevers, APatternsFileOutsideContentIsRefusedWithOneLine) {
    tv::Log::clear();
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{
        R"({"objects": [{"name": "Levers", "components": [{"type": "TwinLevers", "patternsFile": "../../etc/passwd"}]}]})"}};
    s.frame();
    EXPECT_EQ(tv::Log::count("Levers TwinLevers: '../../etc/passwd' is not a file inside content/"), 1u);
    EXPECT_FALSE(tv::Log::contains("root:"));
}

}  // namespace

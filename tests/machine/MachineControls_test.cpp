// The shipped touch controls (content/prefabs/machine_controls.json) over the shipped machine
// (content/prefabs/machine.json) in the real gameplay scene: every hold button holds a chord
// the machine acts on, every joint direction has a button in its own set, a finger on each
// button really moves its joint, and the set on screen leaves most of the view to the job.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "level/GameManager.h"
#include "machine/Cabin.h"
#include "machine/FrontArrow.h"
#include "machine/FrontBucket.h"
#include "machine/FrontLift.h"
#include "machine/KeyPressPaused.h"
#include "machine/RearArron.h"
#include "machine/editSteer.h"
#include "platform/input/AxisButton.h"
#include "platform/input/ControllerSetLabel.h"
#include "platform/input/GamepadControls.h"
#include "platform/input/Input.h"
#include "platform/input/HoldButton.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/TabGroup.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "level/Preferences.h"
#include "support/Gameplay.h"
#include "support/HeadlessScene.h"

namespace {

// Compares the controls in the scene with what the machine's controllers read. The key codes come
// from the controllers' own fields, so the tests follow a remapped machine and fail when a button
// or the controller map does not. Finger tests press through the UI system, pad tests feed a fake
// device to the runtime, and both judge success by the world matrix of the moved part. This path
// is the root under which every touch control is looked up.
constexpr const char* kControls = "Canvas/HUD/GamePlay/Controls";
// The first three values double as page numbers of the tab group: setOf casts a page index to a
// Set, and the tests pass a Set to Select. Keep their order in step with the pages.
enum Set { kDrive = 0, kDig = 1, kLoad = 2, kCab = 3 };

// One direction of one joint: the chord that moves it and the object that moves.
struct Direction {
    // The chord is a set, so the order in which a button or map lists its keys does not matter.
    // The part is borrowed from the scene and lives no longer than it.
    std::string name;
    Set set;
    std::set<int> chord;
    tv::SceneObject* part;
};

struct ShippedControls {
    tvtest::HeadlessScene s;
    tv::UiSystem* ui = nullptr;
    // The requested level is also passed as the unlocked one, so a late level can be opened
    // directly. The UI system is fetched after the scene has started, from that scene's runtime.
    explicit ShippedControls(glm::ivec2 screen = {1920, 1080}, int level = 1) {
        tvtest::startGameplay(s, {.level = level, .unlocked = level, .screen = screen});
        ui = &tv::UiSystem::install(s.rt());
    }

    // Every joint direction of the machine's controllers, as their fields say.
    std::vector<Direction> directions() {
        std::vector<Direction> out;
        // Each chord is the joint's enable key plus one direction key, and both directions of a
        // joint are added with the same part. The tests later use that shared part to find a
        // direction's opposite.
        auto add = [&](std::string name, Set set, int enable, int key, tv::SceneObject* part) {
            out.push_back({std::move(name), set, {enable, key}, part});
        };
        auto& ra = s.get<RearArron>("Machine/Backhoe");
        const struct {
            const char* joint;
            int ab, fwd, bak;
            tv::SceneObject* part;
        } rear[] = {{"left leg", ra.KeyAB_L, ra.KeyFOR_L, ra.KeyBAK_L, ra.targetA_L.get()},
                    {"right leg", ra.KeyAB_R, ra.KeyFOR_R, ra.KeyBAK_R, ra.targetB_R.get()},
                    {"slide", ra.KeyAB_Arrow, ra.KeyFOR_Arrow, ra.KeyBAK_Arrow, ra.arrow0.get()},
                    {"swing", ra.KeyAB_Arrow1, ra.KeyFOR_Arrow1, ra.KeyBAK_Arrow1, ra.Arrow1.get()},
                    {"boom", ra.KeyAB_Arrow2, ra.KeyFOR_Arrow2, ra.KeyBAK_Arrow2, ra.Arrow2.get()},
                    {"stick", ra.KeyAB_Arrow3, ra.KeyFOR_Arrow3, ra.KeyBAK_Arrow3, ra.Arrow3.get()},
                    {"bucket", ra.KeyAB_Arrow4, ra.KeyFOR_Arrow4, ra.KeyBAK_Arrow4, ra.Arrow4.get()},
                    {"extend", ra.KeyAB_Arrow5, ra.KeyFOR_Arrow5, ra.KeyBAK_Arrow5, ra.arrow5.get()}};
        // Eight rear joints give 16 directions, all in the DIG set. The loader arm, tilt, clam and
        // two jacks below add 10 in the LOAD set, which makes the 26 the first test expects.
        for (const auto& j : rear) {
            add(std::string(j.joint) + " forward", kDig, j.ab, j.fwd, j.part);
            add(std::string(j.joint) + " back", kDig, j.ab, j.bak, j.part);
        }
        auto& fa = s.get<FrontArrow>("Machine/Loader");
        add("loader arm forward", kLoad, fa.KeyAB1, fa.KeyFOR1, fa.arm.get());
        add("loader arm back", kLoad, fa.KeyAB1, fa.KeyBAK1, fa.arm.get());
        add("tilt forward", kLoad, fa.KeyAB2, fa.KeyFOR2, fa.plate.get());
        add("tilt back", kLoad, fa.KeyAB2, fa.KeyBAK2, fa.plate.get());
        auto& fb = s.get<FrontBucket>("Machine/Loader");
        add("clam forward", kLoad, fb.KeyAB, fb.KeyFOR, fb.target.get());
        add("clam back", kLoad, fb.KeyAB, fb.KeyBAK, fb.target.get());
        auto& fl = s.get<FrontLift>("Machine/Loader");
        add("left jack forward", kLoad, fl.KeyAB_L, fl.KeyFOR_L, fl.targetA_L.get());
        add("left jack back", kLoad, fl.KeyAB_L, fl.KeyBAK_L, fl.targetA_L.get());
        add("right jack forward", kLoad, fl.KeyAB_R, fl.KeyFOR_R, fl.targetB_R.get());
        add("right jack back", kLoad, fl.KeyAB_R, fl.KeyBAK_R, fl.targetB_R.get());
        return out;
    }

    // Single keys the machine and the scene read: the brake in DRIVE, the rest in the cab drawer.
    std::map<int, Set> singleKeys() {
        // Door, window and time keys are read from the components that act on them; only 304 and
        // 303 are written out as numbers.
        auto& cab = s.get<Cabin>("Machine/Cab");
        auto& time = s.get<KeyPressPaused>("KeyPress");
        return {{304, kDrive},           {303, kCab},
                {cab.keyLeftDoor, kCab}, {cab.keyRightDoor, kCab}, {cab.keyLeftWindow, kCab}, {cab.keyRightWindow, kCab},
                {time.motionSlow0, kCab}, {time.motionSlow1, kCab}, {time.motionMedium, kCab}, {time.motionFast, kCab}};
    }

    tv::TabGroup& tabs() { return s.get<tv::TabGroup>(kControls); }
    // The set a control belongs to: the tab page holding it, or the cab drawer.
    Set setOf(const tv::SceneObject& o) {
        // A control belongs to a page if it is one of the page's root objects or sits anywhere
        // beneath one. Whatever is under no page comes back as kCab, and that includes the tabs
        // and camera buttons as well as the drawer.
        const auto& pages = tabs().pages;
        for (size_t p = 0; p < pages.size(); ++p)
            for (const auto& root : pages[p].objects)
                if (root && (&o == root.get() || o.isDescendantOf(root.get()))) return static_cast<Set>(p);
        return kCab;
    }
    std::vector<tv::HoldButton*> holdButtons() {
        std::vector<tv::HoldButton*> out;
        // The true argument asks for buttons on hidden pages too. The tests need them, as only one
        // set is on screen at a time.
        s.object(kControls).getComponentsInChildren<tv::HoldButton>(out, true);
        return out;
    }
    // A finger held on a control for a number of frames.
    void hold(tv::SceneObject& button, int frames) {
        // The press lands on the middle of the button, converted from screen to window coordinates
        // for inject. It goes through the UI like a real finger, so the button's set has to be
        // selected and laid out beforehand. The extra frame after Up lets the release take effect
        // before the caller measures.
        auto& rect = *button.getComponent<tv::UiRect>();
        const glm::vec2 at = ui->screenToWindow(rect.screenPoint({0.5f, 0.5f}));
        ui->inject({tv::PointerPhase::Down, 3, at.x, at.y, 0});
        s.runFrames(frames);
        ui->inject({tv::PointerPhase::Up, 3, at.x, at.y, 0});
        s.frame();
    }
};

TEST(MachineControls, EveryHoldButtonHoldsAChordTheMachineActsOnAndEveryDirectionHasOneInItsSet) {
    ShippedControls c;
    const auto dirs = c.directions();
    ASSERT_EQ(dirs.size(), 26u) << "the machine's joint directions";
    const auto singles = c.singleKeys();
    std::map<std::string, int> buttonsPerDirection;
    for (tv::HoldButton* b : c.holdButtons()) {
        // Comparing whole sets means a button with one key too many matches no direction and falls
        // through to the single key checks, where it fails.
        const std::set<int> keys(b->keys.begin(), b->keys.end());
        const std::string path = b->object().path();
        const Direction* match = nullptr;
        for (const Direction& d : dirs)
            if (d.chord == keys) match = &d;
        if (match) {
            ++buttonsPerDirection[match->name];
            EXPECT_EQ(c.setOf(b->object()), match->set) << path << " (" << match->name << ") is in the wrong set";
            continue;
        }
        ASSERT_EQ(keys.size(), 1u) << path << " holds keys no controller reads together";
        auto single = singles.find(*keys.begin());
        ASSERT_NE(single, singles.end()) << path << " holds key " << *keys.begin() << " that nothing reads";
        EXPECT_EQ(c.setOf(b->object()), single->second) << path;
    }
    // Indexing the map gives 0 for a direction no button matched, so this line catches a missing
    // button as well as a doubled one.
    for (const Direction& d : dirs) EXPECT_EQ(buttonsPerDirection[d.name], 1) << d.name << " needs exactly one button";
}

TEST(MachineControls, AFingerOnEachButtonMovesItsJoint) {
    ShippedControls c;
    c.s.runSeconds(2.5);  // the level's start cover takes taps until it has faded (2 s)
    const auto dirs = c.directions();
    std::map<std::set<int>, tv::SceneObject*> buttonFor;
    // Keyed by chord, so a joint direction leads straight to its button. This relies on one button
    // per chord, which the test above checks.
    for (tv::HoldButton* b : c.holdButtons()) buttonFor[{b->keys.begin(), b->keys.end()}] = &b->object();
    for (const Direction& d : dirs) {
        c.tabs().Select(d.set);
        c.s.frame();  // laid out
        // A chord without a button yields a null pointer here, which the next line reports by the
        // direction's name.
        tv::SceneObject* button = buttonFor[d.chord];
        ASSERT_NE(button, nullptr) << d.name;
        ASSERT_TRUE(button->activeInHierarchy()) << d.name << " shows with its set";
        // The opposite direction first, so a joint that starts at this end has room to move.
        const Direction* opposite = nullptr;
        for (const Direction& o : dirs)
            if (o.part == d.part && &o != &d) opposite = &o;
        ASSERT_NE(opposite, nullptr) << d.name;
        // No second Select is needed for the opposite button: both directions of a joint are in
        // the same set, so it is already on screen.
        c.hold(*buttonFor[opposite->chord], 20);
        const glm::mat4 before = d.part->transform().localToWorld();
        c.hold(*button, 20);
        const glm::mat4 after = d.part->transform().localToWorld();
        // Adds up how far the four matrix columns moved. The first three change when the part
        // turns and the last when it shifts, so one number serves hinges and slides alike. A slide
        // of 0.002 passes the 0.001 limit, and so does a turn of 0.1 degrees, where two unit
        // columns move about 0.0017 each.
        float change = 0;
        for (int i = 0; i < 4; ++i) change += glm::length(after[i] - before[i]);
        EXPECT_GT(change, 1e-3f) << d.name << ": " << button->path() << " did not move " << d.part->path();
    }
}

// Share of the screen the controls of the shown set cover (with the tabs and the camera and
// cab buttons that are always there), measured on a grid of screen pixels.
float coveredShare(ShippedControls& c, int set, bool withAlwaysOn) {
    const glm::ivec2 screen = c.ui->screenSize();
    // One byte per screen pixel remembers what is already covered.
    std::vector<char> covered(static_cast<size_t>(screen.x) * screen.y, 0);
    size_t count = 0;
    std::vector<tv::UiRect*> rects;
    c.s.object(kControls).getComponentsInChildren<tv::UiRect>(rects);
    for (tv::UiRect* rect : rects) {
        tv::SceneObject& o = rect->object();
        const bool isControl = o.getComponent<tv::HoldButton>() || o.getComponent<tv::AxisButton>() ||
                               o.getComponent<editSteer>() || o.getComponent<tv::UiButton>();
        if (!isControl || !o.activeInHierarchy()) continue;
        // The tabs, camera and cab buttons count as kCab in setOf, so they drop out when only the
        // set's own share is asked for.
        if (!withAlwaysOn && c.setOf(o) != set) continue;
        auto& r = *rect;
        const glm::vec2 lo = r.screenPoint({0, 0}), hi = r.screenPoint({1, 1});
        // Clamping to the screen keeps the index inside the grid when a control sticks out over an
        // edge. The fractions are cut off and the upper end is left out: from 10.6 to 20.2 the
        // pixels 10 to 19 count.
        for (int y = std::max(0, int(lo.y)); y < std::min(screen.y, int(hi.y)); ++y)
            for (int x = std::max(0, int(lo.x)); x < std::min(screen.x, int(hi.x)); ++x) {
                char& p = covered[static_cast<size_t>(y) * screen.x + x];
                // A pixel under two overlapping controls is counted once, so the share cannot go
                // over 1.
                if (!p) ++count;
                p = 1;
            }
    }
    return static_cast<float>(count) / (static_cast<float>(screen.x) * screen.y);
}

struct ScreenCase {
    glm::ivec2 size;
};
struct ControlSets : ::testing::TestWithParam<ScreenCase> {};

TEST_P(ControlSets, OnlyTheChosenSetIsOnScreenAndItLeavesTheViewToTheJob) {
    ShippedControls c(GetParam().size);
    for (int set : {kDig, kLoad, kDrive}) {
        c.tabs().Select(set);
        c.s.frame();
        for (tv::HoldButton* b : c.holdButtons()) {
            // Cab controls do not follow the tabs, so the rule that a button shows only with its
            // set cannot be applied to them.
            if (c.setOf(b->object()) == kCab) continue;
            EXPECT_EQ(b->object().activeInHierarchy(), c.setOf(b->object()) == set) << b->object().path() << " with set " << set;
        }
        EXPECT_FALSE(c.s.object(std::string(kControls) + "/Cab/Drawer").activeSelf()) << "the cab drawer starts shut";
        // The set's own share is only printed. The limit below is put on the full share, since
        // that is what the player has in front of the view.
        const float own = coveredShare(c, set, false), all = coveredShare(c, set, true);
        std::printf("screen %dx%d set %d: its controls cover %.1f%%, with tabs, camera and cab %.1f%%\n", GetParam().size.x,
                    GetParam().size.y, set, own * 100, all * 100);
        EXPECT_LT(all, 0.25f) << "well under a third of the view";
        // Every control lies fully on the screen.
        std::vector<tv::UiRect*> rects;
        c.s.object(kControls).getComponentsInChildren<tv::UiRect>(rects);
        for (tv::UiRect* r : rects) {
            if (!(r->object().getComponent<tv::HoldButton>() || r->object().getComponent<tv::AxisButton>())) continue;
            const glm::vec2 lo = r->screenPoint({0, 0}), hi = r->screenPoint({1, 1});
            // Half a pixel of slack allows for rounding in the layout of controls that sit right
            // at an edge.
            EXPECT_TRUE(lo.x >= -0.5f && lo.y >= -0.5f && hi.x <= GetParam().size.x + 0.5f && hi.y <= GetParam().size.y + 0.5f)
                << r->object().path();
        }
    }
}

// The breaker level: the machine drives there on DRIVE and finds DIG up once it has stopped.
TEST(MachineControls, TheBreakerLevelOpensOnDigWhenTheMachineArrives) {
    ShippedControls c({1920, 1080}, 8);
    c.s.runFrames(5);
    EXPECT_EQ(c.tabs().selected, kDrive);
    const glm::vec3 job = c.s.object("Levels/Level08/Target").transform().position();
    // Puts the machine 8 units short of the target along z and half a unit above it, so it drops
    // onto its wheels. No tab is selected by this test, so the change from DRIVE to DIG must come
    // from the scene itself.
    c.s.object("Machine").transform().setPosition(job + glm::vec3(0, 0.5f, -8));
    c.s.runFrames(90);  // it settles on its wheels
    EXPECT_EQ(c.tabs().selected, kDig);
    EXPECT_TRUE(c.s.object(std::string(kControls) + "/Dig").activeSelf());
    EXPECT_FALSE(c.s.object(std::string(kControls) + "/Pedals").activeSelf());
}

// A 16:9 window and a wide 19.5:9 one, because the layout has to hold at both shapes.
INSTANTIATE_TEST_SUITE_P(Screens, ControlSets, ::testing::Values(ScreenCase{{1280, 720}}, ScreenCase{{2340, 1080}}));

// A game controller as the runtime's device: the buttons and axes it holds this frame.
struct FakePad : tv::InputDevice {
    // The state is reported again every frame until the test changes it, so setting it once is a
    // hold and clearing it is a release.
    tv::GamepadState state;
    void poll(tv::InputFrame& frame) override { frame.pad = state; }
};

// Where a chord is on the controller: a set and a stick direction, or a button of its own.
struct PadPlace {
    // Either the button is filled in and the set is -1, or the axis and value are filled in and
    // the set is an index into the map's sets.
    int set = -1;  // -1: a button holds it in any set
    std::string axis;
    float value = 0;
    std::string button;
};

std::vector<PadPlace> padPlacesOf(const tv::GamepadControls& pad, const std::set<int>& chord) {
    std::vector<PadPlace> out;
    const tv::GamepadMap& map = pad.map();
    // Buttons are collected before sticks, so a caller that takes the first place gets a button
    // where there is one and need not change the set. All the keys a button holds must equal the
    // chord, so one that moves something else as well is not accepted.
    for (const auto& b : map.buttons)
        if (std::set<int>(b.holds.begin(), b.holds.end()) == chord) out.push_back({-1, "", 0, b.button});
    for (size_t i = 0; i < map.sets.size(); ++i) {
        const tv::GamepadControlSet& set = map.sets[i];
        // A set marked as patterned takes its chords from the lever pattern in use. If that
        // pattern is empty, judged by its left stick's left chord, the set's own sticks apply
        // instead.
        const bool patterned = set.pattern && !pad.patternChords().left.left.empty();
        const tv::StickPattern& sticks = patterned ? pad.patternChords() : set.sticks;
        const struct {
            const tv::StickChords& chords;
            const char *x, *y;
        } both[] = {{sticks.left, "leftx", "lefty"}, {sticks.right, "rightx", "righty"}};
        // Two sticks with four directions each are compared per set. A chord found as the right
        // stick's up in set 0, for instance, becomes the place {0, "righty", -1}.
        for (const auto& stick : both) {
            // The controller's y grows toward the player: pushed away is up.
            const struct {
                const std::vector<int>& keys;
                const char* axis;
                float value;
            } dirs[] = {{stick.chords.left, stick.x, -1}, {stick.chords.right, stick.x, 1},
                        {stick.chords.up, stick.y, -1}, {stick.chords.down, stick.y, 1}};
            for (const auto& d : dirs)
                if (std::set<int>(d.keys.begin(), d.keys.end()) == chord)
                    out.push_back({static_cast<int>(i), d.axis, d.value, ""});
        }
    }
    return out;
}

TEST(MachineControls, EveryJointDirectionHasItsOwnPlaceOnTheControllerAndMovesItsJoint) {
    ShippedControls c;
    tv::GamepadControls& pad = tv::GamepadControls::install(c.s.rt());
    FakePad device;
    c.s.rt().addInputDevice(&device);
    auto frames = [&](int n) { c.s.runFrames(n); };
    // The empty frame after the press matters: without it the next tap would look like the same
    // button still held, and the set would not step again.
    auto tap = [&](const std::string& button) {
        device.state = {{button}, {}};
        frames(1);
        device.state = {};
        frames(1);
    };
    auto reach = [&](const PadPlace& p) {
        if (p.set < 0) return;
        // Stepping goes forward only and depends on the sets wrapping round to reach an earlier
        // one. The limit of 8 taps stops the loop if the wanted set never comes up; hold then
        // checks that it was reached.
        for (int i = 0; i < 8 && static_cast<int>(pad.controlSet()) != p.set; ++i) tap(pad.map().nextSet);
    };
    auto hold = [&](const PadPlace& p, int n) {
        reach(p);
        if (p.set >= 0) ASSERT_EQ(static_cast<int>(pad.controlSet()), p.set);
        // Only the one button or the one axis is reported, the axis at full deflection, so any
        // movement comes from this place alone.
        device.state = p.button.empty() ? tv::GamepadState{{}, {{p.axis, p.value}}} : tv::GamepadState{{p.button}, {}};
        frames(n);
        device.state = {};
        frames(1);
    };
    const auto dirs = c.directions();
    for (const Direction& d : dirs) {
        const auto places = padPlacesOf(pad, d.chord);
        ASSERT_FALSE(places.empty()) << d.name << ": no button or stick of the controller holds its chord alone";
        const Direction* opposite = nullptr;
        for (const Direction& o : dirs)
            if (o.part == d.part && &o != &d) opposite = &o;
        ASSERT_NE(opposite, nullptr) << d.name;
        const auto back = padPlacesOf(pad, opposite->chord);
        ASSERT_FALSE(back.empty()) << opposite->name;
        // Works the joint the other way first, to give it room if it starts at the end of its
        // travel. The matrix is read afterwards, so this movement is not counted.
        hold(back.front(), 20);
        const glm::mat4 before = d.part->transform().localToWorld();
        hold(places.front(), 20);
        const glm::mat4 after = d.part->transform().localToWorld();
        float change = 0;
        for (int i = 0; i < 4; ++i) change += glm::length(after[i] - before[i]);
        EXPECT_GT(change, 1e-3f) << d.name << " did not move " << d.part->path() << " from the controller";
    }
    // The runtime was given the address of a local that is destroyed before the scene, so it is
    // taken out first.
    c.s.rt().removeInputDevice(&device);
}

// While a controller is used the screen says which set its sticks work; it goes when the
// controller is put down.
TEST(MachineControls, TheActiveControllerSetIsShownWhileTheControllerIsUsed) {
    ShippedControls c;
    tv::GamepadControls& pad = tv::GamepadControls::install(c.s.rt());
    FakePad device;
    c.s.rt().addInputDevice(&device);
    const std::string panel = "Canvas/HUD/GamePlay/PadSet/Panel";
    c.s.runFrames(10);
    EXPECT_FALSE(c.s.object(panel).activeInHierarchy()) << "shown with no controller in use";
    // Taking as many steps as there are sets visits each name once and ends where it began: with
    // three sets starting at 0 the order is 1, 2, 0. That covers the wrap from last to first as
    // well.
    for (size_t step = 0; step < pad.map().sets.size(); ++step) {
        device.state = {{pad.map().nextSet}, {}};
        c.s.runFrames(1);
        device.state = {};
        // Two frames without input give the label time to show the new set, and check that it
        // stays up just after the button is let go.
        c.s.runFrames(2);
        ASSERT_TRUE(c.s.object(panel).activeInHierarchy());
        EXPECT_EQ(c.s.get<tv::UiText>(panel + "/Text").text, tv::ControllerSetLabel::textFor(pad.controlSetName()));
    }
    // No input at all arrives in these 10 s, so the controller counts as put down well before the
    // last check.
    c.s.runSeconds(10);
    EXPECT_FALSE(c.s.object(panel).activeInHierarchy()) << "still shown long after the controller was put down";
    c.s.rt().removeInputDevice(&device);
}

}  // namespace

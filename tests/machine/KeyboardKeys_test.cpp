// Every key the keys overlay lists (the labelled entries of content/input/keyboard.json) does
// what its line says, in the real gameplay scene with the shipped machine: each key is held
// on its own, through the keyboard map, and the machine, camera or game is checked.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "level/GameManager.h"
#include "machine/Cabin.h"
#include "machine/CameraOrbitEx.h"
#include "machine/WorkView.h"
#include "machine/CarControllerEX.h"
#include "machine/FrontArrow.h"
#include "machine/FrontBucket.h"
#include "machine/FrontLift.h"
#include "machine/RearArron.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/KeysOverlay.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "level/Preferences.h"
#include "support/Gameplay.h"
#include "support/HeadlessScene.h"

namespace {

// Boots the gameplay scene and offers the lookups that the probes below read the machine through.
// A table ties each overlay label to a probe, a sign and sometimes an opposite label. The main
// test reads a probe, holds one key, reads the probe again and compares the two values. One Game
// serves all the keys in a test, so whatever a key changes carries over to the next one unless the
// loop puts it back.
struct Game {
    tvtest::HeadlessScene s;
    Game() {
        tvtest::startGameplay(s);
        s.runFrames(29);  // settle on the wheels
    }
    tv::SceneObject& machine() { return s.object("Machine"); }
    // A point of a part in the machine's own frame (+X right, +Y up, +Z forward).
    glm::vec3 inMachine(tv::SceneObject* part) {
        // The 1 in the fourth component makes the inverse matrix apply the translation too, so the
        // result is a position relative to the machine. A probe built on it is not fooled when the
        // whole machine rolls or turns during the hold.
        return glm::vec3(machine().transform().worldToLocal() * glm::vec4(part->transform().position(), 1));
    }
    // The pose an object had when first asked about.
    glm::quat rest(tv::SceneObject* o) {
        // The pose is recorded on the first request and never refreshed. For a cab part that first
        // request comes from the reading before the key goes down, so that reading is about 0 and
        // later ones measure the turn away from it.
        auto it = rest_.find(o);
        if (it == rest_.end()) it = rest_.emplace(o, o->transform().localRotation()).first;
        return it->second;
    }
    RearArron& rear() { return s.get<RearArron>("Machine/Backhoe"); }
    FrontArrow& loader() { return s.get<FrontArrow>("Machine/Loader"); }
    CameraOrbitEx& orbit() { return s.get<CameraOrbitEx>("CameraRig"); }
    CarControllerEX& drive() { return s.get<CarControllerEX>("Machine"); }

private:
    std::map<tv::SceneObject*, glm::quat> rest_;
};

using Probe = std::function<float(Game&)>;

// What a line of the overlay promises: the probe moves this way (+1 up, −1 down, 0 any change)
// while its key is held, after the opposite line's key (if any) made room.
struct Promise {
    // The probe takes the Game as an argument instead of capturing one, so the table can be built
    // without a scene. A null opposite means the value has room to move from where it already is.
    Probe probe;
    int sign;
    const char* opposite = nullptr;
};

// For unit quaternions this is 1 - |cos(half the angle)|, which is 0 for the same pose and grows
// with the turn. The absolute value is needed because q and -q are the same rotation. A turn of 10
// degrees gives 1 - cos(5 degrees), about 0.0038.
float angleDelta(const glm::quat& a, const glm::quat& b) { return 1 - std::fabs(glm::dot(a, b)); }

// Keys of the map are matched with the overlay labels character for character, so renaming a label
// in keyboard.json means renaming it here, also where it is named as an opposite. The helper
// lambdas are captured by value because the returned probes outlive this function's locals.
std::map<std::string, Promise> promises() {
    auto bucketAt = [](Game& g) { return g.inMachine(g.rear().Arrow4.get()); };
    // Only x and z enter the distance, so this is how far Arrow4 stands out from Arrow1 over the
    // ground. A change of height alone leaves it as it was.
    auto reach = [](Game& g) {
        glm::vec3 d = g.inMachine(g.rear().Arrow4.get()) - g.inMachine(g.rear().Arrow1.get());
        return std::hypot(d.x, d.z);
    };
    // World positions will do here, unlike in the other arm probes: the distance between two
    // points stays the same when the machine carries both along.
    auto extension = [](Game& g) { return glm::length(g.rear().Arrow4->transform().position() - g.rear().Arrow3->transform().position()); };
    // The outer call fixes the side and returns the probe itself, so legY(true) reads targetA_L
    // and legY(false) reads targetB_R, both as heights in the machine's frame.
    auto legY = [](bool left) { return [left](Game& g) { return g.inMachine((left ? g.rear().targetA_L : g.rear().targetB_R).get()).y; }; };
    auto jackY = [](bool left) {
        return [left](Game& g) {
            auto& fl = g.s.get<FrontLift>("Machine/Loader");
            return g.inMachine((left ? fl.targetA_L : fl.targetB_R).get()).y;
        };
    };
    auto loaderY = [](Game& g) { return g.inMachine(g.loader().plate.get()).y; };
    auto plate = [](Game& g) { return g.loader().plateRot.x; };
    auto clam = [](Game& g) { return g.s.get<FrontBucket>("Machine/Loader").storedRotation().x; };
    // How far a cab element stands turned from its rest pose.
    auto cab = [](tv::Ref<tv::SceneObject> Cabin::*part) {
        // A pointer to member picks the part, so one lambda serves both doors and both windows.
        // The factor 1000 lifts small turns over the test's 1e-4 margin: 1 degree gives about
        // 0.000038 unscaled, which would not count, and 0.038 scaled, which does.
        return [part](Game& g) {
            tv::SceneObject* o = (g.s.get<Cabin>("Machine/Cab").*part).get();
            return angleDelta(o->transform().localRotation(), g.rest(o)) * 1000;
        };
    };
    auto timeScale = [](Game& g) { return g.s.rt().time().timeScale(); };
    // Sign 0 accepts a change either way, which suits toggles and stored angles whose direction is
    // not checked here. "Normal speed" names "Stop time" as its opposite because the test sets the
    // time scale back to 1 after each key; without slowing time first, the scale would have
    // nothing to rise from.
    return {
        {"Drive forward", {[](Game& g) { return g.s.input().getAxis("Vertical"); }, +1}},
        {"Reverse", {[](Game& g) { return g.s.input().getAxis("Vertical"); }, -1}},
        {"Steer right", {[](Game& g) { return g.drive().steerFactor(); }, +1}},
        {"Steer left", {[](Game& g) { return g.drive().steerFactor(); }, -1}},
        {"Brake", {[](Game& g) { return g.s.input().getKey(tv::keys::kLeftShift) ? 1.0f : 0.0f; }, +1}},
        {"Swing left", {[=](Game& g) { return bucketAt(g).x; }, -1, "Swing right"}},
        {"Swing right", {[=](Game& g) { return bucketAt(g).x; }, +1, "Swing left"}},
        {"Boom up", {[=](Game& g) { return bucketAt(g).y; }, +1, "Boom down"}},
        {"Boom down", {[=](Game& g) { return bucketAt(g).y; }, -1, "Boom up"}},
        {"Stick out", {reach, +1, "Stick in"}},
        {"Stick in", {reach, -1, "Stick out"}},
        {"Bucket open", {[](Game& g) { return g.rear().myRotation_Arrow4.x; }, 0, "Bucket curl"}},
        {"Bucket curl", {[](Game& g) { return g.rear().myRotation_Arrow4.x; }, 0, "Bucket open"}},
        {"Extend out", {extension, +1, "Extend in"}},
        {"Extend in", {extension, -1, "Extend out"}},
        {"Slide left", {[](Game& g) { return g.inMachine(g.rear().arrow0.get()).x; }, -1, "Slide right"}},
        {"Slide right", {[](Game& g) { return g.inMachine(g.rear().arrow0.get()).x; }, +1, "Slide left"}},
        {"Left leg up", {legY(true), +1, "Left leg down"}},
        {"Left leg down", {legY(true), -1, "Left leg up"}},
        {"Right leg up", {legY(false), +1, "Right leg down"}},
        {"Right leg down", {legY(false), -1, "Right leg up"}},
        {"Loader up", {loaderY, +1, "Loader down"}},
        {"Loader down", {loaderY, -1, "Loader up"}},
        {"Tilt back", {plate, 0, "Tilt dump"}},
        {"Tilt dump", {plate, 0, "Tilt back"}},
        {"Clam open", {clam, 0, "Clam close"}},
        {"Clam close", {clam, 0, "Clam open"}},
        {"Left jack up", {jackY(true), +1, "Left jack down"}},
        {"Left jack down", {jackY(true), -1, "Left jack up"}},
        {"Right jack up", {jackY(false), +1, "Right jack down"}},
        {"Right jack down", {jackY(false), -1, "Right jack up"}},
        {"Left door", {cab(&Cabin::Door_Left), 0}},
        {"Right door", {cab(&Cabin::Door_Right), 0}},
        {"Left window", {cab(&Cabin::Window_Left), 0}},
        {"Right window", {cab(&Cabin::Window_Right), 0}},
        {"Stop time", {timeScale, -1}},
        {"Slow motion 1/20", {timeScale, -1}},
        {"Slow motion 1/3", {timeScale, -1}},
        {"Normal speed", {timeScale, +1, "Stop time"}},
        {"Orbit right", {[](Game& g) { return g.orbit().yaw(); }, +1}},
        {"Orbit left", {[](Game& g) { return g.orbit().yaw(); }, -1}},
        {"Camera lower", {[](Game& g) { return g.s.object("CameraRig").transform().position().y; }, -1, "Camera higher"}},
        {"Camera higher", {[](Game& g) { return g.s.object("CameraRig").transform().position().y; }, +1}},
        {"Zoom in", {[](Game& g) { return g.orbit().distance; }, -1}},
        {"Zoom out", {[](Game& g) { return g.orbit().distance; }, +1}},
        {"Hold the camera still", {[](Game& g) { return g.orbit().yawGain(); }, -1}},
        {"Camera follows / free", {[](Game& g) { return g.orbit().following() ? 1.0f : 0.0f; }, 0}},
        {"Work view: watch the bucket", {[](Game& g) { return g.s.get<WorkView>("CameraRig").on() ? 1.0f : 0.0f; }, 0}},
        {"Pause, close a panel, back", {[](Game& g) { return g.s.object("Overlay/Pause").activeSelf() ? 1.0f : 0.0f; }, +1}},
        {"Show or hide these keys", {[](Game& g) { return g.s.object("Overlay/Keys").activeSelf() ? 1.0f : 0.0f; }, +1}},
    };
}

// What comes back is a reference, not a copy, so use it only while the Game it came from is alive.
const tv::KeyboardMap& shippedMap(Game& g) { return tv::TouchControls::of(g.s.rt())->keyboardMap(); }

// When several keys share a label the first one stands for it. An unknown label gives -1, so the
// opposites named in the table have to be real labels of the map.
int firstKeyOf(const tv::KeyboardMap& map, const std::string& label) {
    for (const auto& h : map.help())
        if (h.label == label) return h.keys.front();
    return -1;
}

// The key is still down on return. Probes such as the drive axis and the brake read the input
// itself and would be back at rest after a release, so the caller samples first and then calls
// clearTest.
void holdFor(Game& g, int key, int frames) {
    g.s.holdKey(key);
    g.s.runFrames(frames);
}

TEST(KeyboardKeys, EveryKeyOnTheOverlayDoesWhatItsLineSays) {
    Game g;
    const auto& map = shippedMap(g);
    const auto table = promises();
    // Guards against a map that loads empty or cut short, since the loops below would then pass
    // without checking anything.
    ASSERT_GT(map.help().size(), 40u);
    // The first pass goes through every line with steering allowed by the buttons. The second
    // calls setallowsteer(false) and repeats just the "Drive" group.
    for (bool wheel : {false, true}) {
        for (const auto& h : map.help()) {
            auto it = table.find(h.label);
            ASSERT_NE(it, table.end()) << "the overlay lists \"" << h.label << "\", which nothing here checks";
            const Promise& p = it->second;
            if (wheel && h.group != "Drive") continue;  // the second pass: steering with the wheel chosen
            g.drive().setallowsteer(!wheel);
            // Alternative keys of one line are tried one at a time, so a dead key cannot hide
            // behind a working one.
            for (int key : h.keys) {
                const std::string what = h.label + " (" + tv::KeyboardMap::keyName(key) + (wheel ? ", wheel" : "") + ")";
                g.s.input().clearTest();
                // A joint resting at the end of its travel could not move further. Holding the
                // opposite key for 25 frames brings it away from that end; the release and two
                // more frames come before the first reading, so that the opposite key no longer
                // acts on it.
                if (p.opposite) {
                    holdFor(g, firstKeyOf(map, p.opposite), 25);
                    g.s.input().clearTest();
                    g.s.runFrames(2);
                }
                const float before = p.probe(g);
                holdFor(g, key, 25);
                const float after = p.probe(g);
                if (p.sign > 0) {
                    EXPECT_GT(after, before + 1e-4f) << what;
                } else if (p.sign < 0) {
                    EXPECT_LT(after, before - 1e-4f) << what;
                } else {
                    EXPECT_GT(std::fabs(after - before), 1e-4f) << what;
                }
                g.s.input().clearTest();
                g.s.runFrames(2);
                // Undo what a line leaves behind, so the next line starts from play.
                g.s.rt().time().setTimeScale(1);
                // The pause panel is closed through the game manager, so the next line does not
                // start in a paused game.
                if (g.s.object("Overlay/Pause").activeSelf()) g.s.get<GameManager>("GameManager").btn_resume();
                // The overlay's own key works as a toggle, so one more frame of it hides the
                // overlay again. The clearTest and two frames that follow let that key go before
                // another is pressed.
                if (g.s.object("Overlay/Keys").activeSelf()) holdFor(g, firstKeyOf(map, "Show or hide these keys"), 1);
                g.s.input().clearTest();
                g.s.runFrames(2);
            }
        }
    }
}

TEST(KeyboardKeys, TheOverlayShowsEveryLabelledKey) {
    Game g;
    holdFor(g, tv::KeyboardMap::keyCode("f1").value(), 2);
    ASSERT_TRUE(g.s.object("Overlay/Keys").activeSelf()) << "F1 shows the overlay";
    // It opens over the help card too: words behind it must not read through its columns.
    EXPECT_EQ(g.s.get<tv::UiImage>("Overlay/Keys/Panel").alpha(), 1.0f);
    // Every column gets a newline at its end, so its last entry is closed like the others and the
    // search for label plus newline can find it.
    std::string shown;
    for (const char* column : {"Column0", "Column1", "Column2"})
        shown += g.s.get<tv::UiText>(std::string("Overlay/Keys/Panel/") + column).text + "\n";
    for (const auto& h : shippedMap(g).help()) {
        // Three spaces in front and a newline behind pin the match to a whole label, so a label
        // that is only part of a longer one does not pass.
        const size_t line = shown.find("   " + h.label + "\n");
        ASSERT_NE(line, std::string::npos) << h.label;
        // Cuts out the text between the previous newline and the label. With the newline at 10 and
        // the match at 15 it takes 4 characters from 11. On the very first line rfind returns
        // npos, and the unsigned arithmetic wraps to start 0 and length line, which is again the
        // right piece.
        const std::string keys = shown.substr(shown.rfind('\n', line) + 1, line - shown.rfind('\n', line) - 1);
        for (int k : h.keys) {
            const std::string name = tv::KeyboardMap::keyName(k);
            // A hit counts when it fills a whole entry between " / " marks: the name "1" is not
            // listed by "2 / F1". The search goes on after a hit that fails, because the real
            // entry may come later on the line.
            bool listed = false;
            for (size_t at = keys.find(name); at != std::string::npos; at = keys.find(name, at + 1))
                listed |= (at == 0 || keys.compare(at - 3, 3, " / ") == 0) &&
                          (at + name.size() == keys.size() || keys.compare(at + name.size(), 3, " / ") == 0);
            EXPECT_TRUE(listed) << name << " on the line of " << h.label << ": " << keys;
        }
    }
    for (const char* heading : {"DRIVE", "DIG", "LOAD", "CAB", "CAMERA", "GAME"}) EXPECT_NE(shown.find(heading), std::string::npos) << heading;
}

}  // namespace

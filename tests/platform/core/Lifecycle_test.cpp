/*
 * Drives components through their lifecycle in a headless scene and compares the hooks that ran,
 * in order, with an expected list. Recording components append to one shared global list, which
 * tests clear at the moment they want to start watching. Attaching a component wakes and enables
 * it within the call, while start, the updates and destruction wait for a frame. Frame length
 * decides whether a fixed step happens: 0.02 s gives one at 50 Hz, 0.001 s gives none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/schedule/Scheduler.h"
#include "platform/tween/TweenSystem.h"
#include "platform/RegisterPlatform.h"
#include "support/HeadlessScene.h"

namespace {

// Outlives each test, so whoever uses it has to clear it first; entries left by an earlier test
// would break the exact comparisons.
std::vector<std::string> gCalls;

// Writes "tag.hook" for each lifecycle hook it receives, so the list shows both who was called and
// when.
struct Recorder : tv::Component {
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void awake() override { gCalls.push_back(tag + ".awake"); }
    void onEnable() override { gCalls.push_back(tag + ".enable"); }
    void start() override { gCalls.push_back(tag + ".start"); }
    void fixedUpdate() override { gCalls.push_back(tag + ".fixed"); }
    void update() override { gCalls.push_back(tag + ".update"); }
    void lateUpdate() override { gCalls.push_back(tag + ".late"); }
    void onDisable() override { gCalls.push_back(tag + ".disable"); }
    void onDestroy() override { gCalls.push_back(tag + ".destroy"); }
};

struct LifecycleTest : ::testing::Test {
    tvtest::HeadlessScene s{tv::registerPlatformTypes};
    void SetUp() override { gCalls.clear(); }
    // Frames short enough that no 50 Hz step falls in them.
    void shortFrame() { s.frame(0.001f); }
};

TEST_F(LifecycleTest, CreateEnableStartThenUpdates) {
    auto& o = s.scene().createObject("A");
    o.addComponent<Recorder>("a");
    // No frame has run yet: both calls come from addComponent itself.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.awake", "a.enable"}));
    gCalls.clear();
    s.frame(0.02f);  // exactly one fixed step
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.start", "a.fixed", "a.update", "a.late"}))
        << "start comes before the first fixed step and update";
}

TEST_F(LifecycleTest, NoUpdatesWhileDisabledOrInactive) {
    auto& o = s.scene().createObject("A");
    auto& r = o.addComponent<Recorder>("a");
    // Gets start out of the way, so the lists below show only what switching off and on causes.
    shortFrame();
    gCalls.clear();
    r.setEnabled(false);
    shortFrame();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.disable"}));
    gCalls.clear();
    r.setEnabled(true);
    // Switched off again before a frame runs, so enable and disable both appear, at once and in
    // that order, with no update between them.
    o.setActive(false);
    shortFrame();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.enable", "a.disable"}));
    gCalls.clear();
    o.setActive(true);
    shortFrame();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.enable", "a.update", "a.late"})) << "start runs only once";
}

// Types that override only some of the three per-frame hooks: the passes learn to skip the
// others, never the ones a type (or a type it derives from) does override.
struct OnlyLate : tv::Component {
    void lateUpdate() override { gCalls.push_back("late"); }
};
struct OnlyFixed : tv::Component {
    void fixedUpdate() override { gCalls.push_back("fixed"); }
};
// Overrides update itself and gets lateUpdate from its base, which is the case a check of the
// type's own overrides alone would miss.
struct LateThenUpdate : OnlyLate {
    void update() override { gCalls.push_back("update"); }
};

TEST_F(LifecycleTest, EachPassReachesExactlyTheHooksATypeOverrides) {
    auto& o = s.scene().createObject("A");
    o.addComponent<OnlyLate>();
    o.addComponent<OnlyFixed>();
    o.addComponent<LateThenUpdate>();
    // Overrides no hook at all; it must add nothing to the list and still count as active and
    // enabled at the end.
    auto& plain = o.addComponent<tv::Component>();
    for (int frame = 0; frame < 3; ++frame) {
        gCalls.clear();
        s.frame(0.02f);  // one fixed step each
        // "late" stands twice, once for OnlyLate and once for LateThenUpdate. Three frames are
        // compared because a hook wrongly skipped after the first frame would show only later.
        EXPECT_EQ(gCalls, (std::vector<std::string>{"fixed", "update", "late", "late"})) << "frame " << frame;
    }
    // Off and on again (a second start of the same instances): still exactly those.
    o.setActive(false);
    shortFrame();
    o.setActive(true);
    gCalls.clear();
    s.frame(0.02f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"fixed", "update", "late", "late"}));
    EXPECT_TRUE(plain.isActiveAndEnabled());
}

TEST_F(LifecycleTest, DestroyHappensAtFrameEnd) {
    auto& o = s.scene().createObject("A");
    // The recorder sits on the child while the parent is destroyed, so the test also shows that
    // destruction takes the subtree along.
    auto& child = s.scene().createObject("B", &o);
    child.addComponent<Recorder>("b");
    s.frame(0.01f);
    tv::Ref<tv::SceneObject> ref(&child);
    struct Killer : tv::Component {
        tv::SceneObject* victim = nullptr;
        void update() override {
            // Cleared after one use, so the object is destroyed once and the pointer is not
            // followed when it is gone.
            if (victim) {
                object().scene()->destroy(*victim);
                victim = nullptr;
                gCalls.push_back("killed");
            }
        }
    };
    // A root object of its own, outside the tree it destroys.
    auto& k = s.scene().createObject("K").addComponent<Killer>();
    k.victim = &o;
    gCalls.clear();
    s.frame(0.01f);
    // b still updated this frame (it comes first), then was disabled and destroyed at the end.
    ASSERT_GE(gCalls.size(), 3u);
    // Only the last two entries are compared, so the number of updates before them does not
    // matter.
    EXPECT_EQ(gCalls.back(), "b.destroy");
    EXPECT_EQ(gCalls[gCalls.size() - 2], "b.disable");
    EXPECT_FALSE(ref) << "references read empty once the object is gone";
    EXPECT_EQ(s.scene().find("A"), nullptr);
}

// A component that removes itself (a pickup collected, a one-shot done) acts no more that
// frame and goes once, however often it asks; its object stays.
TEST_F(LifecycleTest, AComponentThatDestroysItselfRunsNoMoreHooksAndGoesOnce) {
    struct Quitter : Recorder {
        using Recorder::Recorder;
        void update() override {
            Recorder::update();
            // Asked twice in a row, yet the expected list has one disable and one destroy.
            destroy();
            destroy();
        }
    };
    auto& o = s.scene().createObject("A");
    o.addComponent<Quitter>("q");
    // Drops awake and enable, which were recorded when the component was attached.
    gCalls.clear();
    shortFrame();
    // The second frame must add nothing; a component still in the scene would record another
    // update here. There is no "q.late" from the first frame either.
    shortFrame();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"q.start", "q.update", "q.disable", "q.destroy"}));
    EXPECT_EQ(o.getComponent<Quitter>(), nullptr);
    EXPECT_EQ(s.scene().find("A"), &o);
}

TEST_F(LifecycleTest, FrameOrderMatchesTheLoop) {
    struct Probe : tv::Component {
        int frames = 0;
        void fixedUpdate() override { gCalls.push_back("fixed"); }
        void update() override {
            gCalls.push_back("update");
            // Waits for the second frame, so the routine and the tween are queued in the frame
            // being compared and start-up is already past. Both have nothing to wait for and must
            // still run in that frame, between update and lateUpdate.
            if (++frames == 2) {
                startRoutine().then([] { gCalls.push_back("routine"); });
                runtime().tweens().delayedCall(object(), 0, [] { gCalls.push_back("tween"); });
            }
        }
        void lateUpdate() override { gCalls.push_back("late"); }
    };
    s.scene().createObject("P").addComponent<Probe>();
    s.frame(0.02f);
    gCalls.clear();
    s.frame(0.02f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"fixed", "update", "routine", "tween", "late"}));
}

// Each row: what happens to a fresh component, then the stage it is in and the calls made.
struct StageCase {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing; their
    // auto parameters take these types on conversion.
    void (*act)(tvtest::HeadlessScene& s, tv::SceneObject& o, Recorder& r);
    tv::ComponentStage stage;
    std::vector<std::string> calls;
};

class StageTest : public ::testing::TestWithParam<StageCase> {};

TEST_P(StageTest, OneStageMovesThroughTheLifecycleOnce) {
    const StageCase& c = GetParam();
    tvtest::HeadlessScene s{tv::registerPlatformTypes};
    auto& o = s.scene().createObject("A");
    auto& r = o.addComponent<Recorder>("a");
    // Forgets awake and enable from the attachment, so a row lists only what its own action
    // causes.
    gCalls.clear();
    c.act(s, o, r);
    EXPECT_EQ(r.stage(), c.stage) << c.what;
    EXPECT_EQ(gCalls, c.calls) << c.what;
}

using S = tv::ComponentStage;
// Being off has two stages: a component disabled before its start falls back to Awake and will
// still get start later, while one that has started goes to Disabled and returns to Started
// without a second start.
INSTANTIATE_TEST_SUITE_P(
    Steps, StageTest,
    ::testing::Values(
        StageCase{"attached to an active object", [](auto&, auto&, auto&) {}, S::Enabled, {}},
        StageCase{"a frame later", [](auto& s, auto&, auto&) { s.frame(0.001f); }, S::Started, {"a.start", "a.update", "a.late"}},
        StageCase{"disabled before its start", [](auto& s, auto&, auto& r) { r.setEnabled(false); s.frame(0.001f); },
                  S::Awake, {"a.disable"}},
        StageCase{"disabled, then on again before its start",
                  [](auto& s, auto&, auto& r) { r.setEnabled(false); r.setEnabled(true); s.frame(0.001f); },
                  S::Started, {"a.disable", "a.enable", "a.start", "a.update", "a.late"}},
        StageCase{"started, then its object inactive",
                  [](auto& s, auto& o, auto&) { s.frame(0.001f); gCalls.clear(); o.setActive(false); },
                  S::Disabled, {"a.disable"}},
        StageCase{"started, off and on: no second start",
                  [](auto& s, auto&, auto& r) {
                      s.frame(0.001f);
                      // Cleared inside the action so that the first frame's start and updates stay
                      // out of the row's list.
                      gCalls.clear();
                      r.setEnabled(false);
                      r.setEnabled(true);
                  },
                  S::Started, {"a.disable", "a.enable"}}));

}  // namespace

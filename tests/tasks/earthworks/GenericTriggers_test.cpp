// The counting trigger, the freeze trigger, water, flowing water and the two relays, on one
// fixture: trigger volumes, bodies teleported in and out through the physics step.
#include <gtest/gtest.h>

#include <string>

#include "level/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiImage.h"
#include "EarthworksFixture.h"
#include "tasks/earthworks/generictrrigerenter.h"
#include "tasks/earthworks/onenable.h"
#include "tasks/earthworks/ondisable.h"

namespace {

using ewtest::kFrame;
using tvtest::HeadlessScene;

const char* kFixture = "tests/fixtures/earthworks/triggers.json";

// Each test calls open() first, because the level is picked per test and `s` stays null until
// then. `world` owns the scene and `s` only borrows it, so opening again leaves references taken
// from the old scene dangling.
struct Triggers : ::testing::Test {
    std::unique_ptr<HeadlessScene> world;
    HeadlessScene* s = nullptr;
    void open(int level) {
        world = ewtest::openWorld(kFixture, level);
        s = world.get();
    }
    // In and out again: one entry.
    void pass(const std::string& body, const std::string& trigger) {
        // The first frame lets the physics step see the body inside the volume, the second sees it
        // gone; without the second, the next pass would not be a new entry. Each call therefore
        // uses two frames of game time, which timed tests must subtract.
        tv::SceneObject& b = s->object(body);
        const glm::vec3 home = b.transform().position();
        b.transform().setPosition(s->object(trigger).transform().position());
        s->frame(kFrame);
        b.transform().setPosition(home);
        s->frame(kFrame);
    }
    float bar() { return s->get<tv::UiImage>("Hud/Bar").fillAmount; }
    // The fixture's events switch these objects on, so an active flag is the evidence that an
    // event fired.
    bool flag(const char* name) { return s->object(std::string("Flags/") + name).activeSelf(); }
    GameManager& gm() { return s->get<GameManager>("GameManager"); }
};

TEST_F(Triggers, OnLevel7TheCounterMovesTheBarAndWrapsAtItsTotal) {
    open(7);
    int completed = 0;
    s->get<generictrrigerenter>("CounterA").completeprocess.addListener([&] { ++completed; });
    const float expected[] = {1.0f / 3, 2.0f / 3, 1.0f, 1.0f};
    for (int entry = 0; entry < 3; ++entry) {
        pass("Car", "CounterA");
        s->frame(kFrame);  // the bar jumps on the next tween update
        EXPECT_NEAR(bar(), expected[entry], 1e-5) << entry;
        EXPECT_EQ(completed, entry == 2 ? 1 : 0) << entry;
    }
    EXPECT_EQ(generictrrigerenter::count, 0);
    EXPECT_FLOAT_EQ(bar(), 1) << "full until the next entry";
    // The count has wrapped to 0, so this entry is 1 of 3 and the bar drops from full to a third.
    pass("Car", "CounterA");
    s->frame(kFrame);
    EXPECT_NEAR(bar(), 1.0f / 3, 1e-5);
    pass("Car", "CounterA");
    pass("Car", "CounterA");
    EXPECT_EQ(completed, 2);
    // The count is 0 here, so a counted Rock would show up as 1.
    pass("Rock", "CounterA");  // another tag: not counted
    EXPECT_EQ(generictrrigerenter::count, 0);
}

TEST_F(Triggers, ElsewhereTheCounterCountsAndCompletesButLeavesTheBar) {
    open(2);
    int completedA = 0, completedB = 0, entries = 0;
    auto& a = s->get<generictrrigerenter>("CounterA");
    auto& b = s->get<generictrrigerenter>("CounterB");
    a.completeprocess.addListener([&] { ++completedA; });
    b.completeprocess.addListener([&] { ++completedB; });
    a.Trrigerenter.addListener([&] { ++entries; });
    b.Trrigerenter.addListener([&] { ++entries; });
    // One shared count; each instance compares it with its own total (3 and 5).
    pass("Car", "CounterA");
    // The count runs 1 at A, then 2 and 3 at B, whose total is 5. The next entry at A makes it 4,
    // past A's total of 3, and still completes: a total may be passed through another instance,
    // not just met exactly.
    pass("Car", "CounterB");
    pass("Car", "CounterB");
    EXPECT_EQ(generictrrigerenter::count, 3);
    EXPECT_EQ(completedB, 0) << "3 is below B's total";
    pass("Car", "CounterA");
    EXPECT_EQ(completedA, 1);
    EXPECT_EQ(generictrrigerenter::count, 0);
    EXPECT_EQ(entries, 4);
    EXPECT_FLOAT_EQ(bar(), 0);
}

TEST_F(Triggers, TheWallbreakSoundStartsOnceAndIsNotRestartedWhilePlaying) {
    open(2);
    auto& sound = s->get<tv::AudioSource>("Hud/Wallbreak");
    ASSERT_FALSE(sound.isPlaying());
    // crumble.wav lasts 1.5 s; entries at 0, 0.5 and 1.0 s.
    for (int i = 0; i < 3; ++i) {
        pass("Car", "CounterB");
        EXPECT_TRUE(sound.isPlaying()) << i;
        // pass() has already used two frames; taking them off keeps the entries 0.5 s apart.
        s->runSeconds(0.5 - 2 * kFrame, kFrame);
    }
    s->runSeconds(0.3, kFrame);  // ~1.8 s: a restart at 1.0 s would still be sounding
    EXPECT_FALSE(sound.isPlaying());
}

TEST_F(Triggers, TheFreezeTriggerLogsEveryoneButFreezesOnlyItsTag) {
    open(2);
    // Drops whatever opening the scene logged, so that a match can come only from the pass below.
    tv::Log::clear();
    pass("Car", "Freeze");
    EXPECT_TRUE(tv::Log::contains("Car"));
    EXPECT_FALSE(flag("Middle"));
    EXPECT_TRUE(s->get<tv::Rigidbody>("Car").constraints().isNone());
    pass("Machine", "Freeze");
    EXPECT_TRUE(flag("Middle"));
    EXPECT_TRUE(ewtest::frozen(*s, "Machine"));
    s->runSeconds(2, kFrame);
    EXPECT_TRUE(ewtest::frozen(*s, "Machine")) << "it never releases the machine";
}

TEST_F(Triggers, WaterFailsTheLevelForThePlayerOnly) {
    open(11);
    // The bodies that must not fail the level go first, since the outcome cannot be undone once
    // Machine enters.
    pass("Rock", "Water");
    pass("Car", "Water");
    EXPECT_FALSE(gm().isOver);
    EXPECT_FALSE(s->object("Hud/GameOver").activeSelf());
    pass("Machine", "Water");
    EXPECT_TRUE(gm().isOver);
    EXPECT_TRUE(s->object("Hud/GameOver").activeSelf());
    EXPECT_FALSE(s->object("Hud/Play").activeSelf());
    pass("Machine", "Water");  // asks again: the outcome stands
    // Completing after a failure must neither write the level's key nor show the completion panel.
    gm().LevelComplete();
    EXPECT_FALSE(tv::PlayerPrefs::hasKey("Level11"));
    EXPECT_FALSE(s->object("Hud/Complete").activeSelf());
}

TEST_F(Triggers, FlowingWaterScrollsWithTheGameClock) {
    open(11);
    s->runSeconds(2, kFrame);
    const float t = static_cast<float>(s->rt().time().time());
    const glm::vec2 offset = s->get<tv::MeshRenderer>("River").material.mainTextureOffset;
    // Offsets are set in the update, before this frame's clock is read back: within a frame.
    EXPECT_NEAR(offset.x, 0.1f * t, 0.1f * kFrame + 1e-4f);
    EXPECT_NEAR(offset.y, -0.1f * t, 0.1f * kFrame + 1e-4f);
    // Guards against a stopped clock: with time and offset both near zero the two checks above
    // would still pass. After 2 s the offset is about 0.2.
    EXPECT_GT(offset.x, 0.19f);
    s->runSeconds(1, kFrame);
    // The lag of up to one frame is in both readings and cancels out, hence the tighter tolerance.
    EXPECT_NEAR(s->get<tv::MeshRenderer>("River").material.mainTextureOffset.x, offset.x + 0.1f, 1e-3f);
}

TEST_F(Triggers, TheRelaysFireOnEveryEnableAndDisableAndTheDelayOnce) {
    open(1);
    EXPECT_TRUE(flag("Enabled")) << "fired when the scene made it enabled";
    EXPECT_FALSE(flag("Delayed"));
    s->runSeconds(1.1, kFrame);
    EXPECT_TRUE(flag("Delayed"));

    // These listeners join after the first enable and its delayed call have fired, so the counts
    // cover only the toggles below.
    int enabled = 0, delayed = 0, disabled = 0;
    s->get<onenable>("RelayOn").managerevent.addListener([&] { ++enabled; });
    s->get<onenable>("RelayOn").DelayCall.addListener([&] { ++delayed; });
    s->get<ondisable>("RelayOff").managerevent.addListener([&] { ++disabled; });
    for (int i = 0; i < 2; ++i) {
        s->object("RelayOn").setActive(false);
        s->frame(kFrame);
        s->object("RelayOn").setActive(true);
        s->frame(kFrame);
    }
    // Longer than the 1.1 s within which the first delayed call came, so a delay started again by
    // the toggles would have fired by now.
    s->runSeconds(2, kFrame);
    EXPECT_EQ(enabled, 2);
    EXPECT_EQ(delayed, 0) << "DelayCall fires once in the relay's life";

    EXPECT_FALSE(flag("Disabled"));
    s->object("RelayOff").setActive(false);
    s->frame(kFrame);
    EXPECT_TRUE(flag("Disabled"));
    s->object("RelayOff").setActive(true);
    // The object is active again, so this switches off the component alone. That counts as the
    // second disable after the object's own, and it is checked without a frame in between: the
    // event fires at once.
    s->get<ondisable>("RelayOff").setEnabled(false);
    EXPECT_EQ(disabled, 2);
}

}  // namespace

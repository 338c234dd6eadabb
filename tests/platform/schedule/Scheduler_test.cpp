/*
 * Steps a headless scene by hand and checks when delayed calls, routines, tweens and fixed steps
 * run. Each test gets a fresh scene with one object whose component counts its calls, so a count
 * read between two advances shows what became due in that stretch. The tests schedule first, then
 * move time with frame or runSeconds, then check. Pausing, cancelling, destroying, deactivating
 * and restarting the clock are placed between those steps to see what survives them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/schedule/Scheduler.h"
#include "platform/tween/TweenSystem.h"
#include "platform/RegisterPlatform.h"
#include "support/HeadlessScene.h"

namespace {

struct Counter : tv::Component {
    int ticks = 0;
    int fixed = 0;
    void Tick() { ++ticks; }
    void fixedUpdate() override { ++fixed; }
    static void registerType(tv::ReflectionRegistry& reg) {
        // Tick and Tock run the same method, but only Tick is listed for delayed calls. A refusal
        // of Tock therefore comes from that list, not from a missing operation.
        reg.component<Counter>("TestCounter").op("Tick", &Counter::Tick).op("Tock", &Counter::Tick).delayedCalls({"Tick"});
    }
};

struct SchedulerTest : ::testing::Test {
    tvtest::HeadlessScene s{tv::registerPlatformTypes};
    Counter* c = nullptr;
    void SetUp() override {
        Counter::registerType(s.rt().registry());
        c = &s.scene().createObject("C").addComponent<Counter>();
    }
};

TEST_F(SchedulerTest, DelayedCallByNameRunsOnceAfterItsDelay) {
    c->invoke("Tick", 0.5f);
    c->invoke("Tick", 1.0f);
    EXPECT_TRUE(c->isInvoking("Tick"));
    // At 0.45 s neither call is due. The next 0.1 s reaches 0.55 s, past the first call at 0.5 s
    // and short of the second at 1.0 s.
    s.runSeconds(0.45, 0.05f);
    EXPECT_EQ(c->ticks, 0);
    s.runSeconds(0.1, 0.05f);
    EXPECT_EQ(c->ticks, 1);
    s.runSeconds(1.0, 0.05f);
    EXPECT_EQ(c->ticks, 2) << "several calls of one name may be pending at once";
    EXPECT_FALSE(c->isInvoking("Tick"));
}

TEST_F(SchedulerTest, ARepeatingCallRunsEveryIntervalUntilCancelled) {
    c->invokeRepeating("Tick", 0.2f, 0.5f);  // an interval under a second
    s.runSeconds(0.15, 0.05f);
    EXPECT_EQ(c->ticks, 0);
    s.runSeconds(0.1, 0.05f);
    EXPECT_EQ(c->ticks, 1);
    s.runSeconds(1.0, 0.05f);  // to 1.25 s: at 0.7 and 1.2 too
    EXPECT_EQ(c->ticks, 3);
    EXPECT_TRUE(c->isInvoking("Tick"));
    c->cancelInvoke("Tick");
    // The next run would be at 1.7 s and this advance goes on to 2.25 s, so a call that outlived
    // the cancel would show as a fourth tick.
    s.runSeconds(1.0, 0.05f);
    EXPECT_EQ(c->ticks, 3);
}

TEST_F(SchedulerTest, ACallTheTypeDidNotDeclareIsRefusedWhenAsked) {
    // "Tock" is an operation, but not one the type said it calls later: a typo at the call
    // site shows at once, not seconds later when it would have been due.
    tv::Log::clear();
    c->invoke("Tock", 0);
    EXPECT_FALSE(c->isInvoking("Tock"));
    EXPECT_TRUE(tv::Log::contains("calls 'Tock' later, which its registration does not declare"));
    // Tock would raise the same counter, so a count of zero after its delay has passed shows that
    // nothing was queued.
    s.runSeconds(0.1);
    EXPECT_EQ(c->ticks, 0);
}

TEST_F(SchedulerTest, ZeroDelayMeansTheNextFrameAndCancelStopsEveryPendingCall) {
    s.frame();
    c->invoke("Tick", 0);
    // A zero delay does not run the call inside invoke itself.
    EXPECT_EQ(c->ticks, 0);
    s.frame();
    EXPECT_EQ(c->ticks, 1);
    c->invoke("Tick", 0.1f);
    c->invoke("Tick", 0.2f);
    c->cancelInvoke("Tick");
    s.runSeconds(1.0);
    EXPECT_EQ(c->ticks, 1);
}

TEST_F(SchedulerTest, TimeScaleZeroStallsRoutinesTweensAndFixedSteps) {
    s.frame(0.02f);
    int fired = 0;
    c->startRoutine().wait(0.5f).then([&] { ++fired; }).wait(0.5f).then([&] { ++fired; });
    auto& target = s.scene().createObject("T");
    s.rt().tweens().moveLocal(target, {10, 0, 0}, 1.0f).setEase(tv::Ease::Linear);
    c->invoke("Tick", 0.3f);
    // The frame above may already have run fixed steps, so the stall is measured against this
    // count and not against zero.
    int fixedBefore = c->fixed;
    s.rt().time().setTimeScale(0);
    s.runSeconds(5.0);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(c->ticks, 0);
    EXPECT_EQ(c->fixed, fixedBefore);
    EXPECT_FLOAT_EQ(target.transform().localPosition().x, 0);
    s.rt().time().setTimeScale(1);
    s.runSeconds(0.6, 0.02f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(c->ticks, 1);
    EXPECT_GT(c->fixed, fixedBefore + 20);
    // This reaches 1.1 s of game time. The second wait is counted from the end of the first and
    // ends near 1.0 s, as does the one-second tween, which must then rest at its target.
    s.runSeconds(0.5, 0.02f);
    EXPECT_EQ(fired, 2) << "a chain of waits runs each step in turn";
    EXPECT_FLOAT_EQ(target.transform().localPosition().x, 10);
}

TEST_F(SchedulerTest, WaitsStartedAfterAPauseCountOnlyGameTime) {
    // The wall clock ran on through the pause; the game clock did not.
    s.frame(0.02f);
    s.rt().time().setTimeScale(0);
    s.runSeconds(5.0);
    s.rt().time().setTimeScale(1);
    int fired = 0;
    c->startRoutine().wait(0.5f).then([&] { ++fired; });
    c->invoke("Tick", 0.5f);
    s.runSeconds(0.45, 0.05f);
    EXPECT_EQ(c->ticks, 0);
    EXPECT_EQ(fired, 0);
    s.runSeconds(0.1, 0.05f);
    EXPECT_EQ(c->ticks, 1) << "a delayed call is due half a second of game time later";
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, RoutinesAndCallsEndWithTheirComponent) {
    int fired = 0;
    c->startRoutine().wait(0.1f).then([&] { ++fired; });
    c->invoke("Tick", 0.1f);
    // Only the component goes; object C stays in the scene, so the lookup at the end still has an
    // object to ask.
    c->destroy();
    s.runSeconds(1.0);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(s.scene().find("C")->getComponent<Counter>(), nullptr);
}

TEST_F(SchedulerTest, DeactivatingTheObjectStopsItsRoutines) {
    int fired = 0;
    c->startRoutine().wait(0.1f).then([&] { ++fired; });
    c->object().setActive(false);
    s.runSeconds(0.5);
    // Activating the object again does not resume the routine: its 0.1 s wait would end well
    // within the next half second.
    c->object().setActive(true);
    s.runSeconds(0.5);
    EXPECT_EQ(fired, 0);
}

}  // namespace

namespace {

// A demo restarts the clock at zero: the calls and waits already pending keep what they
// had left to run instead of waiting out the whole session again.
TEST_F(SchedulerTest, ARestartedClockKeepsEveryPendingWaitsRemainder) {
    // With the clock at 80 s the call is due at 82 s. Left unadjusted, that time would be far off
    // once the clock is back at zero.
    s.runSeconds(80, 0.05f);
    c->invoke("Tick", 2.0f);
    int waited = 0;
    c->startRoutine().wait(3.0f).then([&] { ++waited; });
    s.runSeconds(1.0, 0.05f);
    s.rt().restartClock();
    // At the restart the call has 1 s left and the wait 2 s. After 1.1 s only the call has run;
    // after 2.1 s the wait has ended too.
    s.runSeconds(1.1, 0.05f);
    EXPECT_EQ(c->ticks, 1);
    EXPECT_EQ(waited, 0);
    s.runSeconds(1.0, 0.05f);
    EXPECT_EQ(waited, 1);
}

}  // namespace

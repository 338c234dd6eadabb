// Run-wide state: what a type keeps in class statics is back at its start when a run begins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RegisterPlatform.h"
#include "platform/core/Component.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/BusyIndicator.h"
#include "support/HeadlessScene.h"

namespace {

struct Tally : tv::Component {
    static int32_t count;  // class-wide, as the task counters are
    static void registerType(tv::ReflectionRegistry& reg) { reg.component<Tally>("Tally").perRun([] { count = 0; }); }
};
int32_t Tally::count = 0;

void registerWithTally(tv::ReflectionRegistry& reg) {
    tv::registerPlatformTypes(reg);
    Tally::registerType(reg);
}

TEST(RunState, ANewRunFindsWhatTheLastLeftInClassStaticsBackAtItsStart) {
    {
        tvtest::HeadlessScene first{registerWithTally};
        Tally::count = 5;
        tv::BusyIndicator::show();  // a splash's spinner, still up when the run ends
    }
    tvtest::HeadlessScene second{registerWithTally};
    EXPECT_EQ(Tally::count, 0);
    EXPECT_FALSE(tv::BusyIndicator::shown());
    Tally::count = 3;
    second.frame();
    EXPECT_EQ(Tally::count, 3) << "only a run's beginning resets, never a frame";
}

TEST(RunState, ResetsRunInTheOrderTheTypesRegistered) {
    tvtest::HeadlessScene s{tv::registerPlatformTypes};
    std::vector<std::string> order;
    s.rt().registry().perRun([&order] { order.push_back("record"); });
    s.rt().registry().perRun([&order] { order.push_back("manager"); });
    s.rt().beginRun();
    EXPECT_EQ(order, (std::vector<std::string>{"record", "manager"}));
}

}  // namespace

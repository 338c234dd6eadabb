// The game's run-wide state has one owner: each type declares it where it registers and a
// new run (the app's, a test's world) finds it back at its start, with no hand resets.
#include <gtest/gtest.h>

#include <cstdint>

#include "ads/AdsManager.h"
#include "ads/AnalyticsEvents.h"
#include "ads/Preferences.h"
#include "level/GameManager.h"
#include "level/Preferences.h"
#include "shell/KeepAliveMarker.h"
#include "shell/MainMenuUI.h"
#include "shell/SettingControll.h"
#include "support/HeadlessScene.h"
#include "support/LevelFlowFixture.h"
#include "tasks/earthworks/PickStones.h"
#include "tasks/earthworks/PipeLinePicking.h"
#include "tasks/earthworks/Placedirt.h"
#include "tasks/earthworks/dighole.h"
#include "tasks/earthworks/digholepipe.h"
#include "tasks/earthworks/generictrrigerenter.h"
#include "tasks/earthworks/housedighole.h"
#include "tasks/earthworks/placedirtpipe.h"
#include "tasks/earthworks/placehousedirt.h"
#include "tasks/earthworks/placestones.h"
#include "tasks/special/BreakMountain.h"
#include "tasks/special/CarLift.h"
#include "tasks/special/ChunkCounter.h"
#include "tasks/special/breakstones.h"
#include "tasks/special/forklifterpick.h"

namespace {

// Points at a class's static counter, so one test body can serve every class. className labels
// failures and is also the test's name suffix, so it must be unique and a plain identifier.
struct CounterCase {
    const char* className;
    int32_t* count;
};

class ClassCounter : public ::testing::TestWithParam<CounterCase> {};

// The first run is closed by its scope before the next one is built, so the two never overlap.
// Nothing here sets the counter back by hand: a class whose counter isn't reset between runs fails
// with the 2 left over from the first.
TEST_P(ClassCounter, IsZeroWhenTheNextRunBegins) {
    const CounterCase c = GetParam();
    {
        tvtest::HeadlessScene run;
        *c.count = 2;  // two dumps, picks, cars … done in this run
    }
    tvtest::HeadlessScene next;
    EXPECT_EQ(*c.count, 0) << c.className;
}

// Only the counters listed here are covered; a new class with a static count needs its own entry.
INSTANTIATE_TEST_SUITE_P(
    Tasks, ClassCounter,
    ::testing::Values(CounterCase{"dighole", &dighole::count}, CounterCase{"Placedirt", &Placedirt::count},
                      CounterCase{"digholepipe", &digholepipe::count}, CounterCase{"placedirtpipe", &placedirtpipe::count},
                      CounterCase{"housedighole", &housedighole::count},
                      CounterCase{"placehousedirt", &placehousedirt::count}, CounterCase{"PickStones", &PickStones::count},
                      CounterCase{"placestones", &placestones::count},
                      CounterCase{"PipeLinePicking", &PipeLinePicking::count},
                      CounterCase{"generictrrigerenter", &generictrrigerenter::count},
                      CounterCase{"BreakMountain", &BreakMountain::count}, CounterCase{"breakstones", &breakstones::count},
                      CounterCase{"CarLift", &CarLift::count}, CounterCase{"ChunkCounter", &ChunkCounter::count},
                      CounterCase{"forklifterpick", &forklifterpick::count}),
    [](const ::testing::TestParamInfo<CounterCase>& info) { return std::string(info.param.className); });

// Moves run-wide values of several kinds away from their starting points in one run, then expects
// the starting points in the next. Each value written must differ from its start, or the later
// check would pass without any reset: quality goes to 0 because it starts at 3, and soundI to 0
// because it starts at 1.
TEST(RunState, RecordsManagersAndSettingsStartAfreshWithTheNextRun) {
    {
        tvtest::HeadlessScene run;
        run.prefs().setInt("level", 9);
        // Shows that the record follows the run's store. The next run stores 3, so a record still
        // tied to the old store, or holding its old value, would answer 9.
        ASSERT_EQ(Preferences::Instance().Level(), 9);
        AnalyticsTools::Scripts::Preferences::Instance().RewardedCount(4);
        GameManager::completelevelcheck = true;
        GameManager::non_reapeatLC = true;
        KeepAliveMarker::created = true;
        SettingControll::quality = 0;
        SettingControll::soundI = 0;
        // The managers are made by loading a scene, as components, and not by setting their
        // instance pointers by hand. The assert below confirms that AdsManager registered itself;
        // without it, finding the pointer empty in the next run would prove nothing.
        run.loadJson(R"({"objects": [{"name": "Managers", "components": [{"type": "AnalyticsEvents"}, {"type": "AdsManager"}]}]})");
        run.frame();
        ASSERT_TRUE(AdsManager::instance);
    }
    tvtest::HeadlessScene next;
    next.prefs().setInt("level", 3);
    EXPECT_EQ(Preferences::Instance().Level(), 3) << "the record reads the new run's store";
    EXPECT_EQ(AnalyticsTools::Scripts::Preferences::Instance().RewardedCount(), 0);
    EXPECT_FALSE(GameManager::completelevelcheck);
    EXPECT_FALSE(GameManager::non_reapeatLC);
    EXPECT_FALSE(KeepAliveMarker::created);
    EXPECT_EQ(SettingControll::quality, 3);
    EXPECT_EQ(SettingControll::soundI, 1);
    // The object that set this pointer belonged to the first run's scene, so a value left here
    // would refer to a component of a finished run.
    EXPECT_FALSE(AdsManager::instance);
    EXPECT_EQ(AnalyticsEvents::Instance(), nullptr);
    EXPECT_FALSE(MainMenuUI::instance);
}

// What a leftover looked like to a player: after the last level wrapped to 1 in one run, the
// next run's Next button must still raise the level.
TEST(RunState, AWrapInOneRunDoesNotHoldTheNextRunsNextButton) {
    {
        tvtest::LevelFlowScene last(tvtest::playing(13, 12));
        last.gm().LevelComplete();
        // Makes sure the first run really leaves the flag raised; otherwise the second half would
        // pass with nothing to carry over.
        ASSERT_TRUE(GameManager::completelevelcheck);
    }
    // Built only after the first scene is gone. Completing the level and pressing Next must take
    // the record from 3 to 4, which checks the reset by its effect in play and not by reading the
    // flag.
    tvtest::LevelFlowScene next(tvtest::playing(3, 3));
    next.gm().LevelComplete();
    next.gm().btn_Next();
    EXPECT_EQ(next.record().Level(), 4);
}

}  // namespace

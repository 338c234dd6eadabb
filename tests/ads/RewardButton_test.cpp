/*
 * Plays simulated rewarded videos through a RewardButton and checks the button's state, the audio
 * pause, the stored reward count and the milestone events. Time is driven by hand with run(), so
 * each wait is chosen to fall before or after a load, a video's end or the delay that follows a
 * close. The count and launch date live in the preferences, which the milestone tests fill before
 * the scene loads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "ads/AdsManager.h"
#include "support/AdsWorld.h"
#include "ads/Preferences.h"
#include "ads/RewardButton.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/EventRecorder.h"
#include "platform/services/LocalAnalyticsSdk.h"
#include "platform/services/LocalDateTime.h"
#include "platform/services/OutsideServices.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "platform/ui/UiButton.h"

namespace {

using adstest::AdsWorld;

// Puts the ad managers and the offer in one scene; the flag becomes the button's enableDisable
// field.
std::string offerScene(bool enableDisable) {
    return std::string(R"({"objects": [)") + adstest::kManagersObject +
           R"(, {"name": "Offer", "components": [{"type": "UiImage"}, {"type": "UiButton"},
                 {"type": "RewardButton", "enableDisable": )" +
           (enableDisable ? "true" : "false") + "}]}]}";
}

// Loads take 0.25 s and videos 0.5 s (AdsWorld), so the first video is ready by 2 s.
struct RewardWorld {
    explicit RewardWorld(bool enableDisable = false) {
        w.load(offerScene(enableDisable));
        w.run(2);
        w.services->localAnalytics().waitForChecks();
    }
    RewardButton& button() { return w.scene.get<RewardButton>("Offer"); }
    tv::SceneObject& object() { return w.scene.object("Offer"); }
    // All three must hold, since the two modes turn the offer off differently: one deactivates the
    // object, the other makes the button untappable.
    bool on() { return button().rvLoaded && button().myButton->interactable && object().activeSelf(); }
    // Tap the offer, watch the video to the end, close it.
    void watchOne() {
        // 0.7 s covers the 0.5 s video, and the close can only be tapped once the overlay allows
        // it. The ASSERT leaves this helper only, not the test that called it.
        button().WatchRewardedVideo();
        w.run(0.7);
        ASSERT_TRUE(w.tapClose());
        w.run(0.05);
    }
    AdsWorld w;
};

struct VisibilityCase {
    bool enableDisable;
};
struct RewardButtonVisibility : ::testing::TestWithParam<VisibilityCase> {};

// Follows one video from ready, through watched and closed, to the next one loaded, in both modes.
TEST_P(RewardButtonVisibility, OffWhileNoVideoIsReadyAndBackOnceTheNextOneLoads) {
    const bool hides = GetParam().enableDisable;
    RewardWorld r{hides};
    ASSERT_TRUE(r.on());
    r.button().WatchRewardedVideo();
    r.w.run(0.1);
    EXPECT_TRUE(r.w.scene.rt().get<tv::AudioSystem>()->paused());
    r.w.run(0.6);  // played to the end: the video is used up
    EXPECT_FALSE(r.button().rvLoaded);
    EXPECT_EQ(r.object().activeSelf(), !hides);
    EXPECT_EQ(r.button().myButton->interactable, hides);  // hiding leaves the button tappable
    ASSERT_TRUE(r.w.tapClose());
    r.w.run(0.05);
    EXPECT_FALSE(r.w.scene.rt().get<tv::AudioSystem>()->paused());
    // 0.05 + 1.4 = 1.45 s after the close, just short of the 1.5 s wait, so no load has begun. The
    // further 0.5 s makes 1.95 s, past the 1.5 + 0.25 = 1.75 s at which the next video is ready.
    r.w.run(1.4);  // the next load waits 1.5 s after the close
    EXPECT_FALSE(r.button().rvLoaded);
    EXPECT_EQ(r.object().activeSelf(), !hides);
    r.w.run(0.5);
    EXPECT_TRUE(r.on());
}

INSTANTIATE_TEST_SUITE_P(Modes, RewardButtonVisibility, ::testing::Values(VisibilityCase{true}, VisibilityCase{false}));

struct MilestoneCase {
    const char* name;
    // Count before the one video this test watches, so 9 stored means the 10th reward.
    int storedCount;
    double hoursSinceLaunch;  // NaN: a launch date that does not parse
    const char* expected;     // "" for no milestone
    int countAfter;
};
struct RewardMilestones : ::testing::TestWithParam<MilestoneCase> {};

const char* kMilestones[] = {"10th_rv_first_48h", "15th_rv_first_72h", "20th_rewarded", "30th_rewarded"};

// Stores a count and a launch date, watches one video and expects at most one milestone. With 9
// stored and 30 h gone, the count becomes 10 inside the 48 h limit and "10th_rv_first_48h" is
// sent; at 50 h the count still rises but nothing is reported.
TEST_P(RewardMilestones, TheCountAndTheTimeSinceTheFirstLaunchPickTheReport) {
    const MilestoneCase& c = GetParam();
    AdsWorld w;
    // Both values are written before the scene loads, so the run starts from them as it would from
    // an earlier session.
    w.scene.prefs().setInt("rewarded_count", c.storedCount);
    // NaN is replaced by 0 first, because converting it to whole seconds has no defined result.
    const auto launch = std::chrono::system_clock::now() -
                        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::duration<double, std::ratio<3600>>(
                            std::isnan(c.hoursSinceLaunch) ? 0 : c.hoursSinceLaunch));
    w.scene.prefs().setString("launch_date",
                              std::isnan(c.hoursSinceLaunch) ? "the day we shipped" : tv::formatLocalDateTime(launch));
    w.load(offerScene(false));
    w.run(2);
    w.services->localAnalytics().waitForChecks();
    w.scene.get<RewardButton>("Offer").WatchRewardedVideo();
    w.run(0.7);
    // The overlay has not been closed yet: the reward counts when the video ends, not when the
    // player closes it.
    EXPECT_EQ(AnalyticsTools::Scripts::Preferences::Instance().RewardedCount(), c.countAfter) << c.name;
    EXPECT_EQ(w.scene.prefs().getInt("rewarded_count"), c.countAfter) << c.name;
    for (const char* m : kMilestones) {
        const size_t want = std::string(c.expected) == m ? 1 : 0;
        EXPECT_EQ(w.social().count(m), want) << c.name << " " << m;
        EXPECT_EQ(w.analytics().count(m), want) << c.name << " " << m;
        EXPECT_EQ(w.runtimeAnalytics().count(m), want) << c.name << " " << m;
        EXPECT_EQ(w.attribution().count(m), 0u) << m;
    }
    // A date that does not parse must be handled quietly, without a crash report.
    EXPECT_TRUE(w.crash().events().empty());
}

// The 20th and 30th have no time limit, hence 5000 h. From -1 the next count would be 0, a value
// the record ignores, so -1 stays.
INSTANTIATE_TEST_SUITE_P(
    Counts, RewardMilestones,
    ::testing::Values(MilestoneCase{"10th at 30 h", 9, 30, "10th_rv_first_48h", 10},
                      MilestoneCase{"10th at 50 h", 9, 50, "", 10},
                      MilestoneCase{"15th at 60 h", 14, 60, "15th_rv_first_72h", 15},
                      MilestoneCase{"15th at 80 h", 14, 80, "", 15},
                      MilestoneCase{"20th whenever", 19, 5000, "20th_rewarded", 20},
                      MilestoneCase{"30th whenever", 29, 5000, "30th_rewarded", 30},
                      MilestoneCase{"stored -1 stays", -1, 1, "", -1},
                      MilestoneCase{"10th with a date that does not parse", 9, NAN, "", 10}));

// The video is shown directly through the manager, bypassing WatchRewardedVideo().
TEST(RewardButton, ARewardWithoutACurrentButtonCountsNothing) {
    RewardWorld r;
    r.w.manager().ShowRewardedAd();  // no button made current
    r.w.run(0.7);
    EXPECT_EQ(r.w.scene.prefs().getInt("rewarded_count"), 0);
    // Shows that the video really was used up, so the zero count is not due to nothing having
    // played.
    EXPECT_FALSE(r.w.manager().isAdLoaded);
}

TEST(RewardButton, ACountedRewardIsOnDiskAtOnce) {
    RewardWorld r;
    // Created after the world, so it replaces the store the scene started with.
    adstest::FileStore store{"reward"};  // the run's store from here on
    r.watchOne();
    // The next video needs 1.75 s from the close, and without it the second watch would have
    // nothing to play.
    r.w.run(2);  // the next video
    r.watchOne();
    // No test code calls Save(), so both rewards were written as they were counted.
    EXPECT_EQ(store.onDisk()->getInt("rewarded_count"), 2);
    store.restart();
    EXPECT_EQ(AnalyticsTools::Scripts::Preferences::Instance().RewardedCount(), 2);
}

}  // namespace

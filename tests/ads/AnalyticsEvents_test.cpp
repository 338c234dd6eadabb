/*
 * Checks which of four recorders (social, analytics, runtime analytics, attribution) an event
 * reaches, with what parameters and in what order, and that the first launch date is kept.
 * Catalogue loads a scene with one AnalyticsEvents component and gives the SDKs time to start; a
 * test then calls a Log method and reads the recorders through last() and count(). Settings have
 * to go in through the constructor, because the scene is loaded there. The component is reached
 * through a static Instance() and the log is static too, so the tests that count log lines clear
 * it first.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "support/AdsWorld.h"
#include "ads/AnalyticsEvents.h"
#include "ads/Preferences.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/EventRecorder.h"
#include "platform/services/LocalAnalyticsSdk.h"
#include "platform/services/LocalDateTime.h"
#include "platform/services/OutsideServices.h"

namespace {

using adstest::AdsWorld;

const char* kCatalogue = R"({"objects": [{"name": "Analytics", "components": [{"type": "AnalyticsEvents"}]}]})";

// A catalogue whose social and analytics SDKs are both ready.
struct Catalogue {
    // The tweak reaches the world before load(), so the component starts under the changed
    // settings. The wait comes last so that analyticsSdkReady() has settled when a test reads it.
    // A tweak can undo the readiness: a social delay of 1 outlasts the 0.05 run here.
    explicit Catalogue(std::function<void(tv::ServiceConfig&)> tweak = {}) : w(std::move(tweak)) {
        w.load(kCatalogue);
        w.run(0.05);
        w.services->localAnalytics().waitForChecks();
    }
    AnalyticsEvents& events() { return *AnalyticsEvents::Instance(); }
    AdsWorld w;
};

// One level report and the extra event it should cause: levels 10 and 15 add one named after the
// level, 9 and 11 add none.
struct LevelCase {
    int level;
    bool achieved;
    const char* numbered;  // "" for none
};
struct LevelReports : ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelReports, GoToSocialAnalyticsRuntimeAndAttributionInThatOrder) {
    const LevelCase& c = GetParam();
    tv::Log::clear();
    Catalogue cat;
    const std::string name = c.achieved ? "level_achieved" : "level_failed";
    if (c.achieved) cat.events().LogLevel_achievedEvent(c.level);
    else cat.events().LogLevel_failed(c.level);

    const tv::RecordedEvent* s = cat.w.social().last(name);
    const tv::RecordedEvent* a = cat.w.analytics().last(name);
    const tv::RecordedEvent* r = cat.w.runtimeAnalytics().last(name);
    const tv::RecordedEvent* t = cat.w.attribution().last(name);
    // The pointers are dereferenced below, so a missing event has to end the test here.
    ASSERT_TRUE(s && a && r && t);
    const tv::EventParams level{{"level", c.level}};
    EXPECT_EQ(s->params, level);
    EXPECT_EQ(a->params, level);
    EXPECT_EQ(r->params, level);
    EXPECT_TRUE(t->params.empty());
    // seq is compared across recorders, so it gives the order of delivery between them and not
    // just within one.
    EXPECT_LT(s->seq, a->seq);
    EXPECT_LT(a->seq, r->seq);
    EXPECT_LT(r->seq, t->seq);
    EXPECT_EQ(tv::Log::count(name + " " + std::to_string(c.level)), 1u);

    for (const char* numbered : {"level_10_achieved", "level_15_achieved", "level_10_failed", "level_15_failed"}) {
        // Built as a std::string so that == compares text and not pointers. For level 10 achieved,
        // want is 1 for "level_10_achieved" and 0 for the other three names; for level 9 it is 0
        // for all four.
        const size_t want = std::string(c.numbered) == numbered ? 1 : 0;
        EXPECT_EQ(cat.w.social().count(numbered), want) << numbered;
        EXPECT_EQ(cat.w.analytics().count(numbered), want) << numbered;
        EXPECT_EQ(cat.w.runtimeAnalytics().count(numbered), 0u) << numbered;
        EXPECT_EQ(cat.w.attribution().count(numbered), 0u) << numbered;
    }
    // The numbered event is out before the plain one gets to the runtime. An empty name is
    // skipped, as there is no such event to dereference.
    if (*c.numbered) EXPECT_LT(cat.w.analytics().last(c.numbered)->seq, r->seq);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelReports,
                         ::testing::Values(LevelCase{9, true, ""}, LevelCase{10, true, "level_10_achieved"},
                                           LevelCase{15, true, "level_15_achieved"},
                                           LevelCase{10, false, "level_10_failed"}, LevelCase{11, false, ""}));

// The social SDK has no column because it should get both events in every row.
struct SwitchCase {
    const char* name;
    bool editor;
    int dependencyStatus;
    bool toAnalytics, toRuntime;
};
struct RecipientSwitches : ::testing::TestWithParam<SwitchCase> {};

TEST_P(RecipientSwitches, TheEditorSkipsTheRuntimeAndAFailedCheckSkipsTheAnalyticsSdk) {
    const SwitchCase& c = GetParam();
    tv::Log::clear();
    Catalogue cat{[&](tv::ServiceConfig& cfg) {
        cfg.editor = c.editor;
        cfg.analyticsDependencyStatus = c.dependencyStatus;
    }};
    EXPECT_EQ(cat.events().analyticsSdkReady(), c.toAnalytics);
    cat.events().LogGameplayStarted();
    cat.events().LogRewarded_20thEvent();
    for (const char* e : {"gameplay_started", "20th_rewarded"}) {
        EXPECT_EQ(cat.w.social().count(e), 1u) << c.name << " " << e;
        EXPECT_EQ(cat.w.analytics().count(e), c.toAnalytics ? 1u : 0u) << c.name << " " << e;
        EXPECT_EQ(cat.w.runtimeAnalytics().count(e), c.toRuntime ? 1u : 0u) << c.name << " " << e;
    }
    EXPECT_EQ(cat.w.attribution().count("gameplay_started"), 1u);
    // Attribution takes the gameplay start but not the 20th reward, whatever the switches say.
    EXPECT_EQ(cat.w.attribution().count("20th_rewarded"), 0u);
    // Two events were logged above, yet one line is expected: the failure is reported once, not
    // for each event.
    EXPECT_EQ(tv::Log::count("Could not resolve all analytics SDK dependencies"), c.toAnalytics ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Runs, RecipientSwitches,
                         ::testing::Values(SwitchCase{"device", false, 0, true, true},
                                           SwitchCase{"editor", true, 0, true, false},
                                           SwitchCase{"no analytics dependencies", false, 2, false, true}));

TEST(AnalyticsEvents, ABannerShownBeforeTheSocialSdkIsReadyReachesNobody) {
    // Catalogue has run only 0.05 of this delay of 1, so the first report comes too early.
    Catalogue cat{[](tv::ServiceConfig& cfg) { cfg.socialInitDelay = 1; }};
    cat.events().LogAd_Banner_shownEvent("game start");
    EXPECT_EQ(cat.w.social().count("ad_banner_shown"), 0u);
    EXPECT_EQ(cat.w.analytics().count("ad_banner_shown"), 0u);
    EXPECT_EQ(cat.w.runtimeAnalytics().count("ad_banner_shown"), 0u);
    EXPECT_EQ(cat.w.attribution().count("ad_banner_shown"), 0u);
    cat.w.run(1);
    cat.events().LogAd_Banner_shownEvent("game start");
    // One and not two: the early banner was dropped, not queued until the SDK became ready.
    ASSERT_EQ(cat.w.social().count("ad_banner_shown"), 1u);
    EXPECT_EQ(cat.w.social().last("ad_banner_shown")->params, (tv::EventParams{{"placement", "game start"}}));
    EXPECT_EQ(cat.w.analytics().count("ad_banner_shown"), 0u);
}

TEST(AnalyticsEvents, PlacementReportsCarryTheirPlacementAsText) {
    Catalogue cat;
    // This call takes no placement and reports the fixed "level_up"; the net check below passes
    // its argument on, under the event name "Internet".
    cat.events().LogAd_interstitial_shownEvent();
    cat.events().Log_NetCheck_getEvent("Filled");
    const tv::EventParams levelUp{{"placement", "level_up"}}, filled{{"placement", "Filled"}};
    for (const tv::EventRecorder* r : {&cat.w.social(), &cat.w.analytics(), &cat.w.runtimeAnalytics()}) {
        ASSERT_TRUE(r->last("ad_interstitial_shown") && r->last("Internet")) << r->recipient();
        EXPECT_EQ(r->last("ad_interstitial_shown")->params, levelUp) << r->recipient();
        EXPECT_EQ(r->last("Internet")->params, filled) << r->recipient();
    }
    EXPECT_EQ(cat.w.attribution().count("Internet"), 0u);
}

TEST(AnalyticsEvents, TheFirstLaunchDateIsStampedOnDiskAndKeptByTheNextLaunch) {
    adstest::FileStore store{"launch"};
    std::string first;
    {
        AdsWorld w;
        // The file store must be in place before load(), or the date would be stamped into another
        // store and onDisk() would not show it.
        w.scene.rt().setPrefs(store.store.get());
        w.load(kCatalogue);
        first = AnalyticsTools::Scripts::Preferences::Instance().Launch_date();
        auto stamped = tv::parseLocalDateTime(first);
        ASSERT_TRUE(stamped) << first;
        EXPECT_LT(std::chrono::abs(std::chrono::system_clock::now() - *stamped), std::chrono::seconds(5));
        EXPECT_EQ(store.onDisk()->getString("launch_date"), first);
    }
    // The first world is gone by the closing brace above, so the next one can learn the date only
    // from the store.
    store.restart();
    AdsWorld next;
    next.scene.rt().setPrefs(store.store.get());
    next.load(kCatalogue);
    EXPECT_EQ(AnalyticsTools::Scripts::Preferences::Instance().Launch_date(), first);
}

TEST(AnalyticsEvents, ASecondCatalogueDestroysItsOwnObjectAndStartsTheSdksAgain) {
    Catalogue cat;
    AnalyticsEvents* first = AnalyticsEvents::Instance();
    const std::string date = AnalyticsTools::Scripts::Preferences::Instance().Launch_date();
    // The object has another name so that find() can tell the newcomer from the first, which must
    // stay the Instance().
    cat.w.load(R"({"objects": [{"name": "Analytics2", "components": [{"type": "AnalyticsEvents"}]}]})");
    cat.w.run(0.05);
    cat.w.services->localAnalytics().waitForChecks();
    EXPECT_EQ(AnalyticsEvents::Instance(), first);
    EXPECT_EQ(cat.w.scene.scene().find("Analytics2"), nullptr);
    EXPECT_EQ(AnalyticsTools::Scripts::Preferences::Instance().Launch_date(), date);
    EXPECT_TRUE(first->analyticsSdkReady());
}

}  // namespace

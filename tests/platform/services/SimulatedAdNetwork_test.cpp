/*
 * Drives the simulated ad network by hand and records what its rewarded-ad signals report. Network
 * builds a headless scene, initialises the SDK and turns signals into two lists: outcomes for
 * loads, events for shows. Calls such as loadRewardedAd only queue work; the tests must call
 * advance, or step when the UI takes part, before they look for an answer. Closing an ad goes
 * through the UI system, which therefore has to be installed before the ad is shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"
#include "platform/core/Runtime.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "platform/ui/UiSystem.h"
#include "platform/RegisterPlatform.h"
#include "support/HeadlessScene.h"

namespace {

// A network on its own (no game code), stepped by hand in real seconds.
struct Network {
    explicit Network(tv::AdNetworkSim sim) : cfg(tvtest::repoConfig()) {
        // Overrides whatever the case passed, so that the advance(0) below can finish
        // initialisation without using up simulated time.
        sim.sdkInitDelay = 0;
        net = std::make_unique<tv::SimulatedAdNetwork>(scene.rt(), sim,
                                                       std::vector{cfg.interstitialAdUnitId, cfg.rewardedAdUnitId});
        net->setSdkKey(cfg.adSdkKey);
        net->initializeSdk();
        net->advance(0);
        // The handlers capture this, so a Network has to stay where it was built; the tests
        // construct it in place.
        net->rewarded.loaded.connect([this](const std::string&) { outcomes.push_back(0); });
        net->rewarded.loadFailed.connect([this](const std::string&, int code) { outcomes.push_back(code); });
        net->rewarded.displayed.connect([this](const std::string&) { events.push_back("displayed"); });
        net->rewarded.hidden.connect([this](const std::string&) { events.push_back("hidden"); });
        net->rewarded.rewardReceived.connect([this](const std::string&, const tv::AdReward& r) {
            events.push_back("reward " + r.label + " " + std::to_string(r.amount));
        });
    }
    const std::string& unit() const { return cfg.rewardedAdUnitId; }
    // One frame: the UI lays out and dispatches, then the network delivers.
    void step(float seconds) {
        // The UI goes first so that a tap handled in this frame is seen by the network in the same
        // step.
        scene.frame(seconds);
        net->advance(seconds);
    }

    // Declared before net, which is built on this scene's runtime and must be destroyed ahead of
    // it.
    tvtest::HeadlessScene scene{tv::registerPlatformTypes};
    tv::ServiceConfig cfg;
    std::unique_ptr<tv::SimulatedAdNetwork> net;
    std::vector<int> outcomes;  // 0 filled, else the error code
    std::vector<std::string> events;
};

std::vector<int> loadOutcomes(unsigned seed, int loads) {
    Network n{{.loadLatency = 1, .fillRate = 0.5f, .errorCodes = {204, -1009}, .seed = seed}};
    for (int i = 0; i < loads; ++i) {
        n.net->loadRewardedAd(n.unit());
        // One second equals the load latency, so each pass gets its answer here and adds one entry
        // to outcomes.
        n.net->advance(1);
        if (n.net->isRewardedAdReady(n.unit())) {  // use it up so the next load is real
            tv::UiSystem::install(n.scene.rt());
            n.net->showRewardedAd(n.unit());
            // Zero seconds deliver what is pending without moving the clock; the 60 seconds after
            // it let the video play before the tap.
            n.net->advance(0);
            n.net->advance(60);
            tv::UiSystem::of(n.scene.rt())->tap(*n.net->overlay()->closeButton());
            n.net->advance(0);
        }
    }
    return n.outcomes;
}

TEST(SimulatedAdNetwork, TheSameSeedRepeatsEveryFillAndFailure) {
    const auto a = loadOutcomes(7, 24), b = loadOutcomes(7, 24), c = loadOutcomes(8, 24);
    ASSERT_EQ(a.size(), 24u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    int fills = 0;
    for (int o : a) {
        fills += o == 0;
        EXPECT_TRUE(o == 0 || o == 204 || o == -1009) << o;
    }
    // Accepts 5 to 19 fills out of 24. A rate of 0.5 averages 12, so the wide band only rules out
    // a network that nearly always fills or nearly always fails.
    EXPECT_GT(fills, 4);
    EXPECT_LT(fills, 20);
}

TEST(SimulatedAdNetwork, ALoadAnswersAfterItsLatencyAndNeverInsideTheCall) {
    Network n{{.loadLatency = 2, .fillRate = 1}};
    n.net->loadRewardedAd(n.unit());
    n.net->loadRewardedAd(n.unit());  // already loading: ignored
    EXPECT_TRUE(n.outcomes.empty());
    n.net->advance(1.99f);
    EXPECT_TRUE(n.outcomes.empty());
    // Brings the total to 2.01 s, just past the latency of 2. A second entry in outcomes would
    // mean the repeated load had been queued too.
    n.net->advance(0.02f);
    EXPECT_EQ(n.outcomes, std::vector<int>{0});
    EXPECT_TRUE(n.net->isRewardedAdReady(n.unit()));
    n.net->loadRewardedAd("not-configured");
    n.net->advance(2);
    EXPECT_EQ(n.outcomes, (std::vector<int>{0, tv::SimulatedAdNetwork::kUnknownUnit}));
}

struct WatchCase {
    float watched;  // seconds before the close button is tapped
    bool rewarded;
};
struct SimulatedAdNetworkWatch : ::testing::TestWithParam<WatchCase> {};

TEST_P(SimulatedAdNetworkWatch, ARewardNeedsTheWholeVideoAndTheCloseButtonEndsTheAd) {
    const WatchCase c = GetParam();
    Network n{{.loadLatency = 0, .fillRate = 1, .rewardedSeconds = 2}};
    tv::UiSystem& ui = tv::UiSystem::install(n.scene.rt());
    n.net->loadRewardedAd(n.unit());
    n.step(0.1f);
    n.net->showRewardedAd(n.unit());
    ASSERT_NE(n.net->overlay(), nullptr);
    // A frame of no length lays out the new overlay so its button can be tapped, without counting
    // as watched time.
    n.step(0.0f);
    // Steps of 0.1 s add up with rounding error, so the cases stay 0.2 s away from the 2 s video:
    // 1.8 earns nothing, 2.2 earns the reward.
    for (float t = 0; t < c.watched; t += 0.1f) n.step(0.1f);
    EXPECT_TRUE(ui.tap(*n.net->overlay()->closeButton()));
    n.step(0.0f);
    std::vector<std::string> expected{"displayed"};
    // The label "Reward" and the amount 1, as the handler in Network joins them. The reward has to
    // arrive before hidden.
    if (c.rewarded) expected.push_back("reward Reward 1");
    expected.push_back("hidden");
    EXPECT_EQ(n.events, expected);
    EXPECT_EQ(n.net->overlay(), nullptr);
    EXPECT_FALSE(n.net->isRewardedAdReady(n.unit()));
}

INSTANTIATE_TEST_SUITE_P(Times, SimulatedAdNetworkWatch,
                         ::testing::Values(WatchCase{0.5f, false}, WatchCase{1.8f, false}, WatchCase{2.2f, true}));

TEST(SimulatedAdNetwork, ShowingWithoutAReadyAdFailsToDisplay) {
    Network n{{.loadLatency = 0, .fillRate = 1}};
    int code = 0;
    n.net->rewarded.displayFailed.connect([&](const std::string&, int c) { code = c; });
    n.net->showRewardedAd(n.unit());
    // Still 0 here because the failure is queued like any other answer; the advance(0) below
    // delivers it.
    EXPECT_EQ(code, 0);
    n.net->advance(0);
    EXPECT_EQ(code, tv::SimulatedAdNetwork::kNotReady);
    EXPECT_EQ(n.net->overlay(), nullptr);
}

}  // namespace

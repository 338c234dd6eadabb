// Ads and analytics: a show request (target < 20 µs) and a "level_achieved" report to all
// four recipients, event files included (target < 20 µs). The services write into a fresh
// folder under the system temp dir; set TMPDIR to measure another disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ads/AdsManager.h"
#include "ads/AnalyticsEvents.h"
#include "ads/Preferences.h"
#include "platform/core/Runtime.h"
#include "platform/services/LocalAnalyticsSdk.h"
#include "platform/services/LocalSocialSdk.h"
#include "platform/services/OutsideServices.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "platform/ui/UiSystem.h"
#include "level/Preferences.h"
#include "support/HeadlessScene.h"

namespace {

namespace fs = std::filesystem;

// A headless run with the services and the early scene's managers, SDKs started and both
// ad units loaded.
struct AdsRun {
    explicit AdsRun(benchmark::State& state) {
        dir = (fs::temp_directory_path() / "tv_ads_bench_XXXXXX").string();
        if (!mkdtemp(dir.data())) {
            state.SkipWithError("cannot make a temp folder");
            return;
        }
        scene = std::make_unique<tvtest::HeadlessScene>();
        tv::Runtime& rt = scene->rt();
        tv::UiSystem::install(rt);
        auto cfg = tv::loadServiceConfig(tvtest::repoPath("content/config.json"));
        if (!cfg) {
            state.SkipWithError(cfg.error().text().c_str());
            return;
        }
        cfg->socialInitDelay = 0;
        cfg->adNetwork.sdkInitDelay = 0;
        cfg->adNetwork.loadLatency = 0.1f;
        cfg->adNetwork.fillRate = 1;
        services = &rt.install(std::make_unique<tv::OutsideServices>(rt, *cfg, dir));
        scene->loadJson(R"({"objects": [{"name": "Managers",
            "components": [{"type": "AnalyticsEvents"}, {"type": "AdsManager"}]}]})");
        scene->runSeconds(2.5);
        services->localAnalytics().waitForChecks();
        if (!AnalyticsEvents::Instance() || !AnalyticsEvents::Instance()->analyticsSdkReady() ||
            !services->localSocial().isInitialized() || !AdsManager::instance)
            state.SkipWithError("the services did not start");
    }
    ~AdsRun() {
        scene.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string dir;
    std::unique_ptr<tvtest::HeadlessScene> scene;
    tv::OutsideServices* services = nullptr;
};

}  // namespace

// Level flow asks for an interstitial on every completion, failure and pause; most requests
// find none ready (one is shown, the next still loading), so the request is a readiness check.
static void BM_AdShowRequest(benchmark::State& state) {
    AdsRun run(state);
    if (!AdsManager::instance) return;
    AdsManager& ads = *AdsManager::instance;
    ads.interstitialAdUnitId = "unit that never loads";  // every request finds none ready
    for (auto _ : state) ads.ShowInterstitial();
}
BENCHMARK(BM_AdShowRequest);

// A request that finds an ad ready builds the full-screen overlay (the close and the reload
// that follow are not timed).
static void BM_AdShowRequestReady(benchmark::State& state) {
    AdsRun run(state);
    if (!AdsManager::instance) return;
    AdsManager& ads = *AdsManager::instance;
    tv::SimulatedAdNetwork& net = run.services->localAdNetwork();
    tv::UiSystem& ui = *tv::UiSystem::of(run.scene->rt());
    for (auto _ : state) {
        ads.ShowInterstitial();
        state.PauseTiming();
        if (!net.overlay()) {
            state.SkipWithError("no overlay");
            break;
        }
        run.scene->runSeconds(3.1);  // played: the close button is up
        ui.tap(*net.overlay()->closeButton());
        run.scene->runSeconds(2.0);  // closed and the next one loaded
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AdShowRequestReady)->Iterations(300);

static void BM_ReportLevelAchieved(benchmark::State& state) {
    AdsRun run(state);
    AnalyticsEvents* analytics = AnalyticsEvents::Instance();
    if (!analytics) return;
    int level = 0;
    for (auto _ : state) analytics->LogLevel_achievedEvent(1 + (level++ % 13));
}
BENCHMARK(BM_ReportLevelAchieved);

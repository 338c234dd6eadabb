// The scene chain's two waits a player feels. BM_ColdStart: a new run up to the first
// rendered frame of the first scene (the privacy notice): types, engine subsystems, outside
// services, the build list, the scene and one frame with its UI laid out and drawn into the
// overlay (headless: the GL draw itself is not in it). The font atlases are baked once per
// process, so the first run's time is reported apart as first_run_ms. BM_MenuToGameplay:
// from the main menu's play button to the first frame of the gameplay scene with the level
// active, with the loading screen stepped in 0.5 s frames so its 5 s minimum is not timed.
#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include "level/GameManager.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/OutsideServices.h"
#include "platform/services/ProcessLauncher.h"
#include "platform/services/ServiceConfig.h"
#include "platform/services/WebLinks.h"
#include "platform/ui/UiSystem.h"
#include "shell/KeepAliveMarker.h"
#include "level/Preferences.h"
#include "support/HeadlessScene.h"

namespace {

// A launcher that starts nothing: a benchmark must not open browsers or desktop timers.
struct NoLauncher : tv::ProcessLauncher {
    std::string find(const std::string&) const override { return ""; }
    tv::Result<void> start(const std::vector<std::string>&) override { return tv::fail("benchmark"); }
    tv::Result<int> run(const std::vector<std::string>&, std::chrono::milliseconds) override {
        return tv::fail("benchmark");
    }
};

NoLauncher gLauncher;

std::unique_ptr<tvtest::HeadlessScene> newRun() {
    auto s = std::make_unique<tvtest::HeadlessScene>();
    tv::Runtime& rt = s->rt();
    auto cfg = tv::loadServiceConfig(tvtest::repoPath("content/config.json"));
    if (!cfg) return nullptr;
    rt.add(std::make_unique<tv::OutsideServices>(rt, *cfg, ""));
    rt.add(std::make_unique<tv::WebLinks>(&gLauncher));
    tv::LocalNotificationsDesc notes;
    notes.launcher = &gLauncher;
    notes.sessionBus = false;
    rt.add(std::make_unique<tv::LocalNotifications>(std::move(notes)));
    if (!rt.scenes().loadBuildList()) return nullptr;
    return s;
}

}  // namespace

static void BM_ColdStart(benchmark::State& state) {
    bool first = true;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        auto s = newRun();
        if (!s || !s->rt().scenes().loadSceneNow(s->rt().scenes().buildList().at(0))) {
            state.SkipWithError("the first scene did not load");
            return;
        }
        s->frame();
        if (first) {
            state.counters["first_run_ms"] =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
            first = false;
        }
        if (tv::UiSystem::of(s->rt())->overlay().batches.empty()) state.SkipWithError("nothing was drawn");
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond);

static void BM_MenuToGameplay(benchmark::State& state) {
    auto s = newRun();
    if (!s) {
        state.SkipWithError("no run");
        return;
    }
    tv::Runtime& rt = s->rt();
    for (auto _ : state) {
        state.PauseTiming();
        if (!rt.scenes().loadSceneNow("MainMenu")) {
            state.SkipWithError("no main menu");
            return;
        }
        s->frame();
        tv::SceneObject* play = rt.scene().find("Canvas/MainMenu/Play");
        state.ResumeTiming();
        if (!play || !tv::UiSystem::of(rt)->tap(*play)) {
            state.SkipWithError("the play button is not on screen");
            return;
        }
        s->frame();  // the loading screen replaces the menu
        for (int i = 0; i < 40 && rt.scenes().activeSceneName() != "Gameplay"; ++i) s->frame(0.5f);
        s->frame();  // the gameplay scene's components start: the level activates
        if (rt.scenes().activeSceneName() != "Gameplay") state.SkipWithError("the gameplay scene did not load");
    }
}
BENCHMARK(BM_MenuToGameplay)->Unit(benchmark::kMillisecond);

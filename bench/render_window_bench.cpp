// Whole windowed frames of the shipped gameplay scene, level 1, and of the free-dig site (its
// soil, machine and HUD), at each quality preset: the
// real window under a private Xvfb with Mesa's software GL, so the pixel work (shadow map,
// multisampling, resolves and copies) is what is timed. Wall time per frame, median and 90th
// percentile, after a warm-up; the machine drives a slow circle so the view keeps changing.
// Also the process's CPU time per frame (all threads, the software rasteriser's included): the
// pixel work itself, steadier than wall time on a shared, loaded machine.
// The quality is chosen the way the player chooses it (the "Quality" store key the settings
// screen reads), and the frame clock handed to the renderer is a steady 60 Hz, so the
// renderer never steps the level down by itself in the middle of a measurement.
// Set TARVOLIN_BENCH_SHOTS to a folder to keep a screenshot of the last frame of each level.
// BM_WindowedFreeDigReset times RESET SITE's hitch instead: from the confirming press through
// the scene's reload to its first two drawn frames. Budget: the reset itself (beyond those
// frames' drawing) within 100 ms of main-thread CPU, the benchmark's CPU column.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/RegisterAll.h"
#include "level/GameManager.h"
#include "level/Preferences.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/ScreenNotice.h"
#include "platform/ui/UiSystem.h"
#include "support/HeadlessScene.h"
#include "tasks/earthworks/soil/FreeDigSite.h"
#include "support/XvfbDisplay.h"

namespace {

constexpr int kWarmUpFrames = 30;
constexpr int kFrames = 150;

double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double percentile(std::vector<double>& v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

static void windowedFrame(benchmark::State& state, const std::string& scene, bool reset = false) {
    const int quality = static_cast<int>(state.range(0));
    auto display = tvtest::ensureDisplay();
    if (!display) {
        state.SkipWithError(display.error().text().c_str());
        return;
    }
    tv::Log::setEcho(false);
    auto prefs = tv::PrefsStore::openInMemory();
    prefs->setInt("Set", 0);  // the settings screen has been used: it reads the keys below
    prefs->setInt("Quality", quality);
    prefs->setInt("level", 1);
    prefs->setInt("levelUnlock", 1);
    {
        tv::RuntimeDesc desc;
        desc.headless = false;
        desc.contentDir = tvtest::repoPath("content");
        // The free-dig site saves itself on leaving: no data folder, so no run finds another's.
        desc.dataDir = scene == "Gameplay" ? "/tmp" : "";
        tv::Runtime rt(desc);
        registerAllTypes(rt.registry());
        rt.setPrefs(prefs.get());
        rt.add(std::make_unique<tv::PhysicsSystem>());
        double steadyClock = 0;
        auto made = tv::RenderSystem::create(
            rt, {.window = {.width = 1280, .height = 720, .vsync = false},
                 .quality = quality,
                 .litFragmentOverride = {},
                 .frameClock = [&steadyClock] { return steadyClock += 1.0 / 60.0; }});
        if (!made) {
            state.SkipWithError(made.error().text().c_str());
            return;
        }
        tv::RenderSystem& render = rt.install(std::move(*made));
        tv::UiSystem::install(rt);
        tv::TouchControls::install(rt);
        rt.add(std::make_unique<tv::AudioSystem>(rt));
        tv::ScreenNotice::install(rt);
        auto loaded = rt.scenes().loadSceneNow(tvtest::repoPath("content/scenes/" + scene + ".json"));
        if (!loaded) {
            state.SkipWithError(loaded.error().text().c_str());
            return;
        }
        for (int i = 0; i < kWarmUpFrames; ++i) rt.frame(1.0f / 60.0f);
        std::vector<double> frames, cpu;
        frames.reserve(kFrames);
        cpu.reserve(kFrames);
        for (auto _ : state) {
            rt.input().setTestAxis("Vertical", 0.3f);
            rt.input().setTestAxis("Horizontal", 0.5f);
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = processCpuMs();
            if (reset) {
                auto* site = rt.scene().findObjectOfType<FreeDigSite>();
                if (!site) {
                    state.SkipWithError("no free-dig site");
                    break;
                }
                site->btn_ResetSite();
                site->btn_ResetConfirmed();
                for (int i = 0; i < 3; ++i) rt.frame(1.0f / 60.0f);  // the reload, then two drawn frames
            } else {
                rt.frame(1.0f / 60.0f);
            }
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            cpu.push_back(processCpuMs() - c0);
        }
        if (render.quality() != quality) state.SkipWithError("the scene did not keep the chosen quality");
        if (const char* shots = std::getenv("TARVOLIN_BENCH_SHOTS"))
            (void)render.screenshot(std::string(shots) + "/" + scene + "_quality_" + std::to_string(quality) + ".png");
        const tv::RenderStats* st = render.lastStats();
        state.counters["shadows"] = st && st->shadowPassRan ? 1 : 0;
        state.counters["samples"] = st ? st->samples : 0;
        state.counters["p50_ms"] = percentile(frames, 0.50);
        state.counters["p90_ms"] = percentile(frames, 0.90);
        state.counters["cpu_p50_ms"] = percentile(cpu, 0.50);
    }
}
static void BM_WindowedFrame(benchmark::State& state) { windowedFrame(state, "Gameplay"); }
static void BM_WindowedFrameFreeDig(benchmark::State& state) { windowedFrame(state, "FreeDig"); }
BENCHMARK(BM_WindowedFrame)->Arg(0)->Arg(3)->Arg(5)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowedFrameFreeDig)->Arg(0)->Arg(3)->Arg(5)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
static void BM_WindowedFreeDigReset(benchmark::State& state) { windowedFrame(state, "FreeDig", true); }
BENCHMARK(BM_WindowedFreeDigReset)->Arg(0)->Arg(5)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace

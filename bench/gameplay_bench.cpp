// Whole frames of the shipped gameplay scene, headless: each level with the machine working
// (driving a slow circle while the boom, stick and bucket swing back and forth). Reports the
// per-frame CPU time's median and 99th percentile over a few thousand frames, the renderer's
// CPU half (gather, culling, batching) included.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include <glm/gtx/quaternion.hpp>

#include "level/GameManager.h"
#include "machine/RearArron.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneManager.h"
#include "level/Preferences.h"
#include "support/HeadlessScene.h"

namespace {

constexpr int kFrames = 3000;

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The arm keys held in frame f: each joint swings one way, then the other, every 2 s.
void holdArmKeys(tvtest::HeadlessScene& s, const RearArron& arm, int f) {
    const bool forth = (f / 120) % 2 == 0;
    const int joints[][3] = {{arm.KeyFOR_Arrow2, arm.KeyAB_Arrow2, arm.KeyBAK_Arrow2},
                             {arm.KeyFOR_Arrow3, arm.KeyAB_Arrow3, arm.KeyBAK_Arrow3},
                             {arm.KeyFOR_Arrow4, arm.KeyAB_Arrow4, arm.KeyBAK_Arrow4}};
    for (const auto& j : joints) {
        s.holdKey(j[0], true);
        s.holdKey(j[1], forth);
        s.holdKey(j[2], !forth);
    }
}

}  // namespace

static void BM_GameplayFrame(benchmark::State& state) {
    tv::Log::setEcho(false);
    const int level = static_cast<int>(state.range(0));
    tvtest::HeadlessScene s;
    s.prefs().setInt("level", level);
    s.prefs().setInt("levelUnlock", level);
    s.load("content/scenes/Gameplay.json");
    s.runSeconds(3.0);  // the start cover has faded and the markers are on
    auto* arm = s.scene().findObjectOfType<RearArron>();
    if (!arm) {
        state.SkipWithError("no rear arm in the gameplay scene");
        return;
    }
    tv::SceneObject* boom = arm->Arrow2.get();
    if (!boom) {
        state.SkipWithError("the rear arm has no boom");
        return;
    }
    const glm::vec3 start = arm->object().transform().position();
    const glm::quat boomStart = boom->transform().localRotation();
    auto* render = s.rt().get<tv::RenderSystem>();
    std::vector<double> frames;
    frames.reserve(kFrames);
    int f = 0;
    for (auto _ : state) {
        holdArmKeys(s, *arm, f);
        s.setAxis("Vertical", 0.3f);
        s.setAxis("Horizontal", 0.5f);
        const double t0 = threadCpuSeconds();
        s.frame(1.0f / 60.0f);
        if (render) render->buildFrame();  // headless frames skip the renderer's CPU half
        frames.push_back(threadCpuSeconds() - t0);
        ++f;
    }
    // A benchmark of a machine standing still would time the wrong thing.
    const float driven = glm::length(arm->object().transform().position() - start);
    const float swung = glm::degrees(glm::angle(boom->transform().localRotation() * glm::inverse(boomStart)));
    if (driven < 1.0f) state.SkipWithError("the machine did not drive");
    state.counters["driven_m"] = driven;
    state.counters["boom_deg"] = swung;
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) { return frames[static_cast<size_t>(q * static_cast<double>(frames.size() - 1))] * 1e3; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = frames.back() * 1e3;
}
BENCHMARK(BM_GameplayFrame)->DenseRange(1, 13)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// Level switch: next level from the level-complete panel through "LoadingScene" to the
// gameplay scene with the following level active. Frames step 0.5 s of game time, so a
// loading screen's minimum display time passes in a few frames and is not what is timed.
#include <benchmark/benchmark.h>

#include "level/GameManager.h"
#include "platform/scene/SceneManager.h"
#include "level/Preferences.h"
#include "support/HeadlessScene.h"

namespace {

constexpr int kFirst = 3;

// Loaded through the frame loop, as the game does, so the old scene is gone before a step.
void startAt(tvtest::HeadlessScene& s, int level) {
    Preferences::Instance().Level(level);
    s.rt().scenes().loadScene("Gameplay");
    s.frame();
    s.frame();
}

}  // namespace

static void BM_LevelSwitch(benchmark::State& state) {
    tvtest::HeadlessScene s;
    startAt(s, kFirst);
    if (s.rt().scenes().activeSceneName() != "Gameplay") {
        state.SkipWithError("the gameplay scene did not load");
        return;
    }
    int level = kFirst;
    for (auto _ : state) {
        const auto loads = s.rt().scenes().loadCount();
        s.get<GameManager>("GameManager").btn_Next();
        // The loading scene, then the gameplay scene: two activations.
        while (s.rt().scenes().loadCount() < loads + 2) s.frame(0.5f);
        s.frame();  // level activation runs as the components start
        ++level;
        state.PauseTiming();
        if (!s.object("Levels/Level" + std::string(level < 10 ? "0" : "") + std::to_string(level)).activeSelf()) {
            state.SkipWithError("the next level is not active after the switch");
            break;
        }
        if (level == 13) {
            startAt(s, kFirst);
            level = kFirst;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelSwitch)->Unit(benchmark::kMillisecond);

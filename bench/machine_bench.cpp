// The machine: one frame of the sandbox site while the machine drives in a circle and works
// its arm — every controller, the 50 Hz physics step with the wheels, the UI and touch layer
// and audio; headless, so nothing is drawn.
#include <benchmark/benchmark.h>

#include "support/HeadlessScene.h"

namespace {

constexpr int kCtrl = 306;  // the enable key the machine's joints share

static void BM_SandboxFrame(benchmark::State& state) {
    tvtest::HeadlessScene s{"content/scenes/sandbox.json"};
    s.setAxis("Vertical", 0.4f);
    s.setAxis("Horizontal", 1);  // a tight circle keeps it on the site however long the run
    for (int key : {kCtrl, int('r'), int('y'), int('n')}) s.holdKey(key);  // swing, stick, loader
    s.runSeconds(2.0, 0.02f);  // settled and moving
    for (auto _ : state) s.frame(0.02f);  // exactly one fixed step per frame
}
BENCHMARK(BM_SandboxFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// BM_WallCrumbleFrame — one 50 Hz frame, headless with no rendering, of the
// level-10 wall (125 brick chunks) right after every chunk has come loose: the bricks fall,
// tumble onto each other and settle. Each run of frames starts from a wall knocked down
// afresh, so the figure is the settling, not a heap already asleep. Budget: 1 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/physics/FractureChunk.h"
#include "platform/physics/FractureWall.h"
#include "level/Preferences.h"
#include "support/HeadlessScene.h"

namespace {

constexpr float kDt = 1.0f / 50.0f;
constexpr int kSettleFrames = 150;  // 3 s: long enough for the heap to come to rest

std::unique_ptr<tvtest::HeadlessScene> knockedDownWall() {
    auto s = std::make_unique<tvtest::HeadlessScene>();
    Preferences::Instance().Level(10);
    s->load("bench/scenes/wall_crumble.json");
    s->frame(kDt);
    for (tv::FractureChunk* c : s->get<tv::FractureWall>("Site/Job/Wall").chunks()) c->breakLoose();
    return s;
}

void BM_WallCrumbleFrame(benchmark::State& state) {
    std::unique_ptr<tvtest::HeadlessScene> s;
    int frame = kSettleFrames;
    int loose = 0;
    for (auto _ : state) {
        if (frame == kSettleFrames) {
            state.PauseTiming();
            s.reset();
            s = knockedDownWall();
            loose = s->get<tv::FractureWall>("Site/Job/Wall").looseCount();
            frame = 0;
            state.ResumeTiming();
        }
        s->frame(kDt);
        ++frame;
    }
    state.counters["loose"] = loose;
}
BENCHMARK(BM_WallCrumbleFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

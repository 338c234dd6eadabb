// bench/soil_bench.cpp — the free-dig site's soil work in one frame at the full site size
// (161 × 161 nodes) while the rear bucket digs all the time (support/SoilDigRig.h): its edges
// cutting, soil falling, landing and slumping, the collider taking the changed heights, and
// the drawn patches rebuilt. One soil step every frame, though at 50 Hz steps a 60 Hz frame
// has one only five times in six. Headless: the GPU upload of the rebuilt patches is in the
// windowed frame's figure, not here.
#include <benchmark/benchmark.h>

#include <cmath>

#include "support/SoilDigRig.h"

static void BM_SoilDigFrame(benchmark::State& state) {
    tvtest::SoilDigRig rig;
    for (int i = 0; i < 120; ++i) rig.step();  // the first patches and a first pile
    const int poursBefore = rig.pours;
    for (auto _ : state) rig.step();
    state.counters["pours"] = rig.pours - poursBefore;
    state.counters["nodes"] = rig.terrain->grid().nodes() * rig.terrain->grid().nodes();
    if (std::fabs(rig.terrain->totalVolume() - rig.terrain->startVolume()) > 1e-3)
        state.SkipWithError("soil was made or lost");
}
BENCHMARK(BM_SoilDigFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

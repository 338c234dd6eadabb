// A frame of particles on the CPU with 2,000 alive: step them (age, gravity, drag, floor),
// turn them into billboards, then cull, sort far to near and fill their instances as the
// renderer will upload them. No GL: the GPU's time is not counted.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/particles/ParticlePool.h"
#include "platform/render/FrameBuilder.h"

namespace {

void BM_ParticlesFrame(benchmark::State& state) {
    const int live = static_cast<int>(state.range(0));
    tv::ParticlePool pool(static_cast<uint32_t>(live));
    // Forty clouds over a site 60 m across, long-lived so the count holds through the run.
    for (int i = 0; i < 40; ++i) {
        tv::ParticleBurst b = tv::particlePreset(i % 3 == 0 ? "rubble" : "dust");
        b.position = {(i % 8) * 7.0f - 28, 0.5f, (i / 8) * 9.0f + 5};
        b.count = live / 40;
        b.lifeMin = b.lifeMax = 1e6f;
        b.floorY = 0;
        pool.emit(b);
    }
    tv::CameraView camera;
    camera.position = {0, 6, -20};
    camera.rotation = glm::quatLookAtLH(glm::normalize(glm::vec3(0, -0.25f, 1)), glm::vec3(0, 1, 0));
    tv::FrameBuilder builder;
    std::vector<tv::Billboard> billboards;
    billboards.reserve(static_cast<size_t>(live));
    for (auto _ : state) {
        pool.step(1.0f / 60.0f);
        billboards.clear();
        pool.appendBillboards(billboards);
        tv::FrameInput in;
        in.camera = &camera;
        in.billboards = billboards;
        const tv::RenderFrame& f = builder.build(in);
        benchmark::DoNotOptimize(f.instances.data());
        benchmark::ClobberMemory();
    }
    state.counters["live"] = static_cast<double>(pool.size());
    state.counters["drawn"] = builder.frame().stats.particles;
}
BENCHMARK(BM_ParticlesFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

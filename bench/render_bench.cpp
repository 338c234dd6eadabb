// The CPU half of a frame on a busy site: gather 2,000 mesh renderers' world matrices, cull
// them against the camera and the sun's shadow volume, sort into batches and fill the
// instance buffer the GL renderer uploads as it is; then the same on the shipped site at its
// busiest level. No GL: the GPU's time is not counted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneManager.h"
#include "level/Preferences.h"
#include "support/HeadlessScene.h"

namespace {

struct BusySite {
    std::unique_ptr<tv::Runtime> rt;
    tv::RenderSystem* rs = nullptr;
    tv::SceneObject* machine = nullptr;

    explicit BusySite(int parts) {
        tv::Log::setEcho(false);
        tv::RuntimeDesc desc;
        desc.headless = true;
        rt = std::make_unique<tv::Runtime>(desc);
        rs = &rt->install(tv::RenderSystem::createHeadless(*rt, tv::kQualityHigh));
        tv::Scene& scene = rt->scene();

        tv::SceneObject& cam = scene.createObject("Camera");
        cam.transform().setPosition({0, 8, -30});
        cam.transform().lookAt({0, 0, 20});
        cam.addComponent<tv::Camera>();
        tv::SceneObject& sun = scene.createObject("Sun");
        sun.transform().setLocalEulerAngles({45, -30, 0});
        sun.addComponent<tv::Light>();

        // The machine: 60 parts under one root that drives every frame.
        machine = &scene.createObject("Machine");
        const char* meshes[] = {"box", "cylinder", "sphere", "capsule", "cone", "wedge"};
        const char* textures[] = {"", "", "", "textures/dirt.png", "", "textures/steel.png"};
        const glm::vec4 colours[] = {{0.9f, 0.7f, 0.1f, 1}, {0.3f, 0.3f, 0.3f, 1}, {0.8f, 0.8f, 0.8f, 1},
                                     {0.5f, 0.4f, 0.3f, 1}, {0.2f, 0.5f, 0.9f, 0.5f}, {0.6f, 0.6f, 0.6f, 1}};
        for (int i = 0; i < parts; ++i) {
            bool onMachine = i < 60;
            tv::SceneObject& o = scene.createObject("Part" + std::to_string(i), onMachine ? machine : nullptr);
            if (onMachine) {
                o.transform().setLocalPosition({(i % 6) * 0.6f - 1.5f, (i / 6) * 0.3f, (i % 4) * 0.8f - 1.2f});
            } else {
                // A 140 m × 140 m site around the camera's view; some behind it, some far away.
                int k = i - 60;
                o.transform().setPosition({(k % 45) * 3.1f - 70, 0.5f + (k % 7) * 0.4f, (k / 45) * 3.2f - 70});
                o.transform().setLocalEulerAngles({0, k * 17.0f, 0});
            }
            o.transform().setLocalScale({1 + (i % 3) * 0.5f, 1, 1 + (i % 5) * 0.3f});
            auto& r = o.addComponent<tv::MeshRenderer>();
            r.mesh = meshes[i % 6];
            r.material.texture.path = textures[(i / 6) % 6];
            r.material.color = colours[(i / 36) % 6];
        }
        rs->buildFrame();  // resolve meshes and textures once, as the first frame would
    }
};

void BM_RenderSubmit(benchmark::State& state) {
    BusySite site(static_cast<int>(state.range(0)));
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        site.machine->transform().setPositionAndRotation({0, 0, t}, glm::angleAxis(t, glm::vec3(0, 1, 0)));
        const tv::RenderFrame& f = site.rs->buildFrame();
        benchmark::DoNotOptimize(f.instances.data());
        benchmark::ClobberMemory();
    }
    const tv::RenderFrame& f = site.rs->lastFrame();
    state.counters["visible"] = f.stats.visible;
    state.counters["casters"] = f.stats.casters;
    state.counters["batches"] = f.stats.batches;
}
BENCHMARK(BM_RenderSubmit)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The shipped site at its busiest level: the gameplay scene with that level's job, its props,
// the yard and the haul roads, seen from the follow camera behind the machine at the level's
// spawn while the machine drives. Same CPU work as above, on the real content.
void BM_RenderSubmitBusiestLevel(benchmark::State& state) {
    tv::Log::setEcho(false);
    tvtest::HeadlessScene s;
    s.prefs().setInt("level", static_cast<int>(state.range(0)));
    s.prefs().setInt("levelUnlock", 13);
    // Through the content folder, so TARVOLIN_CONTENT can point the same binary at other content.
    if (auto r = s.rt().scenes().loadSceneNow(s.rt().contentDir() + "/scenes/Gameplay.json"); !r) {
        state.SkipWithError(r.error().text().c_str());
        return;
    }
    auto* rs = s.rt().get<tv::RenderSystem>();
    rs->setQuality(tv::kQualityHigh);
    s.runFrames(30);  // the camera settles behind the machine
    tv::SceneObject& machine = s.object("Machine");
    glm::vec3 start = machine.transform().position();
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        machine.transform().setPosition(start + glm::vec3(0, 0, std::fmod(t, 2.0f)));
        const tv::RenderFrame& f = rs->buildFrame();
        benchmark::DoNotOptimize(f.instances.data());
        benchmark::ClobberMemory();
    }
    const tv::RenderFrame& f = rs->lastFrame();
    state.counters["items"] = f.stats.items;
    state.counters["visible"] = f.stats.visible;
    state.counters["casters"] = f.stats.casters;
    state.counters["batches"] = f.stats.batches;
}
// Level 10, the big wall, has the most parts of any level.
BENCHMARK(BM_RenderSubmitBusiestLevel)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

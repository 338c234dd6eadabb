// Engine core: one frame of a busy scene, and loading a large scene file.
#include <benchmark/benchmark.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/schedule/Scheduler.h"
#include "platform/tween/TweenSystem.h"
#include "support/HeadlessScene.h"

namespace {

struct Spinner : tv::Component {
    float speed = 30;
    void update() override {
        glm::vec3 e = transform().localEulerAngles();
        // Speed is per second and scaled by the frame's delta: 30 at 1/60 s adds 0.5 to the Y
        // angle each frame.
        e.y += speed * runtime().time().deltaTime();
        transform().setLocalEulerAngles(e);
    }
};

// 2,000 objects, 500 updating components, 1,000 running tweens, 200 pending routines.
static void BM_CoreFrame(benchmark::State& state) {
    tvtest::HeadlessScene s;
    std::vector<tv::SceneObject*> objs;
    for (int i = 0; i < 2000; ++i) {
        // Groups of ten: an index divisible by 10 is a root and the nine after it are its
        // children, so object 27 hangs under object 20.
        tv::SceneObject* parent = i % 10 == 0 || objs.empty() ? nullptr : objs[static_cast<size_t>(i - i % 10)];
        objs.push_back(&s.scene().createObject("O" + std::to_string(i), parent));
    }
    // Every fourth object spins. Those at multiples of 20 are roots, so 100 of the 500 spinners
    // also carry nine children round with them.
    for (int i = 0; i < 500; ++i) objs[static_cast<size_t>(i * 4)]->addComponent<Spinner>();
    auto refill = [&] {
        while (s.rt().tweens().activeCount() < 1000) {
            // With n tweens active the next target is object 2n + 1: 1, 3, up to 1999. Only odd
            // indices are picked, so no tween lands on a spinner, whose index is a multiple of 4.
            // The loop ends only because each started tween raises activeCount.
            auto* o = objs[static_cast<size_t>(s.rt().tweens().activeCount() * 2 + 1) % objs.size()];
            s.rt().tweens().moveLocal(*o, {1, 2, 3}, 1e6f);
        }
    };
    refill();
    auto& owner = *objs[4]->getComponent<Spinner>();
    // The wait is far longer than the run's game time, so the routines stay pending and the frame
    // pays for holding them, not for running their callbacks.
    for (int i = 0; i < 200; ++i) owner.startRoutine().wait(1e6f).then([] {});
    // One frame runs untimed first, so that work done only on the first frame stays out of the
    // figure.
    s.frame(1.0f / 60.0f);
    for (auto _ : state) s.frame(1.0f / 60.0f);
    state.counters["tweens"] = static_cast<double>(s.rt().tweens().activeCount());
    state.counters["pending"] = static_cast<double>(s.rt().scheduler().pendingCount());
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

// Writes 100 groups of one parent and 19 children, 2,000 objects in all, replacing the file left
// by an earlier call. Children 0, 4, 8, 12 and 16 of each group get an animation, which makes 500
// animated objects.
std::string bigScenePath() {
    std::string path = "/tmp/tarvolin_bench_2000.json";
    nlohmann::json objs = nlohmann::json::array();
    for (int g = 0; g < 100; ++g) {
        nlohmann::json group = {{"name", "G" + std::to_string(g)}, {"children", nlohmann::json::array()}};
        for (int i = 0; i < 19; ++i)
            group["children"].push_back(
                {{"name", "P" + std::to_string(i)},
                 {"transform", {{"position", {i, 0, g}}, {"rotation", {0, i * 10, 0}}}},
                 {"components",
                  i % 4 == 0 ? nlohmann::json::array({{{"type", "KeyframeAnimation"},
                                                       {"keys", {{{"time", 0}, {"position", {0, 0, 0}}}, {{"time", 1}, {"position", {1, 0, 0}}}}}}})
                             : nlohmann::json::array()}});
        objs.push_back(group);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before the caller opens it.
    std::ofstream(path) << nlohmann::json{{"name", "big"}, {"objects", objs}}.dump();
    return path;
}

// Parse and build a 2,000-object scene file (staged; nothing activated).
static void BM_SceneLoad(benchmark::State& state) {
    tvtest::HeadlessScene s;
    std::string path = bigScenePath();
    tv::SceneLoader loader(s.rt().registry(), s.rt().contentDir(), &s.rt());
    size_t count = 0;
    for (auto _ : state) {
        // The staged result goes out of scope on every pass, so its destruction is timed together
        // with the load.
        auto staged = loader.loadFile(path);
        if (!staged) state.SkipWithError(staged.error().text().c_str());
        else count = (*staged)->objectCount();
    }
    state.counters["objects"] = static_cast<double>(count);
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

// The tree update: 2,000 nodes in four levels (10 / 90 / 400 / 1,500), 500 components each
// turning one node per frame, every world matrix read once per frame.
struct Turner : tv::Component {
    // Must be set before the first frame, since update uses it without a null check.
    tv::SceneObject* node = nullptr;
    void update() override { node->transform().setLocalRotation(node->transform().localRotation() * kStep); }
    static inline const glm::quat kStep = tv::quatFromEuler({0, 0.5f, 0});
};

constexpr int kTreeLevels[] = {10, 90, 400, 1500};

// Parent of node i in breadth-first order: each level's nodes spread evenly over the level above.
std::vector<int> treeParents() {
    std::vector<int> parents;
    int levelStart = 0, prevStart = 0, prevCount = 0;
    for (int count : kTreeLevels) {
        // Integer division picks the parent: for the last of the 400 nodes, 399 * 90 / 400 = 89,
        // giving 10 + 89 = 99, the last node of the level above. The first level has nothing above
        // it and gets -1. A parent's index is thus lower than its child's, which both tree
        // benchmarks rely on.
        for (int i = 0; i < count; ++i) parents.push_back(prevCount ? prevStart + i * prevCount / count : -1);
        prevStart = levelStart;
        prevCount = count;
        levelStart += count;
    }
    return parents;
}

static void BM_TransformTree(benchmark::State& state) {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::NoSubsystems{}};
    std::vector<tv::SceneObject*> nodes;
    for (int parent : treeParents()) {
        auto& o = s.scene().createObject("N" + std::to_string(nodes.size()), parent < 0 ? nullptr : nodes[static_cast<size_t>(parent)]);
        o.transform().setLocalPosition({0.5f, 0.25f, 1.0f});
        nodes.push_back(&o);
    }
    // Index i * 4 reaches 1996, so the levels must add up to more than that. The turned nodes fall
    // in all four levels (3, 22, 100 and 375), and turning one near the top moves its whole
    // subtree.
    for (int i = 0; i < 500; ++i) nodes[static_cast<size_t>(i * 4)]->addComponent<Turner>().node = nodes[static_cast<size_t>(i * 4)];
    float checksum = 0;
    auto frame = [&] {
        s.frame(1.0f / 60.0f);
        // Reading each matrix makes the scene graph bring it up to date within the timed frame,
        // and the sum keeps the reads from being optimised away.
        for (auto* n : nodes) checksum += n->transform().localToWorld()[3].x;
    };
    frame();
    for (auto _ : state) frame();
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_TransformTree)->Unit(benchmark::kMicrosecond);

// The same tree as plain arrays updated in one parent-first loop: the floor the scene graph is
// measured against (no components, no dirty flags, every world transform recomputed). Each
// node keeps its basis as a 3×3 beside its origin, so a turn is one 3×3 product and a world
// transform one more: the tightest loop a flat layout gives, not a quaternion per node.
static void BM_TransformTreeFlatLoop(benchmark::State& state) {
    std::vector<int> parents = treeParents();
    size_t n = parents.size();
    std::vector<glm::mat3> localBasis(n, glm::mat3(1.0f)), worldBasis(n);
    std::vector<glm::vec3> localOrigin(n, {0.5f, 0.25f, 1.0f}), worldOrigin(n);
    const glm::mat3 step = glm::mat3_cast(tv::quatFromEuler({0, 0.5f, 0}));
    float checksum = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < 500; ++i) localBasis[i * 4] = localBasis[i * 4] * step;
        for (size_t i = 0; i < n; ++i) {
            const int p = parents[i];
            if (p < 0) {
                worldBasis[i] = localBasis[i];
                worldOrigin[i] = localOrigin[i];
            } else {
                const auto pi = static_cast<size_t>(p);
                worldBasis[i] = worldBasis[pi] * localBasis[i];
                worldOrigin[i] = worldBasis[pi] * localOrigin[i] + worldOrigin[pi];
            }
        }
        for (const glm::vec3& o : worldOrigin) checksum += o.x;
    }
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(BM_TransformTreeFlatLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

// bench/earthworks_bench.cpp — one 60 Hz frame of level 1 of the real gameplay scene, headless
// (no rendering), while a dig runs: the machine frozen on its work spot, the rear arm's timed
// rotations under way, the level's trigger volumes (dig spots, heap, the bucket's own) tested
// by the physics step, plus everything else a frame does there (HUD, markers, audio mix).
// When a dig ends, the untimed part puts the bucket back into the spot for the next one.
#include <benchmark/benchmark.h>

#include <memory>

#include "level/GameManager.h"
#include "machine/RearArron.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "level/Preferences.h"
#include "support/HeadlessScene.h"
#include "tasks/earthworks/dighole.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Level 1's root (-72, -7.42, -14) plus the work pose east of the dig spots, facing east.
constexpr float kPoseX = -72 + 9.1f, kPoseZ = -14 + 3.0f;

struct DigWorld {
    tvtest::HeadlessScene s;
    RearArron* arm = nullptr;
    dighole* dig = nullptr;
    tv::Collider* bucketTasks = nullptr;
    tv::Rigidbody* body = nullptr;

    DigWorld() {
        auto& p = s.prefs();
        p.setInt("level", 1);
        p.setInt("levelUnlock", 1);
        p.setInt("id", 1);
        p.setInt("key", 1);
        p.setFloat("px", kPoseX);
        p.setFloat("py", -7.42f);
        p.setFloat("pz", kPoseZ);
        p.setFloat("ry", 90);
        s.load("content/scenes/Gameplay.json");
        s.runSeconds(1.0, kFrame);
        arm = &s.get<RearArron>("Machine/Backhoe");
        dig = s.scene().findObjectOfType<dighole>();
        body = &s.get<tv::Rigidbody>("Machine");
        if (dig) bucketTasks = dig->object().getComponent<tv::Collider>();
    }

    // The digging pose the player would reach with the chords: swing toward spot 1, boom
    // down, stick out; then the bucket's trigger is re-entered so the site sees a new entry.
    void startDig() {
        dig->Lock = false;
        arm->myRotation_Arrow1 = {0, -17, 0};
        arm->myRotation_Arrow2 = {-34, 0, 0};
        arm->myRotation_Arrow3 = {60, 0, 0};
        arm->Arrow1->transform().setLocalEulerAngles(arm->myRotation_Arrow1);
        arm->Arrow2->transform().setLocalEulerAngles(arm->myRotation_Arrow2);
        arm->Arrow3->transform().setLocalEulerAngles(arm->myRotation_Arrow3);
        bucketTasks->setEnabled(false);
        s.frame(kFrame);
        bucketTasks->setEnabled(true);
        s.frame(kFrame);
    }
    bool digging() const { return body->constraints().isAll(); }
};

}  // namespace

static void BM_EarthworksFrame(benchmark::State& state) {
    tv::Log::setEcho(false);
    auto world = std::make_unique<DigWorld>();
    if (!world->dig || !world->bucketTasks) {
        state.SkipWithError("level 1 has no dig site on the bucket");
        return;
    }
    world->startDig();
    if (!world->digging()) {
        state.SkipWithError("the dig did not start");
        return;
    }
    int digs = 1;
    for (auto _ : state) {
        world->s.frame(kFrame);
        // dighole releases the machine at 5.5 s; the rest of its 7 s is timed as well.
        if (!world->digging() && !world->s.rt().tweens().isTweening(*world->arm->Arrow3)) {
            state.PauseTiming();
            world->startDig();
            ++digs;
            state.ResumeTiming();
        }
    }
    state.counters["digs"] = digs;
}
BENCHMARK(BM_EarthworksFrame)->Unit(benchmark::kMicrosecond);

/*
 * Drives the free-dig scene by switching panels, the time scale and the active job. Buttons arrive
 * as registered ops, and nearly every path back to digging ends in btn_resume(), which closes the
 * panels and restarts time. A reset writes fresh ground, notes the chosen job in `carried` and
 * reloads the scene; start() of the new instance picks that note up. `chosen_` is 0 for no job and
 * otherwise one more than the index into `jobs`.
 */
#include "tasks/earthworks/soil/FreeDigSite.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "tasks/earthworks/soil/SoilJob.h"
#include "tasks/earthworks/soil/SoilTerrain.h"

namespace {

void show(const tv::Ref<tv::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

// The job chosen when RESET SITE reloaded the scene, for the next load of the same run only.
struct CarriedJob {
    const tv::Runtime* runtime = nullptr;
    // If this is 4 when the reset is confirmed, only the load that makes the count 5 may use the
    // job.
    uint64_t load = 0;  // the scene manager's load count when it was set
    int job = 0;
};
CarriedJob carried;

}  // namespace

void FreeDigSite::start() {
    setTimeScale(1);
    show(pnPause, false);
    show(pnLevelComplete, false);
    show(pnConfirmReset, false);
    show(pnGamePlay, true);
    const bool reloaded = carried.runtime == &runtime() && carried.load + 1 == runtime().scenes().loadCount();
    ChooseJob(reloaded ? carried.job : 0);
    // Used up at once, so a later start() begins with free digging.
    carried = {};
    // The entry may be asked for after this component is gone, so it holds a Ref and answers null
    // then, not a bare `this`.
    tv::Ref<FreeDigSite> self = this;
    runtime().addStateEntry("freeDigJob", [self]() -> nlohmann::json {
        if (!self) return nullptr;
        return self->chosen_;
    });
}

void FreeDigSite::setTimeScale(float scale) {
    runtime().time().setTimeScale(scale);
    // Sound stops only at scale 0; any other scale lets it play.
    if (auto* audio = runtime().get<tv::AudioSystem>()) audio->setPaused(scale == 0);
}

void FreeDigSite::btn_pause() {
    show(pnGamePlay, false);
    show(pnPause, true);
    setTimeScale(0);
}

void FreeDigSite::btn_resume() {
    show(pnPause, false);
    show(pnConfirmReset, false);
    show(pnLevelComplete, false);
    show(pnGamePlay, true);
    setTimeScale(1);
}

void FreeDigSite::btn_MainMenu() {
    if (terrain) terrain->Save();
    // The scale belongs to the runtime, not the scene, so leaving from the pause panel would
    // otherwise carry 0 into the menu.
    setTimeScale(1);
    runtime().scenes().loadScene("MainMenu");
}

void FreeDigSite::btn_ResetSite() {
    // A scene without the question panel resets straight away.
    if (!pnConfirmReset) {
        btn_ResetConfirmed();
        return;
    }
    // Remembers which panel to return to on CANCEL; if both are showing, the complete panel wins
    // because it is tested last.
    askedFrom_ = {};
    for (const auto& p : {pnPause, pnLevelComplete})
        if (p && p->activeSelf()) askedFrom_ = p;
    show(pnPause, false);
    show(pnLevelComplete, false);
    show(pnGamePlay, false);
    show(pnConfirmReset, true);
    setTimeScale(0);
}

void FreeDigSite::btn_ResetCancel() {
    show(pnConfirmReset, false);
    if (askedFrom_) {
        show(askedFrom_, true);
        return;
    }
    btn_resume();
}

void FreeDigSite::btn_ResetConfirmed() {
    show(pnConfirmReset, false);
    // Fresh ground is written before the scene goes, so the reload finds it; the machine,
    // its arm, the camera and the panels come back from the scene file as on arrival.
    if (terrain) {
        terrain->ResetSite();
        // If the fresh ground cannot be saved, the earlier save is dropped so the reload does not
        // bring the old digging back.
        if (!terrain->Save()) terrain->ForgetSaved();
    }
    tv::Log::info("free dig: site reset");
    setTimeScale(1);
    // Must be set before loadScene(), while the load count is still that of the old scene.
    carried = {&runtime(), runtime().scenes().loadCount(), chosen_};
    runtime().scenes().loadScene(scene);
}

void FreeDigSite::ChooseJob(int job) {
    // With 3 jobs, 1 to 3 are accepted and a 4 or a negative number falls back to free digging.
    if (job < 0 || job > static_cast<int>(jobs.size())) job = 0;
    chosen_ = job;
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (!jobs[i]) continue;
        jobs[i]->setActive(static_cast<int>(i) + 1 == job);
        // Restarted even if it was already active, so choosing the same job again begins it anew.
        if (static_cast<int>(i) + 1 == job)
            if (auto* j = jobs[i]->getComponent<SoilJob>()) j->Restart();
    }
    if (job == 0 && jobBarText) jobBarText->setText("Free digging: no job");
    show(jobBar, job != 0);
    showChosen();
    btn_resume();
}

void FreeDigSite::showChosen() {
    // Button 0 is FREE, so a button's index equals the job number, with no shift by one as in
    // `jobs`.
    for (size_t i = 0; i < jobButtons.size(); ++i)
        if (jobButtons[i]) jobButtons[i]->setColor(static_cast<int>(i) == chosen_ ? chosenColor : otherColor);
}

void FreeDigSite::btn_NextJob() {
    const int count = static_cast<int>(jobs.size());
    // With 3 jobs, 0 leads to 1, 1 to 2 and 3 wraps to 1. An empty list gives 0 and avoids a
    // remainder by zero.
    ChooseJob(count ? chosen_ % count + 1 : 0);
}

void FreeDigSite::jobComplete(SoilJob& job) {
    if (completeText) completeText->setText(job.title + " done!");
    show(pnGamePlay, false);
    show(pnLevelComplete, true);
}

void FreeDigSite::registerType(tv::ReflectionRegistry& reg) {
    using F = FreeDigSite;
    reg.component<F>("FreeDigSite")
        .field("terrain", &F::terrain)
        .field("pnGamePlay", &F::pnGamePlay)
        .field("pnPause", &F::pnPause)
        .field("pnLevelComplete", &F::pnLevelComplete)
        .field("completeText", &F::completeText)
        .field("jobBar", &F::jobBar)
        .field("jobBarText", &F::jobBarText)
        .field("pnConfirmReset", &F::pnConfirmReset)
        .field("scene", &F::scene)
        .field("jobs", &F::jobs)
        .field("jobButtons", &F::jobButtons)
        .field("chosenColor", &F::chosenColor)
        .field("otherColor", &F::otherColor)
        .op("btn_pause", &F::btn_pause)
        .op("btn_resume", &F::btn_resume)
        .op("btn_MainMenu", &F::btn_MainMenu)
        .op("btn_ResetSite", &F::btn_ResetSite)
        .op("btn_ResetConfirmed", &F::btn_ResetConfirmed)
        .op("btn_ResetCancel", &F::btn_ResetCancel)
        .op("ChooseJob", &F::ChooseJob)
        .op("btn_NextJob", &F::btn_NextJob);
}

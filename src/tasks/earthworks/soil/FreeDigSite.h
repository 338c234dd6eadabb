// tasks/earthworks/soil/FreeDigSite.h — the free-dig scene's own flow, beside the levels: the
// pause panel, leaving for the main menu, RESET SITE (asked first, then the scene is loaded
// afresh so the machine, its arm and the ground all start over), choosing one of the site's
// jobs and showing the complete panel when it is done. It keeps nothing in the progress record and
// reports nothing to analytics: the site is play, not a level. The soil is saved on leaving.
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
class UiImage;
class UiText;
}  // namespace tv

class SoilJob;
class SoilTerrain;

class FreeDigSite : public tv::Component {
public:
    tv::Ref<SoilTerrain> terrain;
    tv::Ref<tv::SceneObject> pnGamePlay;       // controls and HUD while digging
    tv::Ref<tv::SceneObject> pnPause;
    tv::Ref<tv::SceneObject> pnLevelComplete;  // the levels' complete panel
    tv::Ref<tv::UiText> completeText;          // what was done, on that panel
    tv::Ref<tv::SceneObject> jobBar;           // shown while a job runs
    tv::Ref<tv::UiText> jobBarText;            // "Free digging" when no job runs
    tv::Ref<tv::SceneObject> pnConfirmReset;   // "reset the site?" with RESET / CANCEL
    std::string scene = "FreeDig";             // loaded afresh by RESET
    std::vector<tv::Ref<tv::SceneObject>> jobs;  // each with a SoilJob; at most one active
    // FREE, then one per job: the chosen one is drawn in `chosenColor`.
    std::vector<tv::Ref<tv::UiImage>> jobButtons;
    glm::vec4 chosenColor{0.95f, 0.72f, 0.02f, 1.0f};
    glm::vec4 otherColor{0.1f, 0.1f, 0.12f, 0.8f};

    void start() override;

    void btn_pause();
    void btn_resume();
    void btn_MainMenu();
    // Asks first; RESET on the question calls btn_ResetConfirmed, CANCEL btn_ResetCancel.
    void btn_ResetSite();
    void btn_ResetConfirmed();
    void btn_ResetCancel();
    // 1-based index into `jobs`; 0 is free digging with no job.
    void ChooseJob(int job);
    // From the complete panel: the next job in the list.
    void btn_NextJob();
    int chosenJob() const { return chosen_; }

    // A job reports its end here, once.
    void jobComplete(SoilJob& job);

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void setTimeScale(float scale);
    void showChosen();

    int chosen_ = 0;
    tv::Ref<tv::SceneObject> askedFrom_;  // the panel RESET SITE was pressed on, if any
};

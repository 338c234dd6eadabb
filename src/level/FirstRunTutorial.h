// level/FirstRunTutorial.h — the guided first run of level 1: one short prompt at a time that
// follows what the player really does — drive to the marker, open DIG (or the work view), lower
// the boom to the dirt, curl the bucket to load, swing over the dump pad, open the bucket — each
// pointing at its button (an arrow by it) and naming its key. After the first dump it says so
// for a moment and is done; SKIP ends it at once. Either way the record keeps kDoneKey, so it
// shows once. It only shows: no key, tap or part of the job goes through it, and it is off in
// a scripted run (a replay, a fixed frame time), while a demo plays, on any level but 1 and for
// a player who has finished level 1 before. While an open panel (the briefing card, pause, a
// help page) shares its place on the screen, the prompt waits hidden and comes back after.
// Does not know the dig and dump sites' rules: it watches the bucket and the load cue (or, in a
// scene without one, the load in the bucket and the job's bar).
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
class TabGroup;
class UiImage;
class UiText;
}  // namespace tv
class ControlSetChooser;
class LevelManager;
class LoadCue;
class WorkView;

struct TutorialPrompt {
    std::string text;               // what to do, with the key, e.g. "Hold BOOM DOWN (G) ..."
    tv::Ref<tv::SceneObject> point; // the button the arrow points at; none for no arrow
};

class FirstRunTutorial : public tv::Component {
public:
    static constexpr const char* kDoneKey = "TutorialDone";  // 1 once finished or skipped
    enum Step { Drive, OpenDig, LowerBoom, Curl, Swing, Dump, Done, kStepCount };

    tv::Ref<LevelManager> levels;       // the level in play and its root ("Target", the job)
    tv::Ref<tv::SceneObject> machine;
    tv::Ref<tv::SceneObject> bucket;    // the inside of the rear bucket
    tv::Ref<tv::SceneObject> load;      // shown in the bucket while it carries a load
    tv::Ref<tv::TabGroup> controls;     // DIG is page digPage
    tv::Ref<ControlSetChooser> chooser; // its arrival ends the drive (the dirt in the arm's reach)
    tv::Ref<WorkView> workView;         // on counts as opening DIG
    tv::Ref<LoadCue> cue;               // its LOADED / DUMPED cues confirm the load and the dump
    tv::Ref<tv::UiImage> bar;           // without a cue: the job's bar grows at a dump
    tv::Ref<tv::SceneObject> panel;     // holds the prompt text and the SKIP button
    tv::Ref<tv::UiText> text;
    tv::Ref<tv::SceneObject> arrow;     // placed over the prompt's button
    std::vector<TutorialPrompt> prompts;  // one per step, Drive..Done
    int digPage = 1;
    float reachRadius = 8;     // metres from the marker that count as arrived, without a chooser
    float nearDirt = 1.5f;     // metres on the ground from a dig spot that count as over it
    float dirtHeight = 0.7f;   // metres above the spot that count as down at the dirt
    float overDump = 3.0f;     // metres on the ground from the dump pad's centre
    float doneSeconds = 8;     // the last prompt (well done, what is next) stays this long

    static void registerType(tv::ReflectionRegistry& reg);
    void start() override;
    void update() override;
    void lateUpdate() override;

    void Skip();
    Step step() const { return step_; }
    bool running() const { return running_; }

private:
    bool wanted() const;
    void show(Step s);
    void hide();
    bool underPanel() const;
    void finish();
    bool stepDone();
    bool loaded() const;
    bool dumped() const;
    tv::SceneObject* levelChild(const char* path) const;
    float groundDistance(const glm::vec3& a, const glm::vec3& b) const;

    bool running_ = false;
    Step step_ = Drive;
    float barAtStart_ = 0;
    int dumpsAtStart_ = 0;
    float doneLeft_ = 0;
};

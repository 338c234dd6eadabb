/*
 * Walks the player through one dig on level 1 as a chain of prompts. start() decides once whether
 * the tutorial runs; from then on update() asks stepDone() about the current step and show() moves
 * on to the next, while lateUpdate() keeps the arrow at its button. The prompt gives way to a demo
 * or an open panel without losing step_, so it comes back at the step the player has reached.
 * finish(), called by Skip or when the last message's time is up, stores the flag that makes
 * wanted() refuse later runs.
 */
#include "level/FirstRunTutorial.h"

#include <algorithm>

#include "level/ControlSetChooser.h"
#include "level/DemoPlayback.h"
#include "level/LevelManager.h"
#include "level/Preferences.h"
#include "machine/LoadCue.h"
#include "machine/WorkView.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TabGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"

namespace {
constexpr int kTutorialLevel = 1;
constexpr float kArrowGap = 38;  // canvas units from its button's top edge up to the pointer's centre
}  // namespace

void FirstRunTutorial::registerType(tv::ReflectionRegistry& reg) {
    reg.structType<TutorialPrompt>("TutorialPrompt").field("text", &TutorialPrompt::text).field("point", &TutorialPrompt::point);
    reg.component<FirstRunTutorial>("FirstRunTutorial")
        .field("levels", &FirstRunTutorial::levels)
        .field("machine", &FirstRunTutorial::machine)
        .field("bucket", &FirstRunTutorial::bucket)
        .field("load", &FirstRunTutorial::load)
        .field("controls", &FirstRunTutorial::controls)
        .field("chooser", &FirstRunTutorial::chooser)
        .field("workView", &FirstRunTutorial::workView)
        .field("cue", &FirstRunTutorial::cue)
        .field("bar", &FirstRunTutorial::bar)
        .field("panel", &FirstRunTutorial::panel)
        .field("text", &FirstRunTutorial::text)
        .field("arrow", &FirstRunTutorial::arrow)
        .field("prompts", &FirstRunTutorial::prompts)
        .field("digPage", &FirstRunTutorial::digPage)
        .field("reachRadius", &FirstRunTutorial::reachRadius)
        .field("nearDirt", &FirstRunTutorial::nearDirt)
        .field("dirtHeight", &FirstRunTutorial::dirtHeight)
        .field("overDump", &FirstRunTutorial::overDump)
        .field("doneSeconds", &FirstRunTutorial::doneSeconds)
        .op("Skip", &FirstRunTutorial::Skip)
        .validate([](FirstRunTutorial& t) -> tv::Result<void> {
            if (t.prompts.size() != kStepCount) return tv::fail("prompts: needs one for each of the 7 steps, drive to done");
            if (!t.panel || !t.text) return tv::fail("panel, text: needs the prompt's panel and text");
            return {};
        });
}

bool FirstRunTutorial::wanted() const {
    if (runtime().scripted()) return false;  // a replay or a fixed frame time repeats what was recorded
    if (auto* demo = DemoPlayback::of(runtime()); demo && demo->busy()) return false;
    if (!levels || levels->curLevel != kTutorialLevel) return false;
    if (tv::PlayerPrefs::getInt(kDoneKey, 0) != 0) return false;
    // A player who completed the level without finishing the tutorial is not taught it again.
    return !Preferences::LevelCompleted(kTutorialLevel);
}

void FirstRunTutorial::start() {
    running_ = wanted();
    // Progress already there at the start must not pass for a fresh dump, so dumped() compares
    // with these two values.
    if (bar) barAtStart_ = bar->fillAmount;
    if (cue) dumpsAtStart_ = cue->dumps();
    if (running_) {
        show(Drive);
    } else {
        hide();
    }
}

// Also called with the current step to bring a hidden prompt back. The panel and text are used
// unchecked here because the validator requires them.
void FirstRunTutorial::show(Step s) {
    step_ = s;
    panel->setActive(true);
    text->setText(prompts[s].text);
    if (arrow) arrow->setActive(prompts[s].point.get() != nullptr);
}

void FirstRunTutorial::Skip() { finish(); }

void FirstRunTutorial::finish() {
    // Cleared first, so update() and lateUpdate() do nothing from here on.
    running_ = false;
    hide();
    tv::PlayerPrefs::setInt(kDoneKey, 1);
    tv::PlayerPrefs::save();
}

// Levels are numbered from 1, so level 1 is Levels[0]. levels itself is not checked: stepDone()
// runs only while running_ holds, and wanted() has required it by then.
tv::SceneObject* FirstRunTutorial::levelChild(const char* path) const {
    const int index = levels->curLevel - 1;
    if (index < 0 || index >= static_cast<int>(levels->Levels.size()) || !levels->Levels[index]) return nullptr;
    return levels->Levels[index]->find(path);
}

float FirstRunTutorial::groundDistance(const glm::vec3& a, const glm::vec3& b) const {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

bool FirstRunTutorial::loaded() const {
    // The cue, when there is one, decides alone; the load object is only the fallback.
    if (cue) return cue->carrying();
    return load && load->activeInHierarchy();
}

bool FirstRunTutorial::dumped() const {
    if (cue) return cue->dumps() > dumpsAtStart_;
    // The small margin keeps rounding in the fill amount from counting as a dump.
    return bar && bar->fillAmount > barAtStart_ + 1e-4f;
}

// Without a chooser, Drive passes when its target or the machine is missing; LowerBoom and Swing
// likewise pass without their site or the bucket, so a level lacking those objects does not hold
// the player at that step.
bool FirstRunTutorial::stepDone() {
    const glm::vec3 at = bucket ? bucket->transform().position() : glm::vec3(0);
    switch (step_) {
        case Drive: {
            // Arrived where the set for the work opens, not merely near the marker.
            if (chooser) return chooser->arrived();
            tv::SceneObject* target = levelChild("Target");
            return !target || !machine || groundDistance(target->transform().position(), machine->transform().position()) <= reachRadius;
        }
        case OpenDig:
            return (controls && controls->selected == digPage) || (workView && workView->on());
        case LowerBoom: {
            // A full bucket proves the boom was down, whatever spots are still active.
            if (loaded()) return true;
            tv::SceneObject* spots = levelChild("Job/DigSpots");
            if (!spots || !bucket) return true;
            // Over a spot and down close to it, not just passing high above.
            for (tv::SceneObject* spot : spots->children()) {
                if (!spot->activeInHierarchy()) continue;
                const glm::vec3 p = spot->transform().position();
                // The height difference is signed: with dirtHeight 1, a bucket 0.8 m above the
                // spot passes, and so does one sunk below it.
                if (groundDistance(p, at) <= nearDirt && at.y - p.y <= dirtHeight) return true;
            }
            return false;
        }
        case Curl:
            return loaded();
        case Swing: {
            tv::SceneObject* dump = levelChild("Job/DumpSite");
            // A dump already made counts too, even if the bucket was not seen within overDump of
            // the site.
            return !dump || !bucket || groundDistance(dump->transform().position(), at) <= overDump || dumped();
        }
        case Dump:
            return dumped();
        default:
            return false;
    }
}

bool FirstRunTutorial::underPanel() const {
    // An open card, page or dialog that shares the prompt's place: the prompt waits for it to
    // close rather than cover its words and buttons (or be covered).
    const tv::UiSystem* ui = tv::UiSystem::of(runtime());
    const auto* mine = panel->getComponent<tv::UiRect>();
    if (!ui || !mine) return false;
    const glm::vec2 a = mine->screenPoint({0, 0}), b = mine->screenPoint({1, 1});
    // Sorted per axis, so the overlap test holds whichever way the two corners lie.
    const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    for (const tv::UiPanel* p : ui->panels()) {
        const auto* rect = p->object().getComponent<tv::UiRect>();
        if (!rect || !p->isOpen()) continue;
        const glm::vec2 c = rect->screenPoint({0, 0}), d = rect->screenPoint({1, 1});
        // Both axes must overlap, and shared edges do not count: spans 100 to 300 and 300 to 400
        // only touch.
        if (glm::max(c, d).x > lo.x && glm::min(c, d).x < hi.x && glm::max(c, d).y > lo.y && glm::min(c, d).y < hi.y)
            return true;
    }
    return false;
}

void FirstRunTutorial::hide() {
    panel->setActive(false);
    if (arrow) arrow->setActive(false);
}

void FirstRunTutorial::update() {
    if (!running_) return;
    if (auto* demo = DemoPlayback::of(runtime()); demo && demo->busy()) {
        // running_ and step_ stay as they are, which is what lets the prompt return.
        hide();  // the demo shows the way itself; back after it
        return;
    }
    // The steps still follow the player while the prompt waits under a panel.
    const bool waiting = underPanel();
    if (waiting && panel->activeSelf()) hide();
    if (!waiting && !panel->activeSelf()) show(step_);
    if (step_ == Done) {
        // Unscaled time, so the last message also runs out while game time is stopped.
        if ((doneLeft_ -= runtime().time().unscaledDeltaTime()) <= 0) finish();
        return;
    }
    // A step may be met before its prompt is read (the dig starts the moment the bucket meets
    // the dirt): several can pass in one frame, in order.
    while (step_ != Done && stepDone()) {
        show(static_cast<Step>(step_ + 1));
        if (step_ == Done) doneLeft_ = doneSeconds;
    }
    // show() in the loop turns the panel on again, so a step passed while waiting needs this
    // second hide.
    if (waiting) hide();
}

void FirstRunTutorial::lateUpdate() {
    // The arrow sits just above its button, wherever the layout put that button last frame.
    if (!running_ || !arrow || !arrow->activeSelf()) return;
    tv::SceneObject* target = prompts[step_].point.get();
    auto* rect = target ? target->getComponent<tv::UiRect>() : nullptr;
    auto* mine = arrow->getComponent<tv::UiRect>();
    if (!rect || !mine || !target->activeInHierarchy()) {
        // It stays off until show() runs again, for this step or the next.
        arrow->setActive(false);
        return;
    }
    const tv::Canvas* canvas = nullptr;
    for (tv::SceneObject* o = arrow.get(); o && !canvas; o = o->parent()) canvas = o->getComponent<tv::Canvas>();
    // Screen points are divided by this to get canvas units: a button top at 400 with scale 2
    // becomes 200, and the gap puts the arrow at 238. Without a canvas above the arrow the scale
    // is 1.
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    const glm::vec2 top = rect->screenPoint({0.5f, 1.0f}) / scale;
    mine->setAnchoredPosition(top + glm::vec2(0, kArrowGap));
}

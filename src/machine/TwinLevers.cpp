/*
 * Applies the player's choice of lever pattern to the touch sticks, captions, marks and gamepad.
 * setLevers stores the choice in the player prefs and calls apply, which reads it back from there;
 * start takes the same path, so a saved choice returns with the next run. The pattern file is read
 * once, on the first apply, and kept in patterns_.
 */
#include "machine/TwinLevers.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/input/GamepadControls.h"
#include "platform/input/TouchStick.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiText.h"

void TwinLevers::registerType(tv::ReflectionRegistry& reg) {
    reg.component<TwinLevers>("TwinLevers")
        .field("leftStick", &TwinLevers::leftStick)
        .field("rightStick", &TwinLevers::rightStick)
        .field("levers", &TwinLevers::levers)
        .field("marks", &TwinLevers::marks)
        .field("leftCaption", &TwinLevers::leftCaption)
        .field("rightCaption", &TwinLevers::rightCaption)
        .field("patternsFile", &TwinLevers::patternsFile)
        .op("setLevers", &TwinLevers::setLevers)
        .op("apply", &TwinLevers::apply);
}

int TwinLevers::storedMode() {
    const int m = tv::PlayerPrefs::getInt(kStoreKey, Off);
    return m == Iso || m == Sae ? m : Off;  // an unknown stored value keeps the buttons
}

bool TwinLevers::loadPatterns() {
    if (loaded_) return !patterns_.empty();
    // Set before the read, so a failure is remembered too: later calls find patterns_ empty and
    // return false without reading or logging again.
    loaded_ = true;
    // A prefab field: the same confinement to content/ as every other content read.
    auto path = runtime().contentFile(patternsFile);
    auto p = path ? tv::loadStickPatterns(*path) : tv::Result<tv::StickPatterns>(path.error());
    if (!p) {
        tv::Log::error(object().path() + " TwinLevers: " + p.error().text());
        return false;
    }
    for (const char* name : {"ISO", "SAE"})
        if (!p->count(name)) {
            tv::Log::error(object().path() + " TwinLevers: " + patternsFile + " has no pattern " + name);
            return false;
        }
    // Filled only after both names are found, so a non-empty patterns_ means the load succeeded.
    patterns_ = std::move(*p);
    return true;
}

void TwinLevers::start() { apply(); }

void TwinLevers::setLevers(int mode) {
    tv::PlayerPrefs::setInt(kStoreKey, mode == Iso || mode == Sae ? mode : Off);
    tv::PlayerPrefs::save();
    apply();
}

void TwinLevers::apply() {
    const int mode = storedMode();
    // On a failed load nothing below runs, and sticks, captions and marks stay as they were,
    // though the choice is already stored.
    if (!loadPatterns()) return;
    const tv::StickPattern& pattern = patterns_.at(patternName(mode));
    if (tv::TouchStick* s = leftStick.get()) s->setChords(pattern.left);
    if (tv::TouchStick* s = rightStick.get()) s->setChords(pattern.right);
    if (tv::UiText* t = leftCaption.get()) t->setText(pattern.leftCaption);
    if (tv::UiText* t = rightCaption.get()) t->setText(pattern.rightCaption);
    if (tv::SceneObject* o = levers.get()) o->setActive(mode != Off);
    // A mark's index is the mode number it stands for, so at most one is active; empty entries are
    // skipped but still hold their place.
    for (size_t i = 0; i < marks.size(); ++i)
        if (tv::SceneObject* m = marks[i].get()) m->setActive(static_cast<int>(i) == mode);
    if (auto* pad = tv::GamepadControls::of(runtime())) pad->setPatternChords(pattern);
}

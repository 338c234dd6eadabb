/*
 * Keeps the bucket's load state and runs the timed on-screen cue that announces each change.
 * Loaded and Dumped update the flag and counter, then put up the cue through show, and fire their
 * event last, so a listener that reads this component sees the new values. A non-empty showing_
 * marks a running cue: update adds frame time only while it is set, and hide clears it.
 */
#include "machine/LoadCue.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiText.h"

void LoadCue::registerType(tv::ReflectionRegistry& reg) {
    reg.component<LoadCue>("LoadCue")
        .field("text", &LoadCue::text)
        .field("panel", &LoadCue::panel)
        .field("sound", &LoadCue::sound)
        .field("loadedClip", &LoadCue::loadedClip)
        .field("dumpedClip", &LoadCue::dumpedClip)
        .field("loadedColor", &LoadCue::loadedColor)
        .field("dumpedColor", &LoadCue::dumpedColor)
        .field("showSeconds", &LoadCue::showSeconds)
        .field("onLoaded", &LoadCue::onLoaded)
        .field("onDumped", &LoadCue::onDumped)
        .op("Loaded", &LoadCue::Loaded)
        .op("Dumped", &LoadCue::Dumped);
}

LoadCue* LoadCue::of(tv::Runtime& runtime) { return runtime.scene().findObjectOfType<LoadCue>(); }

std::string LoadCue::dumpedText(int done, int of) {
    return "DUMPED " + std::to_string(done) + "/" + std::to_string(of);
}

void LoadCue::start() { hide(); }

void LoadCue::Loaded() {
    carrying_ = true;
    ++loads_;
    show("LOADED", loadedColor, loadedClip);
    onLoaded.fire();
}

void LoadCue::Dumped(int done, int of) {
    carrying_ = false;
    ++dumps_;
    show(dumpedText(done, of), dumpedColor, dumpedClip);
    onDumped.fire();
}

void LoadCue::show(const std::string& words, const glm::vec4& color, const tv::AssetPath& clip) {
    showing_ = words;
    // A cue that arrives while another is up replaces it and gets its full time: with showSeconds
    // at 2, one that comes 1.5 s into the last restarts the count at 0.
    shownFor_ = 0;
    if (text) {
        text->setText(words);
        text->color = color;
    }
    if (panel && !panel->activeSelf()) panel->setActive(true);
    if (sound && !clip.path.empty()) sound->playOneShot(clip);
}

void LoadCue::hide() {
    showing_.clear();
    if (panel && panel->activeSelf()) panel->setActive(false);
}

void LoadCue::update() {
    if (showing_.empty()) return;
    shownFor_ += runtime().time().deltaTime();
    if (shownFor_ >= showSeconds) hide();
}

/*
 * Runs the button that starts a level's demo and the banner shown during it. start() notes the
 * button's text and where the machine and bucket stand; progressWouldBeLost() later compares
 * against those notes, so they must be taken before the player moves anything. update() counts the
 * restart question down and follows the playback's state, while btnWatch() either asks first or
 * hands the level and the active scene's name to DemoPlayback.
 */
#include "level/WatchDemo.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "level/DemoPlayback.h"
#include "level/GameManager.h"
#include "level/LevelDemo.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "level/Preferences.h"

void WatchDemo::registerType(tv::ReflectionRegistry& reg) {
    reg.component<WatchDemo>("WatchDemo")
        .field("banner", &WatchDemo::banner)
        .field("button", &WatchDemo::button)
        .field("label", &WatchDemo::label)
        .field("machine", &WatchDemo::machine)
        .field("bucket", &WatchDemo::bucket)
        .op("btnWatch", &WatchDemo::btnWatch);
}

void WatchDemo::awake() {
    // The demo's own scene load: DEMO from its very first frame.
    const DemoPlayback* demo = DemoPlayback::of(runtime());
    if (tv::SceneObject* b = banner.get(); b && demo && demo->starting()) b->setActive(true);
}

void WatchDemo::start() {
    if (tv::SceneObject* b = button.get()) {
        // With an error_code the file check reports a failure as false instead of throwing, so the
        // button is then hidden.
        std::error_code ec;
        auto demo = runtime().contentFile(LevelDemo::fileFor(Preferences::Instance().Level()));
        b->setActive(demo && std::filesystem::is_regular_file(*demo, ec));
    }
    if (label) normalText_ = label->text;
    // The machine is on its start spot by now (placed as the scene was created).
    if (const tv::SceneObject* m = machine.get()) {
        machineAt_ = m->transform().position();
        machineFacing_ = m->transform().forward();
    }
    if (const tv::SceneObject* b = bucket.get()) bucketAt_ = b->transform().position();
    update();
}

void WatchDemo::update() {
    const DemoPlayback* demo = DemoPlayback::of(runtime());
    const bool on = demo && demo->starting();
    // The subtraction runs only while the count is above zero, so the text is put back once, in
    // the frame that reaches zero. Unscaled time lets the question expire even while game time is
    // paused.
    if (confirmLeft_ > 0 && (confirmLeft_ -= runtime().time().unscaledDeltaTime()) <= 0 && label)
        label->setText(normalText_);
    if (tv::SceneObject* b = banner.get(); b && b->activeSelf() != on) b->setActive(on);
    if (tv::SceneObject* w = button.get(); w && on && w->activeSelf()) w->setActive(false);
}

bool WatchDemo::progressWouldBeLost() const {
    const GameManager* gm = GameManager::instance.get();
    if (gm && gm->FillBar && gm->FillBar->fillAmount > 0) return true;
    if (const tv::SceneObject* m = machine.get()) {
        const glm::vec3 f = m->transform().forward();
        // Rounding can push the dot product slightly past 1, where acos gives NaN; the clamp
        // prevents that. A turn of 3 degrees does not count, one of 6 does.
        const float turned = glm::degrees(std::acos(std::clamp(glm::dot(f, machineFacing_), -1.0f, 1.0f)));
        if (glm::distance(m->transform().position(), machineAt_) > kMovedMetres || turned > kTurnedDegrees) return true;
    }
    const tv::SceneObject* b = bucket.get();
    return b && glm::distance(b->transform().position(), bucketAt_) > kMovedMetres;
}

void WatchDemo::btnWatch() {
    DemoPlayback* demo = DemoPlayback::of(runtime());
    if (!demo) return;
    // The demo cannot hand back what the player did: ask before throwing it away.
    if (progressWouldBeLost() && label && confirmLeft_ <= 0) {
        label->setText(kConfirmText);
        // A second tap after 3 s finds about 1 s left and goes on to the demo; after 5 s it asks
        // again. Without a label there is nowhere to ask, so the first tap starts the demo.
        confirmLeft_ = kConfirmSeconds;
        return;
    }
    // When playback declines, the question and its countdown stay as they are.
    if (!demo->watch(Preferences::Instance().Level(), runtime().scenes().activeSceneName())) return;
    confirmLeft_ = 0;
    if (label) label->setText(normalText_);
    if (tv::SceneObject* b = banner.get()) b->setActive(true);
}

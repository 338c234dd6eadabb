/*
 * Holds a loaded scene back until a timed bar and the load itself have both finished. start
 * launches the two, each raising its own flag, and _Loading polls the load by scheduling itself
 * again. fixedUpdate waits for both flags, then schedules the black cover and the delayed
 * activation.
 */
#include "shell/LoadingScene.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"
#include "level/Preferences.h"

// invoke finds its target by these names, so the strings here must match those passed to it.
void LoadingScene::registerType(tv::ReflectionRegistry& reg) {
    using L = LoadingScene;
    reg.component<LoadingScene>("LoadingScene")
        .field("Image", &L::Image)
        .field("fill", &L::fill)
        .field("blackImage", &L::blackImage)
        .field("level", &L::level)
        .field("allow1", &L::allow1)
        .field("allow2", &L::allow2)
        .op("activation", &L::activation)
        .op("onblackscreen", &L::onblackscreen)
        .op("_Loading", &L::_Loading)
        .delayedCalls({"_Loading", "activation", "onblackscreen"});
}

void LoadingScene::awake() {
    runtime().time().setTimeScale(1);
    Preferences::Instance();
}

void LoadingScene::start() {
    allow1 = false;
    allow2 = false;
    tv::UiImage* bar = fill.get();
    if (!bar) {
        tv::Log::warning("LoadingScene " + object().path() + ": fill is not set; nothing loads");
        return;
    }
    // The callbacks run later and may outlive this component, so they hold a Ref and test it
    // before use.
    tv::Ref<LoadingScene> self(this);
    // A zero-length tween to 0 empties the bar, and its completion starts the load.
    tv::tweenFill(runtime().tweens(), *bar, 0, 0).onComplete([self] {
        if (!self) return;
        self->async = self->runtime().scenes().loadSceneAsync(self->level);
        // Holds the scene back; otherwise it could replace this one before the timed bar is full.
        self->async->allowSceneActivation = false;
        self->_Loading();
    });
    tv::tweenFill(runtime().tweens(), *bar, 1, kMinimumSeconds).setEase(tv::Ease::Linear).onComplete([self] {
        if (self) self->allow1 = true;
    });
}

void LoadingScene::_Loading() {
    tv::UiImage* bar = Image.get();
    if (!bar || !async) {
        tv::Log::warning("LoadingScene " + object().path() + ": Image is not set; the load is never released");
        return;
    }
    tv::Ref<LoadingScene> self(this);
    // At 0.4 the bar is set to 0.4 and another poll is queued; at 0.9 or more the bar jumps to 1,
    // allow2 is raised and polling stops.
    const float p = async->progress();
    if (p >= kLoadedProgress) {
        tv::tweenFill(runtime().tweens(), *bar, 1, 0).onComplete([self] {
            if (self) self->allow2 = true;
        });
    } else {
        tv::tweenFill(runtime().tweens(), *bar, p, 0).onComplete([self] {
            if (self) self->invoke("_Loading", 0);
        });
    }
}

// Clearing both flags first makes the switch get scheduled once, not on every later fixed step.
void LoadingScene::fixedUpdate() {
    if (!allow1 || !allow2) return;
    allow1 = false;
    allow2 = false;
    // Although queued first, this waits 0.2 s while the cover has no delay, so the cover is up
    // before the scene changes.
    invoke("activation", kSwitchDelay);
    invoke("onblackscreen", 0);
}

void LoadingScene::activation() {
    if (async) async->allowSceneActivation = true;
}

void LoadingScene::onblackscreen() {
    if (blackImage) blackImage->object().setActive(true);
    else tv::Log::warning("LoadingScene " + object().path() + ": blackImage is not set");
}

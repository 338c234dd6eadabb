/*
 * Hides the markers, requests an interstitial and fades the cover away, either from awake or from
 * the first fixedUpdate after it. The two flags pass that choice from one to the other, and the
 * end of the fade undoes the hiding.
 */
#include "ads/myads.h"

#include "ads/AdsManager.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/MarkerLayer.h"
#include "platform/ui/UiImage.h"

namespace {
constexpr float kUncoverSeconds = 1;
}

void myads::registerType(tv::ReflectionRegistry& reg) {
    reg.component<myads>("myads").field("BlackScreen", &myads::BlackScreen).field("HUD", &myads::HUD);
}

bool myads::hideMarkers() {
    tv::MarkerLayer* hud = HUD.get();
    if (!hud) {
        tv::Log::warning("myads " + object().path() + ": HUD is not set");
        return false;
    }
    hud->setDrawing(false);
    return true;
}

void myads::awake() {
    // A missing HUD ends the opening here: no ad is requested and the cover is left alone.
    if (!hideMarkers()) return;
    adbool = false;
    adinternetcheck = false;
    AdsManager* manager = AdsManager::instance.get();
    if (manager) manager->ShowInterstitial();
    if (manager && manager->isAdLoaded) adinternetcheck = true;
    else uncover();
    hideMarkers();
}

void myads::fixedUpdate() {
    if (!adinternetcheck || adbool) return;
    // Set before the fade starts, so later physics steps do not start another one.
    adbool = true;
    uncover();
}

void myads::uncover() {
    tv::UiImage* cover = BlackScreen.get();
    if (!cover) {
        tv::Log::warning("myads " + object().path() + ": BlackScreen is not set");
        return;
    }
    // The callbacks hold these refs rather than `this`, and test them on each use, because the
    // scene may go while the fade runs.
    tv::Ref<tv::UiImage> coverRef(cover);
    tv::Ref<tv::MarkerLayer> hud = HUD;
    runtime()
        .tweens()
        .valueFrom(cover->object(), [coverRef] { return coverRef ? coverRef->alpha() : 0.0f; }, 0, kUncoverSeconds,
                   [coverRef](float a) {
                       if (coverRef) coverRef->setAlpha(a);
                   })
        .setEase(tv::Ease::Linear)
        .onComplete([coverRef, hud] {
            if (!coverRef) return;
            coverRef->object().setActive(false);
            if (!hud) return;
            hud->object().setActive(true);
            hud->setDrawing(true);
        });
}

/*
 * Hides the HUD and requests an ad once in awake, then passes every frame's delta on; both look
 * the manager up afresh and skip a null one.
 */
#include "ads/myads.h"

#include "ads/AdsManager.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/MarkerLayer.h"

void myads::registerType(tv::ReflectionRegistry& reg) { reg.component<myads>("myads").field("HUD", &myads::HUD); }

void myads::awake() {
    tv::MarkerLayer* hud = HUD.get();
    if (!hud) {
        tv::Log::warning("myads " + object().path() + ": HUD is not set");
        // Leaves before the ad request as well, while update still counts play.
        return;
    }
    hud->setDrawing(false);
    if (AdsManager* manager = AdsManager::instance.get()) manager->ShowInterstitial();
}

void myads::update() {
    if (AdsManager* manager = AdsManager::instance.get()) manager->countPlay(runtime().time().deltaTime());
}

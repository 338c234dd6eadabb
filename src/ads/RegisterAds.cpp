/*
 * Calls each component's own registerType in turn; a new component of this module needs its line
 * here to be registered with the others.
 */
#include "ads/RegisterAds.h"

#include "ads/AdsManager.h"
#include "ads/AnalyticsEvents.h"
#include "ads/My_Game_Analytics.h"
#include "ads/RewardButton.h"
#include "ads/myads.h"
#include "platform/scene/ReflectionRegistry.h"

void registerAdsTypes(tv::ReflectionRegistry& reg) {
    AnalyticsEvents::registerType(reg);
    AdsManager::registerType(reg);
    RewardButton::registerType(reg);
    myads::registerType(reg);
    My_Game_Analytics::registerType(reg);
}

/*
 * Ties one on-screen button to the ad manager. The button joins the manager's shared list on
 * awake, is switched through EnableMe and DisableMe, and on a press names itself as the current
 * button before asking for the video.
 */
#include "ads/RewardButton.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiButton.h"

void RewardButton::registerType(tv::ReflectionRegistry& reg) {
    reg.enumType<RewardType>("RewardType", {{"LevelUpX5Bonus", 0}});
    reg.component<RewardButton>("RewardButton")
        .field("myRewardType", &RewardButton::myRewardType)
        .field("enableDisable", &RewardButton::enableDisable)
        .op("WatchRewardedVideo", &RewardButton::WatchRewardedVideo)
        .op("EnableMe", &RewardButton::EnableMe)
        .op("DisableMe", &RewardButton::DisableMe);
}

void RewardButton::awake() {
    myButton.reset(object().getComponent<tv::UiButton>());
    AdsManager* manager = AdsManager::instance.get();
    // The manager has to exist before the button awakes, since nothing here tries to join again
    // later.
    if (!manager) {
        tv::Log::warning("RewardButton " + object().path() + ": no AdsManager yet; the button stays as it is");
        return;
    }
    manager->allRewardButtons.push_back(this);
}

// A button whose scene is unloaded leaves the list, so the manager never touches it again.
void RewardButton::onDestroy() {
    // Does nothing for a button that never joined the list.
    if (AdsManager* manager = AdsManager::instance.get()) std::erase(manager->allRewardButtons, this);
}

void RewardButton::WatchRewardedVideo() {
    AdsManager* manager = AdsManager::instance.get();
    if (!manager) return;
    // Set before the request, so the manager already knows which button asked while it handles the
    // call.
    manager->_currentRewardedButton.reset(this);
    manager->ShowRewardedAd();
}

void RewardButton::EnableMe() {
    tv::UiButton* button = myButton.get();
    if (!button) {
        tv::Log::warning("RewardButton " + object().path() + ": no button on this object");
        return;
    }
    button->interactable = true;
    if (enableDisable) object().setActive(true);
    rvLoaded = true;
}

void RewardButton::DisableMe() {
    // Hiding needs no UiButton and leaves `interactable` as it was; only the other branch depends
    // on the component found in awake.
    if (enableDisable) {
        object().setActive(false);
    } else if (tv::UiButton* button = myButton.get()) {
        button->interactable = false;
    } else {
        tv::Log::error("RewardButton " + object().path() + ": cannot turn the button off: no button on this object");
        return;
    }
    rvLoaded = false;
}

// The offer's reward: this game grants nothing for it.
void RewardButton::Rewarded() {}

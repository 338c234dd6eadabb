// ads/RewardButton.h — marks an on-screen button as an offer to watch a rewarded video. It
// joins the ad manager's list when created and leaves it when destroyed (its scene goes), so
// the manager never touches a button that is gone. The manager turns it on while a video is
// ready: tappable, and shown when `enableDisable` is set; off otherwise: hidden when
// `enableDisable` is set, else untappable. The button's onClick is wired in the scene to
// WatchRewardedVideo.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tv {
class UiButton;
class ReflectionRegistry;
}  // namespace tv

enum class RewardType { LevelUpX5Bonus = 0 };

class RewardButton : public tv::Component {
public:
    RewardType myRewardType = RewardType::LevelUpX5Bonus;  // not interpreted by the game
    tv::Ref<tv::UiButton> myButton;                         // found on this object at creation
    bool rvLoaded = false;
    bool enableDisable = false;

    void WatchRewardedVideo();
    void EnableMe();
    void DisableMe();
    void Rewarded();

    void awake() override;
    void onDestroy() override;

    static void registerType(tv::ReflectionRegistry& reg);
};

// ads/AdsManager.h — the one place the game talks to the ad network. It starts the SDK and
// handles its consent report, keeps one interstitial and one rewarded video loaded (every
// load waits 1.5 s of game time, and every failure or close starts another), shows them on
// request, pauses the game's sound while an ad covers the screen, keeps every reward button
// tappable exactly while a video is ready, and counts rewarded videos for the analytics
// milestones. One manager per run, kept across scene loads: a second one arriving with a
// reloaded scene destroys its own object. The SDK key and the unit ids come from the
// services' config and never reach the log. Does not decide when to show: level flow,
// `myads` and reward buttons ask. No interstitial shows while the run plays a demonstration,
// nor two back to back: one needs minPlayBetweenInterstitials of play (the gameplay scene's
// unpaused time, told by `myads`, with no ad on screen) since the last ad closed.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tv {
class OutsideServices;
class AdNetwork;
class ReflectionRegistry;
struct AdSdkConfiguration;
struct AdReward;
}  // namespace tv
class RewardButton;

class AdsManager : public tv::Component {
public:
    static tv::Ref<AdsManager> instance;

    std::vector<RewardButton*> allRewardButtons;  // buttons add themselves, and leave when destroyed
    tv::Ref<RewardButton> _currentRewardedButton;
    static constexpr const char* UserBannerAdUnitId = "";
    // Designer-set; the services' config replaces them when it names the units.
    std::string interstitialAdUnitId = "Interstitial id";
    std::string rewardedAdUnitId = "rewarded id";
    bool isBannerShowing = false;
    bool isAdLoaded = false;  // a rewarded video is ready
    bool _isSdkInitialized = false;
    bool gdprChecking = false;
    bool _isAdFillAvailable = false;
    float minPlayBetweenInterstitials = 10;  // seconds of play

    // Play time that passed (the gameplay scene's scaled frame time); none counts while an ad
    // covers the screen.
    void countPlay(float seconds);

    void ShowInterstitial();
    void ShowRewardedVideo(RewardButton* rewardButton);
    void ShowRewardedAd();
    void GdprPopupAccepted();
    void InitializeBannerAds();
    void ShowBanner();
    void HideBanner();
    void ToggleBannerVisibility();
    void CheckButtonsStatus();

    void awake() override;
    void start() override;
    void onDestroy() override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void consentHandler(const tv::AdSdkConfiguration& sdk);
    void setUpHandler(const tv::AdSdkConfiguration& sdk);
    void ShowPopUp();
    void InitializeInterstitialAds();
    void LoadInterstitial();
    void InitializeRewardedAds();
    void LoadRewardedAd();
    void RewardedVideoRewardUser();
    void milestonesByDate(int count);
    tv::AdNetwork* network() const;
    // Connects a handler to a network signal; onDestroy disconnects it.
    template <class SignalT, class Fn>
    void listen(SignalT& hook, Fn fn) {
        const int id = hook.connect(std::move(fn));
        subscriptions_.push_back([&hook, id] { hook.disconnect(id); });
    }

    void adOnScreen(bool on);

    tv::OutsideServices* services_ = nullptr;
    std::vector<std::function<void()>> subscriptions_;
    bool adOnScreen_ = false;
    float playSinceAd_ = 1e9f;  // the first interstitial of a run needs no play before it
};

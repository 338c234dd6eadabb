// services/AdNetwork.h — the ad mediation SDK as the game sees it: key, start-up and its
// consent report, privacy switches, and per ad unit is-ready / load / show for interstitials
// and rewarded videos, plus banners. Events arrive on the main loop through the signals below,
// never inside the call that caused them. SimulatedAdNetwork is the implementation here.
#pragma once
#include <optional>
#include <string>

#include <glm/glm.hpp>

// Signal is the engine's one listener list (it lives with physics, its first user).
#include "platform/physics/Signal.h"

namespace tv {

// What the SDK reports once it has started.
struct AdSdkConfiguration {
    // 0 not determined, 1 consent applies (show a consent popup), 2 does not apply.
    int consentDialogState = 0;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

enum class BannerPosition { BottomCenter, TopCenter };

// The events of one kind of full-screen ad. Each carries the ad unit id.
struct FullscreenAdSignals {
    Signal<const std::string&> loaded;
    Signal<const std::string&, int> loadFailed;     // error code
    Signal<const std::string&, int> displayFailed;  // error code
    Signal<const std::string&> displayed;
    Signal<const std::string&> clicked;
    Signal<const std::string&> hidden;              // closed by the player
    Signal<const std::string&, const AdReward&> rewardReceived;  // rewarded videos only
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual void setSdkKey(const std::string& key) = 0;
    virtual void initializeSdk() = 0;
    virtual bool isInitialized() const = 0;
    virtual void setHasUserConsent(bool given) = 0;
    virtual void setIsAgeRestrictedUser(bool restricted) = 0;
    virtual void setDoNotSell(bool doNotSell) = 0;

    virtual bool isInterstitialReady(const std::string& unit) const = 0;
    virtual void loadInterstitial(const std::string& unit) = 0;
    virtual void showInterstitial(const std::string& unit) = 0;
    virtual bool isRewardedAdReady(const std::string& unit) const = 0;
    virtual void loadRewardedAd(const std::string& unit) = 0;
    virtual void showRewardedAd(const std::string& unit) = 0;

    virtual void createBanner(const std::string& unit, BannerPosition position) = 0;
    virtual void setBannerBackgroundColor(const std::string& unit, const glm::vec4& color) = 0;
    virtual void showBanner(const std::string& unit) = 0;
    virtual void hideBanner(const std::string& unit) = 0;

    Signal<const AdSdkConfiguration&> onSdkInitialized;
    FullscreenAdSignals interstitial;
    FullscreenAdSignals rewarded;
    Signal<const std::string&> bannerLoaded;
};

}  // namespace tv

// services/SimulatedAdNetwork.h — an ad mediation network that really runs here. A load
// answers after the configured latency: filled with the configured chance, else failed with
// one of the configured error codes, drawn from a random source seeded by the config, so a
// run repeats exactly. A shown ad is an AdOverlay on screen; closing it through its button
// sends "hidden", and a rewarded video played to the end sends "reward received" first.
// Units other than the configured ones fail to load (kUnknownUnit), as the real service
// refuses them. Every event is queued and delivered by advance() on the main loop, in due
// order, never inside the call that caused it. Times are real seconds: ads are not game time.
// Banners only keep state and report "loaded"; nothing draws them.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/services/AdNetwork.h"
#include "platform/services/AdOverlay.h"
#include "platform/services/ServiceConfig.h"

namespace tv {

class Runtime;

class SimulatedAdNetwork : public AdNetwork {
public:
    static constexpr int kUnknownUnit = -5001;
    static constexpr int kNotInitialized = -5002;
    static constexpr int kNotReady = -24;
    static constexpr int kAlreadyShowing = -23;
    static constexpr int kNoScreen = -5602;

    SimulatedAdNetwork(Runtime& runtime, AdNetworkSim sim, std::vector<std::string> knownUnits);
    ~SimulatedAdNetwork() override;

    void setSdkKey(const std::string& key) override { key_ = key; }
    void initializeSdk() override;
    bool isInitialized() const override { return initialized_; }
    void setHasUserConsent(bool given) override { consent_ = given; }
    void setIsAgeRestrictedUser(bool restricted) override { ageRestricted_ = restricted; }
    void setDoNotSell(bool doNotSell) override { doNotSell_ = doNotSell; }

    bool isInterstitialReady(const std::string& unit) const override { return ready(Kind::Interstitial, unit); }
    void loadInterstitial(const std::string& unit) override { load(Kind::Interstitial, unit); }
    void showInterstitial(const std::string& unit) override { show(Kind::Interstitial, unit); }
    bool isRewardedAdReady(const std::string& unit) const override { return ready(Kind::Rewarded, unit); }
    void loadRewardedAd(const std::string& unit) override { load(Kind::Rewarded, unit); }
    void showRewardedAd(const std::string& unit) override { show(Kind::Rewarded, unit); }

    void createBanner(const std::string& unit, BannerPosition position) override;
    void setBannerBackgroundColor(const std::string& unit, const glm::vec4& color) override;
    void showBanner(const std::string& unit) override;
    void hideBanner(const std::string& unit) override;

    // Delivers what is due after `seconds` more real time, and runs the ad on screen.
    void advance(float seconds);

    // --- state, for tests and the state dump ---
    std::optional<bool> hasUserConsent() const { return consent_; }
    std::optional<bool> isAgeRestrictedUser() const { return ageRestricted_; }
    std::optional<bool> doNotSell() const { return doNotSell_; }
    int loadRequests(bool rewardedUnit) const { return loadRequests_[rewardedUnit ? 1 : 0]; }
    AdOverlay* overlay() const { return showing_ ? showing_->overlay.get() : nullptr; }
    bool bannerVisible(const std::string& unit) const;
    double clock() const { return now_; }

private:
    enum class Kind { Interstitial, Rewarded };
    enum class State { Idle, Loading, Ready, Showing };
    struct Unit {
        State state = State::Idle;
    };
    struct Showing {
        Kind kind;
        std::string unit;
        std::unique_ptr<AdOverlay> overlay;
        bool closing = false;
    };
    struct Pending {
        double due;
        uint64_t order;
        std::function<void()> fire;
    };
    struct Banner {
        bool created = false, loaded = false, visible = false;
        glm::vec4 color{0, 0, 0, 1};
    };

    FullscreenAdSignals& signals(Kind k) { return k == Kind::Rewarded ? rewarded : interstitial; }
    bool known(const std::string& unit) const;
    bool ready(Kind k, const std::string& unit) const;
    void load(Kind k, const std::string& unit);
    void show(Kind k, const std::string& unit);
    void close();
    void post(double delay, std::function<void()> fire);
    bool draw(float chance);

    Runtime& runtime_;
    AdNetworkSim sim_;
    std::vector<std::string> knownUnits_;
    std::mt19937 random_;
    std::string key_;
    bool initializing_ = false, initialized_ = false;
    std::optional<bool> consent_, ageRestricted_, doNotSell_;
    std::map<std::string, Unit> units_[2];
    int loadRequests_[2] = {0, 0};
    std::unique_ptr<Showing> showing_;
    std::map<std::string, Banner> banners_;
    std::vector<Pending> pending_;
    double now_ = 0;
    uint64_t nextOrder_ = 0;
};

}  // namespace tv

/*
 * Runs on the ad network's signals. start() connects two handlers to the SDK's initialised signal
 * and then starts the SDK; setUpHandler in turn connects the interstitial and rewarded handlers
 * and queues the first loads. From then on the failure and close handlers queue the next load
 * themselves. isAdLoaded carries the rewarded state to the buttons, while adOnScreen_ and
 * playSinceAd_ hold interstitials back. services_ stays null in a run without outside services, so
 * methods open to outside callers test for that, while signal handlers, connected only when
 * services exist, use it directly.
 */
#include "ads/AdsManager.h"

#include <chrono>
#include <exception>

#include "ads/AnalyticsEvents.h"
#include "ads/Preferences.h"
#include "ads/RewardButton.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/schedule/Scheduler.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Attribution.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/LocalDateTime.h"
#include "platform/services/OutsideServices.h"
#include "platform/services/ScreenSleep.h"

tv::Ref<AdsManager> AdsManager::instance;

namespace {

using ModuleRecord = AnalyticsTools::Scripts::Preferences;

// This also paces retries: a failed load queues another one, so without a connection the requests
// come one wait apart instead of in a tight loop.
constexpr float kLoadWait = 1.5f;     // seconds of game time before every load
constexpr float kButtonRefresh = 1;   // seconds; buttons are checked again after a load
// Unit ids are identifiers: log lines name the kind of unit, never the id.
const char* kInterstitialUnit = "[interstitial unit]";
const char* kRewardedUnit = "[rewarded unit]";

// Hours from `launch` (text) to now. Text that does not parse counts as the earliest date
// there is (1 January of year 1), so no early milestone can match.
double hoursSinceLaunch(const std::string& launch) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    // Fractional hours, so 47 h 30 min gives 47.5 and still counts as under 48.
    if (auto t = tv::parseLocalDateTime(launch)) return duration<double, std::ratio<3600>>(now - *t).count();
    // Days from 1 January of year 1 to 1 January 1970 in the Gregorian calendar. Times 24 that is
    // 17,259,888 hours, far beyond the 48 and 72 hour limits in milestonesByDate.
    constexpr double kDaysFromYearOneToEpoch = 719162;
    return duration<double, std::ratio<3600>>(now.time_since_epoch()).count() + kDaysFromYearOneToEpoch * 24;
}

}  // namespace

// The name given to delayedCalls is the one InitializeRewardedAds passes to invoke(), so the two
// strings must stay equal.
void AdsManager::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] { instance.reset(); });  // shared manager
    reg.component<AdsManager>("AdsManager")
        .field("interstitialAdUnitId", &AdsManager::interstitialAdUnitId)
        .field("rewardedAdUnitId", &AdsManager::rewardedAdUnitId)
        .field("minPlayBetweenInterstitials", &AdsManager::minPlayBetweenInterstitials)
        .op("ShowInterstitial", &AdsManager::ShowInterstitial)
        .op("ShowRewardedAd", &AdsManager::ShowRewardedAd)
        .op("GdprPopupAccepted", &AdsManager::GdprPopupAccepted)
        .op("InitializeBannerAds", &AdsManager::InitializeBannerAds)
        .op("ShowBanner", &AdsManager::ShowBanner)
        .op("HideBanner", &AdsManager::HideBanner)
        .op("ToggleBannerVisibility", &AdsManager::ToggleBannerVisibility)
        .op("CheckButtonsStatus", &AdsManager::CheckButtonsStatus)
        .delayedCalls({"CheckButtonsStatus"});
}

// Null before start() has found the services, and for good in a run that has none. Code that can
// run outside a signal handler must test the result.
tv::AdNetwork* AdsManager::network() const { return services_ ? &services_->adNetwork() : nullptr; }

// ---------------------------------------------------------------- starting the SDK

void AdsManager::awake() {
    // start() reads this slot to tell the manager in charge from a second one whose object is
    // being destroyed.
    if (!instance) instance.reset(this);
    else runtime().scene().destroy(object());
    runtime().keepAcrossLoads(object());
}

void AdsManager::start() {
    // Without this test a second manager that gets here would connect its own handlers and
    // initialise the SDK again.
    if (instance.get() != this) return;
    services_ = tv::OutsideServices::of(runtime());
    if (!services_) {
        tv::Log::warning("AdsManager: this run has no outside services; ads are off");
        return;
    }
    const auto& cfg = services_->config();
    // Settled before the SDK starts, because the ready checks, loads and shows all pass these
    // fields. An empty config entry leaves the field's own value in place.
    if (!cfg.interstitialAdUnitId.empty()) interstitialAdUnitId = cfg.interstitialAdUnitId;
    if (!cfg.rewardedAdUnitId.empty()) rewardedAdUnitId = cfg.rewardedAdUnitId;

    tv::AdNetwork& net = services_->adNetwork();
    // Both handlers are connected before initializeSdk(), so the signal finds them even if it is
    // raised during that call.
    listen(net.onSdkInitialized, [this](const tv::AdSdkConfiguration& c) { consentHandler(c); });
    listen(net.onSdkInitialized, [this](const tv::AdSdkConfiguration& c) { setUpHandler(c); });
    net.setSdkKey(cfg.adSdkKey);
    net.initializeSdk();
    services_->screenSleep().setNeverSleep(true);
}

// The handlers capture this, so they must be disconnected before the object goes, or a later
// signal would call into a dead manager. A second manager has connected nothing and does not hold
// the slot, so its destruction leaves the working one untouched.
void AdsManager::onDestroy() {
    // The network outlives every scene object (the runtime frees the world first).
    for (auto& leave : subscriptions_) leave();
    subscriptions_.clear();
    if (instance.get() == this) instance.reset();
}

// Decides whether attribution starts now or waits for GdprPopupAccepted. State 1, and any state in
// the editor, needs a recorded acceptance; state 2 records one itself; other values start
// attribution and leave the record alone. For example, state 1 with a record of 0 starts nothing
// here, but once the popup has been accepted the same state starts attribution at SDK
// initialisation.
void AdsManager::consentHandler(const tv::AdSdkConfiguration& sdk) {
    ModuleRecord& record = ModuleRecord::Instance();
    if (sdk.consentDialogState == 1 || services_->editor()) {
        tv::Log::info("its a gdpr zone");
        if (record.GdprAccepted() == 1) ShowPopUp();
        // Otherwise attribution starts only when the player accepts the popup.
    } else if (sdk.consentDialogState == 2) {
        record.GdprAccepted(1);
        tv::PlayerPrefs::save();
        ShowPopUp();
    } else {
        tv::Log::info("GDPR Consent dialog state is unknown, but will check later , Loading next scene");
        ShowPopUp();
    }
}

// Must run once per manager: a second run would connect every ad handler again, and one reward
// would then be counted twice. The load calls only queue work behind kLoadWait, so the consent
// flags set at the end still reach the network before the first ad request.
void AdsManager::setUpHandler(const tv::AdSdkConfiguration& sdk) {
    tv::Log::info("Ad SDK is initialised");
    _isSdkInitialized = true;
    InitializeInterstitialAds();
    InitializeRewardedAds();
    // The recorded answer, not a blanket yes: consent where it applies is the player's to give.
    const bool consentDoesNotApply = sdk.consentDialogState == 2 && !services_->editor();
    // State 2 outside the editor yields true by itself, so the result is the same whether or not
    // consentHandler has written the record yet. State 1 with a record of 0 yields false, which
    // stands until GdprPopupAccepted sends true.
    const bool consent = ModuleRecord::Instance().GdprAccepted() == 1 || consentDoesNotApply;
    tv::AdNetwork& net = *network();
    net.setHasUserConsent(consent);
    net.setIsAgeRestrictedUser(false);
    net.setDoNotSell(false);
}

// Opens no window: it starts attribution and gives it the device identifier as user id. services_
// must be set; GdprPopupAccepted, which can run without services, checks that first.
void AdsManager::ShowPopUp() {
    tv::Attribution& attribution = services_->attribution();
    attribution.initialize();
    attribution.setCustomUserId(services_->deviceUniqueIdentifier());
}

// Works without services too: the answer is still recorded and saved, and only the network and
// attribution calls are skipped. The time scale becomes 1 whatever it was before.
void AdsManager::GdprPopupAccepted() {
    runtime().time().setTimeScale(1);
    ModuleRecord::Instance().GdprAccepted(1);
    tv::PlayerPrefs::save();
    if (tv::AdNetwork* net = network()) net->setHasUserConsent(true);
    gdprChecking = false;
    if (services_) ShowPopUp();
}

// ---------------------------------------------------------------- interstitials

void AdsManager::InitializeInterstitialAds() {
    // The loaded handler keeps no flag, unlike the rewarded one, because ShowInterstitial asks the
    // network itself whether an ad is ready.
    tv::FullscreenAdSignals& h = network()->interstitial;
    listen(h.loaded, [](const std::string&) { tv::Log::info("Interstitial loaded"); });
    listen(h.loadFailed, [this](const std::string&, int code) {
        tv::Log::info("_Interstitial failed to load with error code: " + std::to_string(code) + " " + kInterstitialUnit);
        LoadInterstitial();
    });
    listen(h.displayFailed, [this](const std::string&, int code) {
        tv::Log::info("_Interstitial failed to display with error code: " + std::to_string(code) + "  " +
                      kInterstitialUnit);
        LoadInterstitial();
    });
    listen(h.hidden, [this](const std::string&) {
        services_->setGameAudioPaused(false);
        adOnScreen(false);
        tv::Log::info("Interstitial dismissed");
        LoadInterstitial();
        // Reported when the ad closes, not when it appears, so a failed display sends no event.
        if (AnalyticsEvents* a = AnalyticsEvents::Instance()) a->LogAd_interstitial_shownEvent();
    });
    listen(h.displayed, [this](const std::string&) {
        services_->setGameAudioPaused(true);
        adOnScreen(true);
    });
    LoadInterstitial();
}

void AdsManager::LoadInterstitial() {
    tv::Log::info(std::string("Interstitial ad requesting to load ") + kInterstitialUnit);
    // Readiness is tested after the wait, not when the load is queued, so a request that finds an
    // ad already there does nothing.
    startRoutine().wait(kLoadWait).then([this] {
        tv::AdNetwork& net = *network();
        if (!net.isInterstitialReady(interstitialAdUnitId)) net.loadInterstitial(interstitialAdUnitId);
    });
}

// Play is counted from the close of an ad, not from its opening. Rewarded videos pass through here
// too, so watching one also puts off the next interstitial.
void AdsManager::adOnScreen(bool on) {
    adOnScreen_ = on;
    if (!on) playSinceAd_ = 0;
}

// A frame of zero or negative length adds nothing. The starting value of 1e9 is so large that a
// float absorbs ordinary frame times unchanged, so the total stays far above the limit until the
// first ad closes and resets it to 0.
void AdsManager::countPlay(float seconds) {
    if (!adOnScreen_ && seconds > 0) playSinceAd_ += seconds;
}

// A request that cannot be met is dropped, not queued; the caller asks again later. With the
// default of 10, a request after 4.5 s of play is held back and logged as 4 s, while one at
// exactly 10 s goes through. Readiness is tested first, so the log line appears only when an ad
// could have been shown.
void AdsManager::ShowInterstitial() {
    // A demonstration is not the player's play: no ad covers it.
    if (services_ && services_->demonstrating()) return;
    tv::AdNetwork* net = network();
    if (!net || !net->isInterstitialReady(interstitialAdUnitId)) return;
    // Two ads with no play between them (a level's end, then the next level's start) feel
    // like one long wall: the second waits for the next request after some play.
    if (adOnScreen_ || playSinceAd_ < minPlayBetweenInterstitials) {
        tv::Log::info("Interstitial held back: " + std::to_string(static_cast<int>(playSinceAd_)) +
                      " s of play since the last ad");
        return;
    }
    net->showInterstitial(interstitialAdUnitId);
}

// ---------------------------------------------------------------- rewarded videos

void AdsManager::InitializeRewardedAds() {
    tv::FullscreenAdSignals& h = network()->rewarded;
    listen(h.loaded, [this](const std::string&) {
        tv::Log::info("Rewarded ad loaded");
        isAdLoaded = true;
        // The buttons are set at once and again after the delay. The second pass reads isAdLoaded
        // afresh, so it also reaches buttons that joined the list in between and follows a video
        // that has gone since.
        invoke("CheckButtonsStatus", kButtonRefresh);
        CheckButtonsStatus();
        // Nothing in this class clears this flag, so Filled is reported for the first rewarded
        // load and not for later ones.
        if (!_isAdFillAvailable) {
            if (AnalyticsEvents* a = AnalyticsEvents::Instance()) a->Log_NetCheck_getEvent("Filled");
            tv::Log::info("Filled");
            _isAdFillAvailable = true;
        }
    });
    listen(h.loadFailed, [this](const std::string&, int code) {
        tv::Log::info("Rewarded ad failed to load with error code: " + std::to_string(code) + " " + kRewardedUnit);
        isAdLoaded = false;
        LoadRewardedAd();
        CheckButtonsStatus();
    });
    listen(h.displayFailed, [this](const std::string&, int code) {
        tv::Log::info("Rewarded ad failed to display with error code: " + std::to_string(code) + " " + kRewardedUnit);
        isAdLoaded = false;
        CheckButtonsStatus();
        LoadRewardedAd();
    });
    listen(h.displayed, [this](const std::string&) {
        services_->setGameAudioPaused(true);
        adOnScreen(true);
        tv::Log::info("Rewarded ad displayed");
    });
    listen(h.clicked, [](const std::string&) { tv::Log::info("Rewarded ad clicked"); });
    listen(h.hidden, [this](const std::string&) {
        services_->setGameAudioPaused(false);
        adOnScreen(false);
        tv::Log::info("Rewarded ad dismissed");
        // The video has been used up, so the buttons go off until a later loaded signal turns them
        // on again.
        isAdLoaded = false;
        CheckButtonsStatus();
        LoadRewardedAd();
    });
    listen(h.rewardReceived, [this](const std::string&, const tv::AdReward&) { RewardedVideoRewardUser(); });
    LoadRewardedAd();
}

void AdsManager::LoadRewardedAd() {
    startRoutine().wait(kLoadWait).then([this] {
        tv::Log::info(std::string("Rewarded ad requesting to load ") + kRewardedUnit);
        tv::AdNetwork& net = *network();
        if (!net.isRewardedAdReady(rewardedAdUnitId)) net.loadRewardedAd(rewardedAdUnitId);
    });
}

// The reward signal names no button, so the one that asked is kept here, before the show, for
// RewardedVideoRewardUser to pay.
void AdsManager::ShowRewardedVideo(RewardButton* rewardButton) {
    _currentRewardedButton.reset(rewardButton);
    ShowRewardedAd();
}

// When no video is ready the request ends with a log line and starts no load, as the failure and
// close handlers already queue those.
void AdsManager::ShowRewardedAd() {
    tv::AdNetwork* net = network();
    if (net && net->isRewardedAdReady(rewardedAdUnitId)) {
        net->showRewardedAd(rewardedAdUnitId);
        tv::Log::info("ShowRewardedAd New");
    } else {
        tv::Log::info("New Rewarded Not Ready");
    }
}

// Pays the button first, then counts. With no button to pay it returns early, so neither the count
// nor the milestones move.
void AdsManager::RewardedVideoRewardUser() {
    tv::Log::info("Rewarded ad reward received");
    isAdLoaded = false;
    CheckButtonsStatus();
    RewardButton* button = _currentRewardedButton.get();
    if (!button) return;
    button->Rewarded();

    ModuleRecord& record = ModuleRecord::Instance();
    // Wraps like the 32-bit counter it is; a result of 0 is not stored by the setter.
    const int count = static_cast<int>(static_cast<uint32_t>(record.RewardedCount()) + 1u);
    record.RewardedCount(count);
    // Saved at once: the count must survive a restart that reaches no consent step.
    record.Save();
    // Read back instead of reusing count, because the setter may have kept the old value: a stored
    // -1 gives a count of 0, which is not stored, so now is still -1.
    const int now = record.RewardedCount();
    AnalyticsEvents* analytics = AnalyticsEvents::Instance();
    if (analytics) {
        // The count rises by one per reward, so testing for equality sends each event at that
        // exact count and not on every reward after it.
        if (now == 30) analytics->LogRewarded_30thEvent();
        else if (now == 20) analytics->LogRewarded_20thEvent();
    }
    // A failure in the date milestones goes to the crash reporter instead of escaping into the
    // network's signal; the reward and the count are already settled by then.
    try {
        milestonesByDate(now);
    } catch (const std::exception& e) {
        services_->crashReporter().log(std::string("Exception occur at RewardedVideoRewardUser DateTime line 276 ") +
                                       e.what());
    }
}

// Both the age and the exact count must match. A 10th reward at 47.5 hours is reported and one at
// 48 is not; a 15th at 71 hours is reported.
void AdsManager::milestonesByDate(int count) {
    const double hours = hoursSinceLaunch(ModuleRecord::Instance().Launch_date());
    AnalyticsEvents* analytics = AnalyticsEvents::Instance();
    if (!analytics) return;
    if (hours < 48 && count == 10) analytics->LogRewarded_10th_first_48hEvent();
    if (hours < 72 && count == 15) analytics->LogRewarded_15th_first_72hEvent();
}

// ---------------------------------------------------------------- reward buttons

void AdsManager::CheckButtonsStatus() {
    // A copy: a button may leave the list while we call it.
    std::vector<RewardButton*> buttons = allRewardButtons;
    // Pushes the current state to every listed button whether or not it changed, so it can be
    // called after any event.
    for (RewardButton* b : buttons) {
        if (isAdLoaded) b->EnableMe();
        else b->DisableMe();
    }
}

// ---------------------------------------------------------------- banner

void AdsManager::InitializeBannerAds() {
    // services_ is set by start(), so a call before that does nothing. Each call that gets past
    // this test connects another bannerLoaded handler, and so one more report per load.
    tv::AdNetwork* net = network();
    if (!net) return;
    net->createBanner(UserBannerAdUnitId, tv::BannerPosition::BottomCenter);
    net->setBannerBackgroundColor(UserBannerAdUnitId, {0, 0, 0, 1});
    listen(net->bannerLoaded, [](const std::string&) {
        if (AnalyticsEvents* a = AnalyticsEvents::Instance()) a->LogAd_Banner_shownEvent("game start");
    });
}

// The flag flips even without a network, so calls keep alternating; the first one shows the
// banner, as the flag starts false.
void AdsManager::ToggleBannerVisibility() {
    tv::AdNetwork* net = network();
    if (isBannerShowing) {
        if (net) net->hideBanner(UserBannerAdUnitId);
        isBannerShowing = false;
    } else {
        if (net) net->showBanner(UserBannerAdUnitId);
        isBannerShowing = true;
    }
}

void AdsManager::HideBanner() {
    if (tv::AdNetwork* net = network()) net->hideBanner(UserBannerAdUnitId);
    isBannerShowing = false;
}

// Reports the launch on every call, and the install only while app_install is absent or 0, after
// which it becomes 1. It sends the network nothing and leaves isBannerShowing alone;
// ToggleBannerVisibility does the showing.
void AdsManager::ShowBanner() {
    AnalyticsEvents* analytics = AnalyticsEvents::Instance();
    if (analytics) analytics->LogApp_LaunchEvent();
    if (tv::PlayerPrefs::getInt("app_install", 0) == 0) {
        if (analytics) analytics->LogApp_InstallEvent();
        tv::PlayerPrefs::setInt("app_install", 1);
    }
}

/*
 * Sends game events to up to four receivers, each behind its own gate: the social SDK once
 * initialised, the analytics SDK once ready, runtime analytics outside the editor, and attribution
 * wherever services exist. awake() finds the services and starts the SDKs, the analytics one
 * through a check that answers on a worker thread. Most public Log methods only pick an event name
 * and hand it to levelReport, placementReport or simpleReport. An event that meets a closed gate
 * is skipped for that receiver and not kept for later, and a demonstration reports nothing.
 */
#include "ads/AnalyticsEvents.h"

#include <chrono>
#include <exception>
#include <stdexcept>

#include "ads/Preferences.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/Attribution.h"
#include "platform/services/LocalDateTime.h"
#include "platform/services/OutsideServices.h"
#include "platform/services/RuntimeAnalytics.h"
#include "platform/services/SocialSdk.h"

tv::Ref<AnalyticsEvents> AnalyticsEvents::_instance;

void AnalyticsEvents::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] { _instance.reset(); });  // shared manager
    reg.component<AnalyticsEvents>("AnalyticsEvents")
        .op("LogGameplayStarted", &AnalyticsEvents::LogGameplayStarted)
        .op("LogLevel_achievedEvent", &AnalyticsEvents::LogLevel_achievedEvent)
        .op("LogLevel_failed", &AnalyticsEvents::LogLevel_failed)
        .op("LogAd_interstitial_shownEvent", &AnalyticsEvents::LogAd_interstitial_shownEvent)
        .op("Log_NetCheck_getEvent", &AnalyticsEvents::Log_NetCheck_getEvent)
        .op("LogAd_Banner_shownEvent", &AnalyticsEvents::LogAd_Banner_shownEvent)
        .op("LogRewarded_10th_first_48hEvent", &AnalyticsEvents::LogRewarded_10th_first_48hEvent)
        .op("LogRewarded_15th_first_72hEvent", &AnalyticsEvents::LogRewarded_15th_first_72hEvent)
        .op("LogRewarded_20thEvent", &AnalyticsEvents::LogRewarded_20thEvent)
        .op("LogRewarded_30thEvent", &AnalyticsEvents::LogRewarded_30thEvent)
        .op("LogApp_LaunchEvent", &AnalyticsEvents::LogApp_LaunchEvent)
        .op("LogApp_InstallEvent", &AnalyticsEvents::LogApp_InstallEvent)
        .op("RuntimeAnalyticSimpleEvent", &AnalyticsEvents::RuntimeAnalyticSimpleEvent);
}

void AnalyticsEvents::awake() {
    // The second half of the test lets awake() run again on the object already in charge without
    // destroying it.
    if (_instance && _instance.get() != this) {
        runtime().scene().destroy(object());
    } else {
        _instance.reset(this);
        runtime().keepAcrossLoads(object());
    }
    // The rest runs for a second catalogue too: the SDKs are started again.
    services_ = tv::OutsideServices::of(runtime());
    // Comes before the services check, so even a run without services records the date. AdsManager
    // measures its 48 and 72 hour milestones from it.
    stampLaunchDate();
    if (!services_) {
        tv::Log::warning("AnalyticsEvents: this run has no outside services; reports go nowhere");
        return;
    }
    // The callback holds its own share of the flag, so an answer that arrives after this object is
    // destroyed still writes to live memory. The SDK is held by plain pointer and must outlive the
    // check.
    std::shared_ptr<ReadyFlag> flag = _isAnalyticsSdkReady;
    tv::AnalyticsSdk* sdk = &services_->analytics();
    // CalledAfterSomeTime: on the SDK's worker thread. Touches only the flag, the log and the SDK.
    sdk->checkDependenciesAsync([flag, sdk](int status) {
        // Status 0 is success. Any other value leaves the flag as it was, so a failed first check
        // keeps events away from the analytics SDK while the other receivers carry on.
        if (status == 0) {
            flag->value.store(true, std::memory_order_release);
            tv::Log::info("Analytics SDK is initialised");
            sdk->defaultInstance();
        } else {
            tv::Log::error("Could not resolve all analytics SDK dependencies: status " + std::to_string(status));
        }
    });
    services_->social().initialize();
}

// An existing date is kept, so the hours run from the first recorded launch and not from this one.
// If the time cannot be read, the error is logged and the date stays empty, which lets the next
// awake() try again.
void AnalyticsEvents::stampLaunchDate() {
    auto& record = AnalyticsTools::Scripts::Preferences::Instance();
    if (!record.Launch_date().empty()) return;
    try {
        std::string now = tv::formatLocalDateTime(std::chrono::system_clock::now());
        // Storing empty text would look the same as having no date, so this case is thrown to
        // share the handler below.
        if (now.empty()) throw std::runtime_error("the local time cannot be read");
        record.Launch_date(now);
        // Saved at once: otherwise a run that never reaches a consent step forgets the date.
        record.Save();
    } catch (const std::exception& e) {
        tv::Log::error(std::string("Exception occur at MemoryManager line 48") + e.what());
    }
}

bool AnalyticsEvents::socialReady() const { return services_ && services_->social().isInitialized(); }

bool AnalyticsEvents::runtimeAnalyticsOn() const { return services_ && !services_->editor(); }

// What happens in a demonstration is not the player's play: nothing of it is reported.
bool AnalyticsEvents::demonstrating() const { return services_ && services_->demonstrating(); }

// Without parameters nothing is sent. Events that have none call logAppEvent directly, as
// simpleReport does.
void AnalyticsEvents::TrackEvent(const std::string& eventName, const tv::EventParams* eventParam) {
    if (demonstrating()) return;
    if (eventParam && socialReady()) services_->social().logAppEvent(eventName, std::nullopt, eventParam);
}

// Unlike TrackEvent this passes a null parameter pointer on. The reports below hand over the
// address of a local, valid only until they return.
void AnalyticsEvents::RuntimeAnalyticCustomEvent(const std::string& eventName, const tv::EventParams* eventParam) {
    if (demonstrating()) return;
    if (runtimeAnalyticsOn()) services_->runtimeAnalytics().customEvent(eventName, eventParam);
}

void AnalyticsEvents::RuntimeAnalyticSimpleEvent(const std::string& eventName) {
    if (demonstrating()) return;
    if (runtimeAnalyticsOn()) services_->runtimeAnalytics().customEvent(eventName, nullptr);
}

// Reaches all four receivers. Attribution has no ready test of its own, so the check at the top is
// what keeps a demonstration out of it.
void AnalyticsEvents::LogGameplayStarted() {
    if (demonstrating()) return;
    static const std::string kEvent = "gameplay_started";
    if (socialReady()) services_->social().logAppEvent(kEvent);
    if (services_ && analyticsSdkReady()) services_->analytics().logEvent(kEvent);
    RuntimeAnalyticSimpleEvent(kEvent);
    if (services_) services_->attribution().trackEvent(kEvent);
}

// The social SDK, the analytics SDK and runtime analytics get the level as a parameter;
// attribution gets the bare event name. The log line is written even when there are no services.
void AnalyticsEvents::levelReport(const char* event, const char* outcome, int level) {
    if (demonstrating()) return;
    const std::string name = event;
    const tv::EventParams params{{"level", level}};
    TrackEvent(name, &params);
    if (services_ && analyticsSdkReady()) services_->analytics().logEvent(name, "level", level);
    tv::Log::info(name + " " + std::to_string(level));
    // These two levels also send an event with the number in its name. Achieving level 10 sends
    // level_achieved with level 10 and then level_10_achieved, the latter only to the social and
    // analytics SDKs; level 12 sends just the first.
    if (level == 10 || level == 15) {
        const std::string numbered = "level_" + std::to_string(level) + "_" + outcome;
        if (socialReady()) services_->social().logAppEvent(numbered);
        if (services_ && analyticsSdkReady()) services_->analytics().logEvent(numbered);
    }
    RuntimeAnalyticCustomEvent(name, &params);
    if (services_) services_->attribution().trackEvent(name);
}

void AnalyticsEvents::LogLevel_achievedEvent(int level) { levelReport("level_achieved", "achieved", level); }
void AnalyticsEvents::LogLevel_failed(int level) { levelReport("level_failed", "failed", level); }

// Same path as levelReport but with a text parameter, and with no attribution call and no log
// line.
void AnalyticsEvents::placementReport(const char* event, const std::string& placement) {
    if (demonstrating()) return;
    const std::string name = event;
    const tv::EventParams params{{"placement", placement}};
    TrackEvent(name, &params);
    if (services_ && analyticsSdkReady()) services_->analytics().logEvent(name, "placement", placement);
    RuntimeAnalyticCustomEvent(name, &params);
}

// The placement is fixed, so it reads level_up whichever part of the game asked for the ad.
void AnalyticsEvents::LogAd_interstitial_shownEvent() { placementReport("ad_interstitial_shown", "level_up"); }
void AnalyticsEvents::Log_NetCheck_getEvent(const std::string& placement) { placementReport("Internet", placement); }

// Goes to the social SDK alone. The demonstration test is the one inside TrackEvent.
void AnalyticsEvents::LogAd_Banner_shownEvent(const std::string& placement) {
    const tv::EventParams params{{"placement", placement}};
    TrackEvent("ad_banner_shown", &params);
}

// For events without parameters; attribution is left out here as well.
void AnalyticsEvents::simpleReport(const char* event) {
    if (demonstrating()) return;
    const std::string name = event;
    if (socialReady()) services_->social().logAppEvent(name);
    if (services_ && analyticsSdkReady()) services_->analytics().logEvent(name);
    RuntimeAnalyticSimpleEvent(name);
}

// The reward events do not check their own conditions: AdsManager compares the count and the hours
// before it calls them.
void AnalyticsEvents::LogRewarded_10th_first_48hEvent() { simpleReport("10th_rv_first_48h"); }
void AnalyticsEvents::LogRewarded_15th_first_72hEvent() { simpleReport("15th_rv_first_72h"); }
void AnalyticsEvents::LogRewarded_20thEvent() { simpleReport("20th_rewarded"); }
void AnalyticsEvents::LogRewarded_30thEvent() { simpleReport("30th_rewarded"); }
void AnalyticsEvents::LogApp_LaunchEvent() { simpleReport("app_launch"); }
void AnalyticsEvents::LogApp_InstallEvent() { simpleReport("app_install"); }

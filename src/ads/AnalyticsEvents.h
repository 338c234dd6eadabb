// ads/AnalyticsEvents.h — the game's catalogue of analytics reports. Each report has a fixed
// event name and parameters and goes, in this order, to up to four recipients: S the social
// SDK's app events (once it is initialised), A the analytics SDK (once its dependency check
// has succeeded), R the runtime's analytics (outside the editor), T the attribution SDK
// (always). A recipient that is not ready is skipped: nothing is queued or retried.
// One catalogue per run, kept across scene loads; a second one destroys its own object.
// At creation it stamps the first-launch date into the module record and starts the
// analytics and social SDKs. Does not decide when to report: level flow and the ad manager do.
// While the run plays a demonstration (OutsideServices::demonstrating) nothing is reported.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/services/EventParams.h"

namespace tv {
class OutsideServices;
class ReflectionRegistry;
}  // namespace tv

class AnalyticsEvents : public tv::Component {
public:
    // The live catalogue, or null before the first one is created.
    static AnalyticsEvents* Instance() { return _instance.get(); }

    void LogGameplayStarted();
    void LogLevel_achievedEvent(int level);
    void LogLevel_failed(int level);
    void LogAd_interstitial_shownEvent();
    void Log_NetCheck_getEvent(const std::string& placement);
    void LogAd_Banner_shownEvent(const std::string& placement);
    void LogRewarded_10th_first_48hEvent();
    void LogRewarded_15th_first_72hEvent();
    void LogRewarded_20thEvent();
    void LogRewarded_30thEvent();
    void LogApp_LaunchEvent();
    void LogApp_InstallEvent();

    // To S when the map is present and the social SDK is initialised.
    void TrackEvent(const std::string& eventName, const tv::EventParams* eventParam);
    // To R outside the editor. Nothing in the game calls these two.
    void RuntimeAnalyticCustomEvent(const std::string& eventName, const tv::EventParams* eventParam);
    void RuntimeAnalyticSimpleEvent(const std::string& eventName);

    bool analyticsSdkReady() const { return _isAnalyticsSdkReady->value.load(std::memory_order_acquire); }

    void awake() override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    // Set once by the dependency check's completion, on the SDK's worker thread. Shared with
    // that completion so a catalogue destroyed meanwhile is never written to.
    struct ReadyFlag {
        std::atomic<bool> value{false};
    };

    void levelReport(const char* event, const char* outcome, int level);
    // An event without parameters to S, A and R (the milestones, launch and install).
    void simpleReport(const char* event);
    // An event with one text parameter "placement" to S (map), A and R (map).
    void placementReport(const char* event, const std::string& placement);
    void stampLaunchDate();
    bool socialReady() const;
    bool runtimeAnalyticsOn() const;
    bool demonstrating() const;

    static tv::Ref<AnalyticsEvents> _instance;
    std::shared_ptr<ReadyFlag> _isAnalyticsSdkReady = std::make_shared<ReadyFlag>();
    tv::OutsideServices* services_ = nullptr;
};

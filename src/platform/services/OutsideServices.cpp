/*
 * Creates the service implementations for one run and hands them out by reference through their
 * interfaces. The constructor makes everything but the device id, so the accessors dereference
 * without a check. Time enters through preRender, which moves the social SDK and the ad network on
 * and so lets their delayed events fall due.
 */
#include "platform/services/OutsideServices.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Runtime.h"
#include "platform/services/DeviceId.h"
#include "platform/services/LocalAnalyticsSdk.h"
#include "platform/services/LocalAttribution.h"
#include "platform/services/LocalCrashReporter.h"
#include "platform/services/LocalRuntimeAnalytics.h"
#include "platform/services/LocalSocialSdk.h"
#include "platform/services/ScreenSleep.h"
#include "platform/services/SimulatedAdNetwork.h"

namespace tv {

OutsideServices::OutsideServices(Runtime& runtime, ServiceConfig config, std::string dataDir)
    : runtime_(runtime), config_(std::move(config)), dataDir_(std::move(dataDir)) {
    // An empty data folder gives an empty path instead of one starting at the root; "/data" gives
    // "/data/events/crash.jsonl" for the crash reporter.
    auto file = [this](const char* name) { return dataDir_.empty() ? std::string() : dataDir_ + "/events/" + name; };
    // Reads config_, as the parameter has been moved from. These two ids become the only units
    // whose loads can succeed.
    ads_ = std::make_unique<SimulatedAdNetwork>(
        runtime_, config_.adNetwork, std::vector<std::string>{config_.interstitialAdUnitId, config_.rewardedAdUnitId});
    attribution_ = std::make_unique<LocalAttribution>(file("attribution.jsonl"));
    social_ = std::make_unique<LocalSocialSdk>(file("social.jsonl"), config_.socialInitDelay);
    analytics_ = std::make_unique<LocalAnalyticsSdk>(file("analytics.jsonl"), config_.analyticsDependencyStatus);
    runtimeAnalytics_ = std::make_unique<LocalRuntimeAnalytics>(file("runtime_analytics.jsonl"));
    crash_ = std::make_unique<LocalCrashReporter>(file("crash.jsonl"));
    screen_ = std::make_unique<ScreenSleep>();
}

// The ad overlay's objects belong to the scene, which the runtime frees before us.
OutsideServices::~OutsideServices() = default;

OutsideServices* OutsideServices::of(Runtime& runtime) { return runtime.get<OutsideServices>(); }

AdNetwork& OutsideServices::adNetwork() { return *ads_; }
Attribution& OutsideServices::attribution() { return *attribution_; }
SocialSdk& OutsideServices::social() { return *social_; }
AnalyticsSdk& OutsideServices::analytics() { return *analytics_; }
RuntimeAnalytics& OutsideServices::runtimeAnalytics() { return *runtimeAnalytics_; }
CrashReporter& OutsideServices::crashReporter() { return *crash_; }
ScreenSleep& OutsideServices::screenSleep() { return *screen_; }

const std::string& OutsideServices::deviceUniqueIdentifier() {
    // Created once and kept, so later calls use the same object.
    if (!deviceId_) deviceId_ = std::make_unique<DeviceId>(dataDir_);
    return deviceId_->value();
}

void OutsideServices::setGameAudioPaused(bool paused) {
    // A run without an AudioSystem ignores the request.
    if (AudioSystem* audio = runtime_.get<AudioSystem>()) audio->setPaused(paused);
}

void OutsideServices::preRender(float unscaledDt) {
    social_->advance(unscaledDt);
    ads_->advance(unscaledDt);
}

}  // namespace tv

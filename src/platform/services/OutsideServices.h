// services/OutsideServices.h — the outside services of one run, as a part of the frame loop:
// the ad network, the attribution, social and analytics SDKs, the runtime's analytics, the
// crash reporter, the device id, the screen sleep switch and the game's global audio pause.
// Game code reaches them through OutsideServices::of(runtime()) and the interfaces; tests
// also reach the local implementations. Events of the ad network and the social SDK are
// delivered in preRender, on the main loop, by real (unscaled) time.
// Event files go to DATA/events/*.jsonl; with dataDir "" everything stays in memory.
//
//   auto cfg = tv::loadServiceConfig(path);              // Result: one clear error
//   rt.add(std::make_unique<tv::OutsideServices>(rt, *cfg, rt.dataDir()));
#pragma once
#include <memory>
#include <string>

#include "platform/core/Subsystem.h"
#include "platform/services/ServiceConfig.h"

namespace tv {

class Runtime;
class AdNetwork;
class Attribution;
class SocialSdk;
class AnalyticsSdk;
class RuntimeAnalytics;
class CrashReporter;
class SimulatedAdNetwork;
class LocalAttribution;
class LocalSocialSdk;
class LocalAnalyticsSdk;
class LocalRuntimeAnalytics;
class LocalCrashReporter;
class DeviceId;
class ScreenSleep;

class OutsideServices : public Subsystem {
public:
    static constexpr SubsystemSlot kSlot = SubsystemSlot::Services;
    OutsideServices(Runtime& runtime, ServiceConfig config, std::string dataDir);
    ~OutsideServices() override;

    static OutsideServices* of(Runtime& runtime);

    const ServiceConfig& config() const { return config_; }
    // The run plays the role of running inside the editor (config "editor").
    bool editor() const { return config_.editor; }

    AdNetwork& adNetwork();
    Attribution& attribution();
    SocialSdk& social();
    AnalyticsSdk& analytics();
    RuntimeAnalytics& runtimeAnalytics();
    CrashReporter& crashReporter();
    ScreenSleep& screenSleep();
    // Made (and kept in the data folder) on first use. Never log it.
    const std::string& deviceUniqueIdentifier();
    // Pauses every sound of the game (the AudioSystem, when the run has one).
    void setGameAudioPaused(bool paused);

    // The game plays a demonstration of itself, not the player's play: the game's analytics
    // reports and ad shows hold back meanwhile (their front doors ask).
    void setDemonstrating(bool on) { demonstrating_ = on; }
    bool demonstrating() const { return demonstrating_; }

    // The local implementations behind the interfaces.
    SimulatedAdNetwork& localAdNetwork() { return *ads_; }
    LocalAttribution& localAttribution() { return *attribution_; }
    LocalSocialSdk& localSocial() { return *social_; }
    LocalAnalyticsSdk& localAnalytics() { return *analytics_; }
    LocalRuntimeAnalytics& localRuntimeAnalytics() { return *runtimeAnalytics_; }
    LocalCrashReporter& localCrashReporter() { return *crash_; }
    const std::string& dataDir() const { return dataDir_; }

    void preRender(float unscaledDt) override;

private:
    Runtime& runtime_;
    ServiceConfig config_;
    std::string dataDir_;
    std::unique_ptr<SimulatedAdNetwork> ads_;
    std::unique_ptr<LocalAttribution> attribution_;
    std::unique_ptr<LocalSocialSdk> social_;
    std::unique_ptr<LocalAnalyticsSdk> analytics_;
    std::unique_ptr<LocalRuntimeAnalytics> runtimeAnalytics_;
    std::unique_ptr<LocalCrashReporter> crash_;
    std::unique_ptr<ScreenSleep> screen_;
    std::unique_ptr<DeviceId> deviceId_;
    bool demonstrating_ = false;
};

}  // namespace tv

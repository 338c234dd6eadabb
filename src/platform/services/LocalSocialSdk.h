// services/LocalSocialSdk.h — a social SDK that becomes initialised `initDelay` real seconds
// after initialize() (advanced by the services subsystem each frame) and records each app
// event to social.jsonl and in memory. Events sent before it is initialised are dropped,
// with one warning, as the real SDK would refuse them.
#pragma once
#include "platform/services/EventRecorder.h"
#include "platform/services/SocialSdk.h"

namespace tv {

class LocalSocialSdk : public SocialSdk {
public:
    LocalSocialSdk(const std::string& filePath, float initDelay) : recorder_("social", filePath), initDelay_(initDelay) {}

    void initialize() override;
    bool isInitialized() const override { return initialized_; }
    void logAppEvent(std::string_view name, std::optional<float> valueToSum, const EventParams* params) override;

    // Real seconds passed (main loop).
    void advance(float seconds);
    const EventRecorder& recorder() const { return recorder_; }

private:
    EventRecorder recorder_;
    float initDelay_;
    float untilInitialized_ = -1;  // <0: initialise not asked
    bool initialized_ = false;
    bool warnedEarly_ = false;
};

}  // namespace tv

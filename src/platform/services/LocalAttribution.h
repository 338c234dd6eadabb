// services/LocalAttribution.h — attribution that records each event (name only) to
// attribution.jsonl in the data folder and in memory. Starting it and setting the user id are
// recorded as "sdk_initialize" and "set_custom_user_id", without the id itself.
#pragma once
#include "platform/services/Attribution.h"
#include "platform/services/EventRecorder.h"

namespace tv {

class LocalAttribution : public Attribution {
public:
    explicit LocalAttribution(const std::string& filePath) : recorder_("attribution", filePath) {}

    void initialize() override;
    bool initialized() const override { return initialized_; }
    void setCustomUserId(const std::string& id) override;
    void trackEvent(std::string_view name) override { recorder_.record(name); }

    const std::string& customUserId() const { return customUserId_; }  // tests
    const EventRecorder& recorder() const { return recorder_; }

private:
    EventRecorder recorder_;
    bool initialized_ = false;
    std::string customUserId_;
};

}  // namespace tv

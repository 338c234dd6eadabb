// services/LocalRuntimeAnalytics.h — the runtime's analytics, recorded to
// runtime_analytics.jsonl and in memory.
#pragma once
#include "platform/services/EventRecorder.h"
#include "platform/services/RuntimeAnalytics.h"

namespace tv {

// Implements the runtime's analytics interface by passing each custom event to its own recorder. A
// null parameter pointer is recorded as an empty set, so a caller without parameters may pass
// null.
class LocalRuntimeAnalytics : public RuntimeAnalytics {
public:
    explicit LocalRuntimeAnalytics(const std::string& filePath) : recorder_("runtime_analytics", filePath) {}

    void customEvent(std::string_view name, const EventParams* params) override {
        recorder_.record(name, params ? *params : EventParams{});
    }
    const EventRecorder& recorder() const { return recorder_; }

private:
    EventRecorder recorder_;
};

}  // namespace tv

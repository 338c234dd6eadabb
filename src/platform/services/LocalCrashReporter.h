// services/LocalCrashReporter.h — crash-reporter lines recorded to crash.jsonl (event "log",
// parameter "message") and in memory; each line is flushed as it is written.
#pragma once
#include "platform/services/CrashReporter.h"
#include "platform/services/EventRecorder.h"

namespace tv {

class LocalCrashReporter : public CrashReporter {
public:
    explicit LocalCrashReporter(const std::string& filePath) : recorder_("crash", filePath) {}

    void log(std::string_view message) override { recorder_.record("log", {{"message", std::string(message)}}); }
    const EventRecorder& recorder() const { return recorder_; }

private:
    EventRecorder recorder_;
};

}  // namespace tv

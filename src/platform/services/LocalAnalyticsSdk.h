// services/LocalAnalyticsSdk.h — an analytics SDK that records each event to analytics.jsonl
// and in memory. Its dependency check really checks something: on a worker thread it makes
// sure the event file can be opened for writing (status 2 when not), unless the config forces
// a status. Threads are joined when the SDK goes, so a completion never outlives it.
#pragma once
#include <mutex>
#include <thread>
#include <vector>

#include "platform/services/AnalyticsSdk.h"
#include "platform/services/EventRecorder.h"

namespace tv {

class LocalAnalyticsSdk : public AnalyticsSdk {
public:
    static constexpr int kAvailable = 0, kUnavailable = 2;

    // forcedStatus != 0 makes every check yield it (a run without the SDK's dependencies).
    LocalAnalyticsSdk(const std::string& filePath, int forcedStatus);
    ~LocalAnalyticsSdk() override;

    void checkDependenciesAsync(std::function<void(int status)> done) override;
    AnalyticsSdk& defaultInstance() override;
    void logEvent(std::string_view name) override;
    void logEvent(std::string_view name, std::string_view param, std::string_view value) override;
    void logEvent(std::string_view name, std::string_view param, int value) override;

    // Waits for every check begun so far (tests).
    void waitForChecks();
    const EventRecorder& recorder() const { return recorder_; }

private:
    int check() const;

    EventRecorder recorder_;
    int forcedStatus_;
    std::mutex threadsMutex_;
    std::vector<std::thread> threads_;
};

}  // namespace tv

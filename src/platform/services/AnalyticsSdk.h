// services/AnalyticsSdk.h — the analytics SDK as the game sees it. Its dependency check runs
// on a worker thread and calls `done` there with a status (0: available); everything else is
// main thread only.
#pragma once
#include <functional>
#include <string_view>

namespace tv {

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;
    virtual void checkDependenciesAsync(std::function<void(int status)> done) = 0;
    // The SDK's shared instance; safe to call from the worker thread.
    virtual AnalyticsSdk& defaultInstance() = 0;
    virtual void logEvent(std::string_view name) = 0;
    virtual void logEvent(std::string_view name, std::string_view param, std::string_view value) = 0;
    virtual void logEvent(std::string_view name, std::string_view param, int value) = 0;
};

}  // namespace tv

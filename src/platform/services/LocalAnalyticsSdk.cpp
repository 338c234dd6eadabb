/*
 * Records events through its recorder and answers dependency checks on worker threads. Each check
 * gets its own thread, kept in a list under a mutex, and its completion runs on that thread, not
 * the caller's. The destructor joins the listed threads while the recorder they read still exists.
 */
#include "platform/services/LocalAnalyticsSdk.h"

#include <cstdio>
#include <filesystem>

#include "platform/core/DataFiles.h"

namespace tv {

LocalAnalyticsSdk::LocalAnalyticsSdk(const std::string& filePath, int forcedStatus)
    : recorder_("analytics", filePath), forcedStatus_(forcedStatus) {}

LocalAnalyticsSdk::~LocalAnalyticsSdk() { waitForChecks(); }

int LocalAnalyticsSdk::check() const {
    if (forcedStatus_ != 0) return forcedStatus_;
    if (recorder_.filePath().empty()) return kAvailable;  // in memory: nothing to reach
    std::error_code ec;
    // The error_code form keeps a failure from throwing, which would end the process on a worker
    // thread; the status comes from opening the file.
    std::filesystem::create_directories(std::filesystem::path(recorder_.filePath()).parent_path(), ec);
    // Made as the recorder makes it: the player's alone to read.
    return makePrivateFile(recorder_.filePath()) ? kAvailable : kUnavailable;
}

void LocalAnalyticsSdk::checkDependenciesAsync(std::function<void(int status)> done) {
    std::lock_guard lock(threadsMutex_);
    threads_.emplace_back([this, done = std::move(done)] { done(check()); });
}

void LocalAnalyticsSdk::waitForChecks() {
    std::vector<std::thread> threads;
    {
        // Swapped out under the lock but joined after its release: a completion that begins
        // another check needs this mutex and would otherwise deadlock with the join.
        std::lock_guard lock(threadsMutex_);
        threads.swap(threads_);
    }
    for (auto& t : threads)
        if (t.joinable()) t.join();
}

AnalyticsSdk& LocalAnalyticsSdk::defaultInstance() { return *this; }

void LocalAnalyticsSdk::logEvent(std::string_view name) { recorder_.record(name); }

void LocalAnalyticsSdk::logEvent(std::string_view name, std::string_view param, std::string_view value) {
    recorder_.record(name, {{std::string(param), std::string(value)}});
}

void LocalAnalyticsSdk::logEvent(std::string_view name, std::string_view param, int value) {
    recorder_.record(name, {{std::string(param), value}});
}

}  // namespace tv

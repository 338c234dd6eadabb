/*
 * Collects frame times into a window, judges the window by one percentile and then empties it, so
 * each verdict rests on fresh frames.
 */
#include "platform/render/QualityGovernor.h"

#include <algorithm>

#include "platform/render/Quality.h"

namespace tv {

namespace {
// A single hitch (a scene load, the window coming back) is not a slow device.
constexpr float kLongestCountedFrameMs = 250.0f;
}  // namespace

std::optional<int> QualityGovernor::addFrame(float frameMs, int level) {
    if (!(frameMs > 0) || frameMs > kLongestCountedFrameMs) return std::nullopt;
    if (settleLeftMs_ > 0) {
        settleLeftMs_ -= frameMs;
        return std::nullopt;
    }
    frames_.push_back(frameMs);
    windowMs_ += frameMs;
    if (windowMs_ < desc_.windowSeconds * 1000.0f) return std::nullopt;
    // With the defaults, 120 frames of 25 ms fill a window and index 113 is judged, so at least 7
    // frames must exceed the budget.
    auto nth = frames_.begin() + static_cast<long>(desc_.percentile * static_cast<float>(frames_.size() - 1));
    std::nth_element(frames_.begin(), nth, frames_.end());
    const bool slow = *nth > desc_.budgetMs;
    clearWindow();
    if (!slow || level <= kQualityLow) return std::nullopt;
    // Level 5 goes to 3; levels 1 to 4 go to 0.
    return level >= kQualityHigh ? kQualityMedium : kQualityLow;
}

void QualityGovernor::restart() {
    clearWindow();
    settleLeftMs_ = desc_.settleSeconds * 1000.0f;
}

void QualityGovernor::clearWindow() {
    frames_.clear();
    windowMs_ = 0;
}

}  // namespace tv

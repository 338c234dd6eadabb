/*
 * Counts down a start-up delay and records app events once it has run out. initialize() starts the
 * countdown, advance() carries it on, and logAppEvent() drops events until it ends.
 */
#include "platform/services/LocalSocialSdk.h"

#include "platform/core/Log.h"

namespace tv {

void LocalSocialSdk::initialize() {
    if (initialized_ || untilInitialized_ >= 0) return;
    untilInitialized_ = initDelay_;
    // A delay of 0 finishes here, so the SDK is initialised before this call returns.
    if (untilInitialized_ <= 0) advance(0);
}

void LocalSocialSdk::advance(float seconds) {
    // Time passed before initialize() does not count, and time after completion cannot record a
    // second "sdk_initialize".
    if (initialized_ || untilInitialized_ < 0) return;
    untilInitialized_ -= seconds;
    if (untilInitialized_ <= 0) {
        initialized_ = true;
        recorder_.record("sdk_initialize");
    }
}

void LocalSocialSdk::logAppEvent(std::string_view name, std::optional<float> valueToSum, const EventParams* params) {
    if (!initialized_) {
        if (!warnedEarly_) Log::warning("social SDK: event before initialisation dropped");
        warnedEarly_ = true;
        return;
    }
    EventParams p = params ? *params : EventParams{};
    if (valueToSum) p["_valueToSum"] = std::to_string(*valueToSum);
    recorder_.record(name, p);
}

}  // namespace tv

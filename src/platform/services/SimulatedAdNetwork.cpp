/*
 * Plays an ad network locally: requests change a unit's state and queue their outcome with post,
 * and advance later fires what has fallen due. A full-screen unit goes from Idle through Loading,
 * Ready and Showing back to Idle, and showing_ allows one such ad at a time. Signals are emitted
 * from queued actions, so they never arrive inside the load or show call that caused them. The
 * clock now_ is moved by advance, so nothing is delivered until that is called.
 */
#include "platform/services/SimulatedAdNetwork.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/ui/UiSystem.h"

namespace tv {

namespace {
const AdReward kReward{"Reward", 1};
}

SimulatedAdNetwork::SimulatedAdNetwork(Runtime& runtime, AdNetworkSim sim, std::vector<std::string> knownUnits)
    : runtime_(runtime), sim_(std::move(sim)), knownUnits_(std::move(knownUnits)), random_(sim_.seed) {}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

void SimulatedAdNetwork::post(double delay, std::function<void()> fire) {
    // A negative delay counts as 0. The order number settles ties, so actions due at the same time
    // fire as they were posted.
    pending_.push_back({now_ + std::max(0.0, delay), nextOrder_++, std::move(fire)});
}

bool SimulatedAdNetwork::draw(float chance) {
    // Chances of 0 and 1 give a certain answer and take nothing from the random source.
    if (chance <= 0) return false;
    if (chance >= 1) return true;
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < chance;
}

bool SimulatedAdNetwork::known(const std::string& unit) const {
    return !unit.empty() && std::find(knownUnits_.begin(), knownUnits_.end(), unit) != knownUnits_.end();
}

void SimulatedAdNetwork::initializeSdk() {
    if (initializing_ || initialized_) return;
    // A refused start leaves initializing_ false, so a later call with a good key can still
    // succeed.
    if (key_.size() != kAdSdkKeyLength) {
        Log::error("ad network: the SDK key is missing or malformed; the ad SDK does not start");
        return;
    }
    initializing_ = true;
    post(sim_.sdkInitDelay, [this] {
        initialized_ = true;
        onSdkInitialized.emit(AdSdkConfiguration{sim_.consentDialogState});
    });
}

bool SimulatedAdNetwork::ready(Kind k, const std::string& unit) const {
    const auto& units = units_[static_cast<int>(k)];
    auto it = units.find(unit);
    return it != units.end() && it->second.state == State::Ready;
}

void SimulatedAdNetwork::load(Kind k, const std::string& unit) {
    ++loadRequests_[static_cast<int>(k)];
    Unit& u = units_[static_cast<int>(k)][unit];
    if (u.state != State::Idle) return;  // already loading, ready or on screen
    // The unit stays Idle here, so each such request gets its own failure.
    if (!initialized_ || !known(unit)) {
        const int code = initialized_ ? kUnknownUnit : kNotInitialized;
        post(sim_.loadLatency, [this, k, unit, code] { signals(k).loadFailed.emit(unit, code); });
        return;
    }
    u.state = State::Loading;
    // The outcome is drawn at the request, not at delivery; with a latency of 2, a load at 10
    // reports at 12.
    const bool filled = draw(sim_.fillRate);
    const int code = filled ? 0 : sim_.errorCodes[random_() % sim_.errorCodes.size()];
    post(sim_.loadLatency, [this, k, unit, filled, code] {
        Unit& now = units_[static_cast<int>(k)][unit];
        // Set before the signal, so a listener can call show or load straight away.
        now.state = filled ? State::Ready : State::Idle;
        if (filled) signals(k).loaded.emit(unit);
        else signals(k).loadFailed.emit(unit, code);
    });
}

void SimulatedAdNetwork::show(Kind k, const std::string& unit) {
    auto failDisplay = [this, k, unit](int code) { post(0, [this, k, unit, code] { signals(k).displayFailed.emit(unit, code); }); };
    // These two refusals leave the unit's state alone, so a ready ad stays ready.
    if (showing_) return failDisplay(kAlreadyShowing);
    if (!ready(k, unit)) return failDisplay(kNotReady);
    Unit& u = units_[static_cast<int>(k)][unit];
    // A display failure uses the ad up, as the real service does.
    if (!UiSystem::of(runtime_)) {
        u.state = State::Idle;
        Log::warning("ad network: no UI to show the ad on");
        return failDisplay(kNoScreen);
    }
    if (draw(sim_.displayFailureRate)) {
        u.state = State::Idle;
        return failDisplay(sim_.displayErrorCode);
    }
    u.state = State::Showing;
    const bool rewardedAd = k == Kind::Rewarded;
    showing_ = std::make_unique<Showing>();
    showing_->kind = k;
    showing_->unit = unit;
    showing_->overlay = std::make_unique<AdOverlay>(
        runtime_, rewardedAd ? AdOverlay::Kind::Rewarded : AdOverlay::Kind::Interstitial,
        rewardedAd ? sim_.rewardedSeconds : sim_.interstitialSeconds,
        AdOverlay::Callbacks{.close = [this] { close(); },
                             .click = [this, k, unit] { post(0, [this, k, unit] { signals(k).clicked.emit(unit); }); }});
    post(0, [this, k, unit] { signals(k).displayed.emit(unit); });
}

void SimulatedAdNetwork::close() {
    if (!showing_ || showing_->closing) return;
    // showing_ stays set until the action runs, so the flag stops a second close from queueing
    // another.
    showing_->closing = true;
    post(0, [this] {
        // showing_ is emptied and the unit made Idle before hidden is emitted, so a listener can
        // load again or show another ready ad at once.
        std::unique_ptr<Showing> s = std::move(showing_);
        units_[static_cast<int>(s->kind)][s->unit].state = State::Idle;
        s->overlay.reset();
        signals(s->kind).hidden.emit(s->unit);
    });
}

void SimulatedAdNetwork::advance(float seconds) {
    now_ += seconds;
    // The overlay moves before the queue is served, so actions posted here with no delay fire in
    // this same call.
    if (showing_ && !showing_->closing) {
        AdOverlay& o = *showing_->overlay;
        if (!o.root()) {
            close();  // its objects were destroyed under it: the ad is gone
        } else if (o.advance(seconds) && showing_->kind == Kind::Rewarded) {
            const std::string unit = showing_->unit;
            post(0, [this, unit] { rewarded.rewardReceived.emit(unit, kReward); });
        }
    }
    // Takes the earliest due action each round. It is moved out and erased before it runs, because
    // it may post more and so change pending_; one posted with no delay is also served by this
    // loop.
    for (;;) {
        auto due = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it)
            if (it->due <= now_ && (due == pending_.end() || it->due < due->due ||
                                    (it->due == due->due && it->order < due->order)))
                due = it;
        if (due == pending_.end()) break;
        auto fire = std::move(due->fire);
        pending_.erase(due);
        fire();
    }
}

void SimulatedAdNetwork::createBanner(const std::string& unit, BannerPosition) {
    // The entry may exist already, as colour and visibility can be set before the banner is
    // created.
    Banner& b = banners_[unit];
    if (b.created) return;
    b.created = true;
    if (!initialized_ || !known(unit)) {
        Log::warning("ad network: the banner unit is not configured; no banner loads");
        return;
    }
    post(sim_.loadLatency, [this, unit] {
        banners_[unit].loaded = true;
        bannerLoaded.emit(unit);
    });
}

void SimulatedAdNetwork::setBannerBackgroundColor(const std::string& unit, const glm::vec4& color) {
    banners_[unit].color = color;
}

void SimulatedAdNetwork::showBanner(const std::string& unit) { banners_[unit].visible = true; }
void SimulatedAdNetwork::hideBanner(const std::string& unit) { banners_[unit].visible = false; }

bool SimulatedAdNetwork::bannerVisible(const std::string& unit) const {
    // Uses find because [] would add an entry and cannot be called in a const method.
    auto it = banners_.find(unit);
    return it != banners_.end() && it->second.visible;
}

}  // namespace tv

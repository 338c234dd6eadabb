/*
 * Collects each frame's keys and axes in feeding buffers and publishes them in one step.
 * beginFrame starts from the device frame and the test source, holdKey and addAxis add to that,
 * and endFeed copies the result to where getKey and getAxis read, so readers see the previous
 * state until then.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace tv {

float Input::getAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::beginFrame(const InputFrame& devices) {
    device_ = devices;
    feeding_.fill(false);
    feedingAxes_.clear();
    for (int k : device_.keysHeld)
        if (valid(k)) feeding_[k] = true;
    for (auto& [name, v] : device_.axes) feedingAxes_[name] += v;
    for (int k : test_.keysHeld)
        if (valid(k)) feeding_[k] = true;
    for (auto& [name, v] : test_.axes) feedingAxes_[name] += v;
}

void Input::holdKey(int key) {
    if (valid(key)) feeding_[key] = true;
}

void Input::addAxis(std::string_view name, float value) {
    auto it = feedingAxes_.find(name);
    if (it == feedingAxes_.end())
        feedingAxes_.emplace(std::string(name), value);
    else
        it->second += value;
}

void Input::endFeed() {
    // Must come before held_ is overwritten, or getKeyDown and getKeyUp would find no change.
    prev_ = held_;
    held_ = feeding_;
    axes_.clear();
    // The axes are already cleared, so each reads 0. A held key that is not a panel key is
    // dropped, which readers see as a release.
    if (heldForPanel_) {
        for (size_t k = 0; k < held_.size(); ++k) held_[k] = held_[k] && panelKey_[k];
        return;
    }
    for (auto& [name, v] : feedingAxes_) {
        // Throttle and steering are -1..1; look and zoom are deltas and stay unclamped.
        bool bounded = name == kVertical || name == kHorizontal;
        axes_[name] = bounded ? std::clamp(v, -1.0f, 1.0f) : v;
    }
}

void Input::setTestKey(int key, bool held) {
    auto& v = test_.keysHeld;
    v.erase(std::remove(v.begin(), v.end(), key), v.end());
    if (held) v.push_back(key);
}

void Input::setTestAxis(std::string_view name, float value) { test_.axes[std::string(name)] = value; }

void Input::clearTest() { test_ = {}; }

}  // namespace tv

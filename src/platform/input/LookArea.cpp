/*
 * Turns finger movement into look and pinch-zoom axes. Pointer events update the finger list and
 * gather motion between frames; feed then adds the result to the input and resets it. One finger
 * looks, and the distance between the first two fingers zooms.
 */
#include "platform/input/LookArea.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

void LookArea::registerType(ReflectionRegistry& reg) {
    reg.component<LookArea>("LookArea")
        .field("sensitivity", &LookArea::sensitivity)
        .field("invertY", &LookArea::invertY)
        .field("pinchZoom", &LookArea::pinchZoom)
        .field("pinchSensitivity", &LookArea::pinchSensitivity);
}

void LookArea::onEnable() { TouchControls::signIn(*this, *this); }

void LookArea::onDisable() {
    fingers_.clear();
    look_ = {0, 0};
    lastSpread_ = -1;
    TouchControls::signOut(*this, *this);
}

// The floor keeps the divisions by unit() finite when the scale is zero.
float LookArea::unit() const { return std::max(std::abs(transform().lossyScale().x), 1e-6f); }

// -1 means there is no pair to measure; feed skips zooming when either spread is negative.
float LookArea::spread() const { return fingers_.size() >= 2 ? glm::length(fingers_[0].pos - fingers_[1].pos) : -1.0f; }

void LookArea::onPointerDown(const PointerEventData& e) {
    // A repeated press with the same id replaces the old entry instead of counting as a second
    // finger.
    std::erase_if(fingers_, [&](const Finger& f) { return f.id == e.pointerId; });
    fingers_.push_back({e.pointerId, e.position});
    look_ = {0, 0};  // a second finger turns a look into a pinch, not a jump
    lastSpread_ = spread();
}

void LookArea::onDrag(const PointerEventData& e) {
    for (Finger& f : fingers_)
        if (f.id == e.pointerId) {
            if (fingers_.size() == 1) look_ += (e.position - f.pos) / unit();
            f.pos = e.position;
        }
}

void LookArea::onPointerUp(const PointerEventData& e) {
    std::erase_if(fingers_, [&](const Finger& f) { return f.id == e.pointerId; });
    // Measured again because the pair may have changed; otherwise feed would read the change as a
    // pinch.
    lastSpread_ = spread();
}

void LookArea::feed(Input& input) {
    if (look_ != glm::vec2(0)) {
        input.addAxis(Input::kMouseX, look_.x * sensitivity);
        input.addAxis(Input::kMouseY, (invertY ? -look_.y : look_.y) * sensitivity);
        look_ = {0, 0};
    }
    float s = spread();
    // With unit() 2 and sensitivity 1, a spread going from 200 to 220 adds 10.
    if (pinchZoom && s >= 0 && lastSpread_ >= 0 && s != lastSpread_)
        input.addAxis(Input::kPinch, (s - lastSpread_) / unit() * pinchSensitivity);
    lastSpread_ = s;
}

}  // namespace tv

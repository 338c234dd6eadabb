/*
 * Converts one finger's position on an on-screen stick into a deflection within the unit circle,
 * and each frame holds the chords for it. A press claims the stick, moves from that same pointer
 * update the deflection and knob, and lifting or disabling resets both. Keys are held only from
 * feed(), never from the pointer events.
 */
#include "platform/input/TouchStick.h"

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiRect.h"

namespace tv {

void TouchStick::registerType(ReflectionRegistry& reg) {
    auto validKeys = [](const std::vector<int>& ks, const char* name) -> Result<void> {
        for (int k : ks)
            if (k < 0 || k >= keys::kCount) return fail(std::string(name) + ": " + std::to_string(k) + " is not a virtual key");
        return {};
    };
    reg.component<TouchStick>("TouchStick")
        .field("left", &TouchStick::left)
        .field("right", &TouchStick::right)
        .field("up", &TouchStick::up)
        .field("down", &TouchStick::down)
        .field("deadZone", &TouchStick::deadZone)
        .field("knob", &TouchStick::knob)
        .validate([validKeys](TouchStick& s) -> Result<void> {
            // A dead zone of 1 could never be exceeded, since the deflection's length is capped at
            // 1.
            if (s.deadZone < 0 || s.deadZone >= 1) return fail("deadZone: expected 0 to below 1");
            for (auto [ks, name] : {std::pair{&s.left, "left"}, {&s.right, "right"}, {&s.up, "up"}, {&s.down, "down"}})
                if (auto r = validKeys(*ks, name); !r) return r;
            return {};
        });
}

void TouchStick::onEnable() { TouchControls::signIn(*this, *this); }

void TouchStick::onDisable() {
    release();
    TouchControls::signOut(*this, *this);
}

void TouchStick::setChords(const StickChords& c) {
    left = c.left;
    right = c.right;
    up = c.up;
    down = c.down;
}

void TouchStick::follow(glm::vec2 screen) {
    auto* rect = object().getComponent<UiRect>();
    if (!rect) return;
    const glm::vec2 centre = rect->screenPoint({0.5f, 0.5f});
    // The throw is measured between two screen points, so it is in the same pixels as the pointer
    // position.
    const float throw_ = glm::length(rect->screenPoint({1.0f, 0.5f}) - centre);
    if (throw_ <= 0) return;
    glm::vec2 d = (screen - centre) / throw_;
    // With a throw of 80 pixels, a finger 120 to the right gives 1.5, which is cut to 1; scaling
    // the whole vector keeps its direction.
    if (float len = glm::length(d); len > 1) d /= len;
    deflection_ = d;
    // The knob is placed in the rectangle's own units, not pixels: full right on a 200-wide stick
    // is 100.
    if (UiRect* k = knob.get()) k->setAnchoredPosition(d * rect->size() * 0.5f);
}

void TouchStick::release() {
    pointer_ = kNone;
    deflection_ = {0, 0};
    if (UiRect* k = knob.get()) k->setAnchoredPosition({0, 0});
}

void TouchStick::onPointerDown(const PointerEventData& e) {
    if (held()) return;  // one finger drives a stick; a second one is ignored
    pointer_ = e.pointerId;
    follow(e.position);
}

void TouchStick::onPointerMove(const PointerEventData& e) {
    if (e.pointerId == pointer_) follow(e.position);
}

void TouchStick::onPointerUp(const PointerEventData& e) {
    if (e.pointerId == pointer_) release();
}

void TouchStick::feed(Input& input) {
    if (held()) chords().hold(input, deflection_, deadZone);
}

}  // namespace tv

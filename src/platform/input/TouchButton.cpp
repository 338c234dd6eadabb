/*
 * Tracks which pointers hold an on-screen button and feeds input while at least one remains.
 * Pointer events edit the list and then retint the image; the per-frame feed only reads it.
 */
#include "platform/input/TouchButton.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/UiImage.h"

namespace tv {

void TouchButton::onEnable() { TouchControls::signIn(*this, *this); }

void TouchButton::onDisable() {
    // Cleared before retint(), which reads held(), so a button disabled mid-press goes back to
    // white.
    pointers_.clear();
    retint();
    TouchControls::signOut(*this, *this);
}

void TouchButton::retint() {
    if (auto* image = object().getComponent<UiImage>()) image->setTint(held() ? pressedColor : glm::vec4(1.0f));
}

void TouchButton::onPointerDown(const PointerEventData& e) {
    // A repeated down from one pointer is stored once.
    if (std::find(pointers_.begin(), pointers_.end(), e.pointerId) == pointers_.end()) pointers_.push_back(e.pointerId);
    retint();
}

void TouchButton::onPointerMove(const PointerEventData& e) {
    if (e.over) return;
    std::erase(pointers_, e.pointerId);
    retint();
}

void TouchButton::onPointerUp(const PointerEventData& e) {
    std::erase(pointers_, e.pointerId);
    retint();
}

void TouchButton::feed(Input& input) {
    if (held()) feedHeld(input);
}

}  // namespace tv

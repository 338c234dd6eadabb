/*
 * Turns the pointer calls from UiSystem into clicks and keeps the tint in step. pressedBy_ names
 * the one pointer that holds the button, from onPointerDown() until the click, a release
 * elsewhere, a cancel or a disable.
 */
#include "platform/ui/UiButton.h"

#include "platform/core/SceneObject.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiImage.h"

namespace tv {

void UiButton::registerType(ReflectionRegistry& reg) {
    reg.component<UiButton>("UiButton")
        .field("interactable", &UiButton::interactable)
        .field("targetGraphic", &UiButton::targetGraphic)
        .field("normalColor", &UiButton::normalColor)
        .field("pressedColor", &UiButton::pressedColor)
        .field("disabledColor", &UiButton::disabledColor)
        .field("onClick", &UiButton::onClick)
        .field("clickOnPress", &UiButton::clickOnPress)
        .op("SetInteractable", &UiButton::SetInteractable);
}

void UiButton::awake() {
    if (!targetGraphic) targetGraphic = object().getComponent<UiImage>();
}

void UiButton::onEnable() { applyTint(); }

void UiButton::onDisable() {
    // A disabled component gets no more pointer calls, so a press still held here would never end
    // and would block later ones.
    pressedBy_ = kNone;
    over_ = false;
    applyTint();
}

// The tint follows interactable, which code may flip at any time.
void UiButton::lateUpdate() { applyTint(); }

void UiButton::applyTint() {
    if (UiImage* img = targetGraphic.get())
        img->setTint(!interactable ? disabledColor : pressed() && over_ ? pressedColor : normalColor);
}

void UiButton::onPointerDown(const PointerEventData& e) {
    // A second finger is ignored while the first holds the button.
    if (!interactable || pressed()) return;
    pressedBy_ = e.pointerId;
    over_ = true;
    applyTint();
    if (clickOnPress) click();
}

void UiButton::onPointerMove(const PointerEventData& e) {
    if (e.pointerId != pressedBy_) return;
    over_ = e.over;
    applyTint();
}

void UiButton::onPointerUp(const PointerEventData& e) {
    if (e.pointerId != pressedBy_) return;
    over_ = false;
    // After a release over the button the pointer is kept, because onPointerClick() follows and
    // checks the id.
    if (e.cancelled || !e.over) pressedBy_ = kNone;
    applyTint();
}

void UiButton::onPointerClick(const PointerEventData& e) {
    if (e.pointerId != pressedBy_) return;
    pressedBy_ = kNone;
    applyTint();
    if (!clickOnPress) click();
}

void UiButton::click() {
    // Checked again, since interactable may have changed between press and release.
    if (!interactable) return;
    ++clicks_;
    onClick.fire();
}

}  // namespace tv

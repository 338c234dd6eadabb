// ui/UiButton.h — a tappable element: onClick fires once per tap that starts and ends on the
// button (a finger that slides off and back still clicks, one that a scroll view takes for a
// drag does not). While pressed and over it, the target image is tinted pressedColor; a
// button that is not interactable shows disabledColor and ignores taps, but still covers
// what lies beneath. The target image defaults to the UiImage on the same object.
// With clickOnPress, onClick fires as the finger goes down instead (once per press): for a
// button whose panel may slide away under the finger before it lifts.
// Does not hit-test: UiSystem finds the button above the touched graphic.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/Event.h"
#include "platform/ui/PointerEvents.h"

namespace tv {

class ReflectionRegistry;
class UiImage;

class UiButton : public Component, public PointerHandler {
public:
    bool interactable = true;
    Ref<UiImage> targetGraphic;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Event onClick;
    bool clickOnPress = false;

    static void registerType(ReflectionRegistry& reg);
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

    void SetInteractable(bool on) { interactable = on; }
    bool pressed() const { return pressedBy_ != kNone; }
    int clickCount() const { return clicks_; }

    bool handlesPress() const override { return true; }
    void onPointerDown(const PointerEventData& e) override;
    void onPointerMove(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onPointerClick(const PointerEventData& e) override;

private:
    static constexpr int kNone = -1000;
    void applyTint();
    void click();
    int pressedBy_ = kNone;  // pointer id
    bool over_ = false;
    int clicks_ = 0;
};

}  // namespace tv

// input/TouchStick.h — an on-screen joystick: a finger (or the mouse) that goes down on it
// drags its knob within the stick's circle; past the dead zone each direction holds its
// designer-set chord (StickChords), both axes at once on a diagonal. The finger keeps the
// stick wherever it moves until it lifts; the knob springs back to the centre then.
// The rectangle's half width is the full throw. Feeds through TouchControls like a button.
// Does not hit-test (UiSystem) and knows no joints: the chords come from designer data.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/StickChords.h"
#include "platform/input/TouchControl.h"
#include "platform/ui/PointerEvents.h"

namespace tv {

class ReflectionRegistry;
class UiRect;

class TouchStick : public Component, public PointerHandler, public TouchControl {
public:
    std::vector<int> left, right, up, down;  // virtual keys held per direction
    float deadZone = 0.3f;                   // fraction of the full throw
    Ref<UiRect> knob;                        // optional: follows the finger inside the circle

    static void registerType(ReflectionRegistry& reg);
    void onEnable() override;
    void onDisable() override;

    void setChords(const StickChords& c);
    StickChords chords() const { return {left, right, up, down}; }
    // x right, y forward, inside the unit circle; zero while no finger holds the stick.
    glm::vec2 deflection() const { return deflection_; }
    bool held() const { return pointer_ != kNone; }

    bool handlesPress() const override { return true; }
    void onPointerDown(const PointerEventData& e) override;
    void onPointerMove(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void feed(Input& input) override;

private:
    static constexpr int kNone = -100;
    void follow(glm::vec2 screen);
    void release();
    int pointer_ = kNone;
    glm::vec2 deflection_{0};
};

}  // namespace tv

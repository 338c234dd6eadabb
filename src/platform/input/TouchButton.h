// input/TouchButton.h — the common part of the on-screen buttons that feed input while held
// (HoldButton, AxisButton): a finger (or the mouse) that goes down on the button holds it
// until it lifts or slides off, several at once; the button's image shows pressedColor while
// held; it signs in with TouchControls while enabled, which asks it each frame to feed.
// Does not say what is fed: feedHeld() of the button type does.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/input/TouchControl.h"
#include "platform/ui/PointerEvents.h"

namespace tv {

class TouchButton : public Component, public PointerHandler, public TouchControl {
public:
    glm::vec4 pressedColor{0.7f, 0.7f, 0.7f, 1.0f};

    void onEnable() override;
    void onDisable() override;

    bool held() const { return !pointers_.empty(); }
    size_t holders() const { return pointers_.size(); }

    bool handlesPress() const override { return true; }
    void onPointerDown(const PointerEventData& e) override;
    void onPointerMove(const PointerEventData& e) override;  // off the button: that pointer lets go
    void onPointerUp(const PointerEventData& e) override;
    void feed(Input& input) final;

protected:
    virtual void feedHeld(Input& input) = 0;

private:
    void retint();
    std::vector<int> pointers_;
};

}  // namespace tv

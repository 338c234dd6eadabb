// input/LookArea.h — an on-screen area whose drag turns the camera: one finger (or the mouse)
// moving over it drives "Mouse X" / "Mouse Y" with that frame's movement, in canvas units ×
// sensitivity (0.1 makes a 100-unit swipe read like a 10-count desktop mouse move; +y is
// up, as a mouse). Two fingers pinching on it drive "Pinch zoom" instead: spreading them
// zooms in (positive), pinchSensitivity metres per canvas unit of spread, so the camera
// follows the fingers rather than stepping a wheel notch every frame. A finger that went
// down here keeps looking wherever it moves until it lifts.
// Does not hit-test or publish by itself (TouchControls asks it each frame).
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/input/TouchControl.h"
#include "platform/ui/PointerEvents.h"

namespace tv {

class ReflectionRegistry;

class LookArea : public Component, public PointerHandler, public TouchControl {
public:
    float sensitivity = 0.1f;        // axis per canvas unit dragged
    bool invertY = false;
    bool pinchZoom = true;
    float pinchSensitivity = 0.01f;  // "Pinch zoom" metres per canvas unit of spread

    static void registerType(ReflectionRegistry& reg);
    void onEnable() override;
    void onDisable() override;

    size_t fingers() const { return fingers_.size(); }

    bool handlesPress() const override { return true; }
    bool handlesDrag() const override { return true; }
    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void feed(Input& input) override;

private:
    struct Finger {
        int id;
        glm::vec2 pos;  // screen pixels
    };
    float unit() const;  // screen pixels per canvas unit
    float spread() const;
    std::vector<Finger> fingers_;
    glm::vec2 look_{0};     // canvas units moved since the last feed (one finger)
    float lastSpread_ = -1;  // pixels, while two fingers are down
};

}  // namespace tv

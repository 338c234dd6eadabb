// machine/editSteer.h — the on-screen steering wheel. A finger grabs the wheel image and
// turns it within ±maximumSteeringAngle; let go, it springs back at wheelReleasedSpeed
// degrees per second. The steering command sent to the driving controller is only the side
// of the finger: +1 right of the centre, −1 at or left of it (once more than 20 pixels
// away), 0 on release. Wires its own press/drag/release listeners onto the image at start.
// Screen positions are pixels with the origin bottom-left, +y up.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace tv {
class ReflectionRegistry;
class UiImage;
class UiRect;
struct PointerEventData;
}  // namespace tv
class CarControllerEX;

class editSteer : public tv::Component {
public:
    tv::Ref<tv::UiImage> UI_Element;    // the wheel image
    float maximumSteeringAngle = 200;   // degrees either way
    float wheelReleasedSpeed = 200;     // degrees per second back to the centre
    tv::Ref<CarControllerEX> CC;

    static constexpr float kDeadZonePixels = 20;

    float GetAngle() const { return wheelAngle; }
    float GetClampedValue() const { return wheelAngle / maximumSteeringAngle; }
    bool held() const { return wheelBeingHeld; }

    void PressEvent(const tv::PointerEventData& eventData);
    void DragEvent(const tv::PointerEventData& eventData);
    void ReleaseEvent(const tv::PointerEventData& eventData);

    void start() override;
    void update() override;

    static void registerType(tv::ReflectionRegistry& reg);
    // The finger's unsigned angle from screen-up, 0..180 degrees, the same for mirror points.
    static float fingerAngle(glm::vec2 center, glm::vec2 pointer);

private:
    void setSteering(float v);

    tv::Ref<tv::UiRect> rectT;
    glm::vec2 centerPoint{0};
    float wheelAngle = 0;       // positive is clockwise on screen
    float wheelPrevAngle = 0;
    bool wheelBeingHeld = false;
};

/*
 * Turns pointer movement around a wheel image into a wheel angle and a steer value for CC. A press
 * fixes the centre and the starting finger angle, each drag adds the change since the previous
 * event, and a release ends the hold. The steer sent is 1 or -1 by the half the pointer is on,
 * then 0 on release. update draws the angle and, while nothing holds the wheel, brings it back to
 * zero.
 */
#include "machine/editSteer.h"

#include <algorithm>
#include <cmath>

#include "machine/CarControllerEX.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/PointerEventTrigger.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

void editSteer::registerType(tv::ReflectionRegistry& reg) {
    reg.component<editSteer>("editSteer")
        .field("UI_Element", &editSteer::UI_Element)
        .field("maximumSteeringAngle", &editSteer::maximumSteeringAngle)
        .field("wheelReleasedSpeed", &editSteer::wheelReleasedSpeed)
        .field("CC", &editSteer::CC);
}

// Measures the unsigned angle from straight up, 0 to 180 degrees. Offsets (10, 0) and (-10, 0)
// both give 90, so DragEvent has to look at the side itself.
float editSteer::fingerAngle(glm::vec2 center, glm::vec2 pointer) {
    const glm::vec2 v = pointer - center;
    const float len = glm::length(v);
    if (len < 1e-6f) return 0;
    // Rounding can push the ratio just past 1, where acos would return NaN.
    return glm::degrees(std::acos(std::clamp(v.y / len, -1.0f, 1.0f)));
}

void editSteer::start() {
    tv::UiImage* image = UI_Element.get();
    if (!image) {
        tv::Log::error(object().path() + " editSteer: UI_Element is not set");
        setEnabled(false);
        return;
    }
    rectT.reset(image->object().getComponent<tv::UiRect>());
    tv::SceneObject& o = image->object();
    // Reuses a trigger already on the image and adds one only if there is none.
    auto* trigger = o.getComponent<tv::PointerEventTrigger>();
    if (!trigger) trigger = &o.addComponent<tv::PointerEventTrigger>();
    // Appended after any entries the designer put there.
    trigger->add(tv::PointerEventType::PointerDown, [this](const tv::PointerEventData& e) { PressEvent(e); });
    trigger->add(tv::PointerEventType::Drag, [this](const tv::PointerEventData& e) { DragEvent(e); });
    trigger->add(tv::PointerEventType::PointerUp, [this](const tv::PointerEventData& e) { ReleaseEvent(e); });
}

void editSteer::PressEvent(const tv::PointerEventData& eventData) {
    wheelBeingHeld = true;
    const glm::vec3 world = UI_Element ? UI_Element->object().transform().position() : glm::vec3(0);
    const tv::UiSystem* ui = hasRuntime() ? tv::UiSystem::of(runtime()) : nullptr;
    // The centre is taken once per press and reused by every drag of that hold.
    centerPoint = ui ? ui->worldToScreenPoint(eventData.camera.get(), world) : glm::vec2(world);
    wheelPrevAngle = fingerAngle(centerPoint, eventData.position);
}

void editSteer::DragEvent(const tv::PointerEventData& eventData) {
    const glm::vec2 pos = eventData.position;
    const float a = fingerAngle(centerPoint, pos);
    if (glm::distance(pos, centerPoint) > kDeadZonePixels) {
        // The finger's angle grows clockwise on the right half and counter-clockwise on the
        // left, so both branches turn the wheel clockwise for a clockwise finger.
        const float diff = a - wheelPrevAngle;
        // On the left half, a finger going from 90 to 80 degrees gives a diff of -10, which adds
        // 10 to wheelAngle.
        if (pos.x > centerPoint.x) {
            wheelAngle += diff;
            setSteering(1);
        } else {
            wheelAngle -= diff;
            setSteering(-1);
        }
    }
    // maximumSteeringAngle must not be negative, as std::clamp needs its low bound no greater than
    // its high one.
    wheelAngle = std::clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
    // Updated inside the dead zone too, so the wheel does not jump when the pointer leaves it.
    wheelPrevAngle = a;
}

void editSteer::ReleaseEvent(const tv::PointerEventData& eventData) {
    DragEvent(eventData);  // the release position counts
    wheelBeingHeld = false;
    // Must follow DragEvent, which may just have sent 1 or -1.
    setSteering(0);
}

void editSteer::update() {
    if (!wheelBeingHeld && wheelAngle != 0) {
        const float s = wheelReleasedSpeed * runtime().time().deltaTime();
        // Stops at zero instead of overshooting: with a step of 4, an angle of 10 becomes 6, while
        // 3 becomes 0.
        if (std::fabs(s) > std::fabs(wheelAngle))
            wheelAngle = 0;
        else if (wheelAngle > 0)
            wheelAngle -= s;
        else
            wheelAngle += s;
    }
    // Our UI turns counter-clockwise for positive Z: a positive wheel angle turns it clockwise.
    if (UI_Element) UI_Element->object().transform().setLocalEulerAngles({0, 0, -wheelAngle});
}

void editSteer::setSteering(float v) {
    if (CarControllerEX* cc = CC.get()) cc->setsteer(v);
}

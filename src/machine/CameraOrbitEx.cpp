#include "machine/CameraOrbitEx.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/scene/ReflectionRegistry.h"

namespace {

constexpr float kLookFactor = 0.02f;  // per frame, whatever the frame time
constexpr float kYawGain = 250, kPitchGain = 120;

}  // namespace

void CameraOrbitEx::registerType(tv::ReflectionRegistry& reg) {
    reg.component<CameraOrbitEx>("CameraOrbitEx")
        .field("target_Car", &CameraOrbitEx::target_Car)
        .field("distance", &CameraOrbitEx::distance);
}

float CameraOrbitEx::clampAngle(float angle, float minAngle, float maxAngle) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::clamp(angle, minAngle, maxAngle);
}

void CameraOrbitEx::lateUpdate() {
    const tv::Input& in = runtime().input();
    if (tv::SceneObject* target = target_Car.get()) {
        x += in.getAxis(tv::Input::kMouseX) * xSpeed * kLookFactor;
        y -= in.getAxis(tv::Input::kMouseY) * ySpeed * kLookFactor;
        y = clampAngle(y, yMinLi, yMaxLi);
        const glm::quat r = tv::quatFromEuler({y, x, 0});
        transform().setPositionAndRotation(target->transform().position() + r * glm::vec3(0, 0, -distance), r);
    }
    // Zoom takes effect next frame.
    const float scroll = in.getAxis(tv::Input::kScroll);
    if (scroll > 0)
        distance -= 1;
    else if (scroll < 0)
        distance += 1;

    if (in.getKeyDown(tv::keys::kRightShift)) {
        xSpeed = 0;
        ySpeed = 0;
    } else if (in.getKeyUp(tv::keys::kRightShift)) {
        xSpeed = kYawGain;
        ySpeed = kPitchGain;
    }
}

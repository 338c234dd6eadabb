// machine/CameraOrbitEx.h — the outside camera. After all updates it orbits target_Car under
// the look axes ("Mouse X" yaw, "Mouse Y" pitch, a fixed gain of 0.02 per frame, not scaled
// by frame time), pitch clamped to [-30, 85], at `distance`; the scroll axis zooms by one
// unit per frame (no bound), and right Shift (303) freezes the look gains while held.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
}

class CameraOrbitEx : public tv::Component {
public:
    tv::Ref<tv::SceneObject> target_Car;
    float distance = 6;  // metres

    float yaw() const { return x; }
    float pitch() const { return y; }
    float yawGain() const { return xSpeed; }
    float pitchGain() const { return ySpeed; }

    void lateUpdate() override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    static float clampAngle(float angle, float minAngle, float maxAngle);

    float x = 0;  // yaw, degrees, unbounded
    float y = 0;  // pitch, degrees
    float xSpeed = 250;
    float ySpeed = 120;
    float yMinLi = -30;
    float yMaxLi = 85;
};

// machine/Ticks.h — a single rotating hydraulic joint (target_Ticks) on a key chord, with one
// piston pair: the mechanics of FrontBucket. No sound of its own: it sets the hydraulic
// pitch of the machine's RearArron (soundR).
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "machine/JointSteps.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
}
class RearArron;

class Ticks : public tv::Component {
public:
    enum class RotAxis : int32_t { XAxis = 0, YAxis = 1, ZAxis = 2 };

    tv::Ref<tv::SceneObject> Piston1A, Piston2A;
    int KeyFOR = 0, KeyAB = 0, KeyBAK = 0;
    float speed = 0;                    // degrees per second
    float minValue = 0, maxValue = 0;   // degrees, in the [0, 360) form
    tv::Ref<tv::SceneObject> target_Ticks;
    RotAxis myRotAxis = RotAxis::XAxis;
    tv::Ref<RearArron> soundR;          // whose hydraulic pitch this joint sets

    void Ticksup();
    void Ticksdowen();

    const glm::vec3& storedRotation() const { return myRotation; }

    void start() override;
    void update() override;
    void lateUpdate() override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void turn(float degreesPerSecond);
    void setPitch(float p);

    glm::vec3 myRotation{0};  // stored Euler degrees of target_Ticks, captured at start
    joints::MissingRefs missing_;
};

// machine/FrontArrow.h — the front loader: the arm and the plate at its end. While the arm
// turns, the plate and the linked part Det turn by the same angle the other way, so the
// plate keeps its attitude. Unlike the rear joints it tests the range before a step (a step
// that would leave it is not taken: it stops up to one step short), forward wins over back,
// any direction-key release resets the pitch, and it writes all three orientations every
// frame, moving or not. Only the X angle of each stored triple ever changes.
#pragma once
#include <glm/glm.hpp>

#include "machine/JointSteps.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace tv {
class AudioSource;
class ReflectionRegistry;
}  // namespace tv

class FrontArrow : public tv::Component {
public:
    int KeyFOR1 = 0, KeyAB1 = 0, KeyBAK1 = 0;  // the arm
    int KeyFOR2 = 0, KeyAB2 = 0, KeyBAK2 = 0;  // the plate
    tv::Ref<tv::SceneObject> Det;
    tv::Ref<tv::SceneObject> arm;
    tv::Ref<tv::SceneObject> plate;
    glm::vec3 armRot{0};    // stored Euler degrees, captured at start
    glm::vec3 plateRot{0};
    glm::vec3 DetRot{0};
    float armSpeed = 0;     // degrees per second (also the counter-rotation of plate and Det)
    float plateSpeed = 0;   // degrees per second
    float minArmAngle = 0, maxArmAngle = 0;
    float minPlateAngle = 0, maxPlateAngle = 0;
    tv::Ref<tv::SceneObject> Pis1T, Pis2T, Pis1J, Pis2J, Pis1K, Pis2K, Pis1H, Pis2H, Pis1C, Pis2C;
    tv::Ref<tv::AudioSource> audioF;  // taken from this object at start

    float hydraulicPitch() const { return pitch_; }

    void start() override;
    void update() override;
    void lateUpdate() override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void setPitch(float p) { joints::applyPitch(pitch_, audioF, p); }
    void write(tv::Ref<tv::SceneObject>& part, const char* field, const glm::vec3& euler);

    float pitch_ = joints::kRestPitch;
    joints::MissingRefs missing_;
};

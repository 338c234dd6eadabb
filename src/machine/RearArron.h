// machine/RearArron.h — the rear working equipment: two rear lifts, the sliding arrow0 (side
// shift), the four rotating joints Arrow1..Arrow4 (swing, boom, stick, bucket), the sliding
// arrow5, and the piston halves that join them. Each frame it reads the key chords in a
// fixed joint order; after all updates it turns the piston halves to face each other.
// It owns the hydraulic pitch (1.14 while a joint moves, 1.0 after a release) that the front
// controllers also set through their reference to it. It never starts or stops the sound.
// Rotating joints step a stored Euler triple, never the object's orientation read back:
// code that turns a joint's object must store the new angles in myRotation_ArrowN.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "machine/JointSteps.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace tv {
class AudioSource;
class ReflectionRegistry;
}  // namespace tv

class RearArron : public tv::Component {
public:
    // Which stored angle a rotating joint's keys drive; one identical enumeration per joint.
    enum class RotAxis_Arrow1 : int32_t { XAxis = 0, YAxis = 1, ZAxis = 2 };
    enum class RotAxis_Arrow2 : int32_t { XAxis = 0, YAxis = 1, ZAxis = 2 };
    enum class RotAxis_Arrow3 : int32_t { XAxis = 0, YAxis = 1, ZAxis = 2 };
    enum class RotAxis_Arrow4 : int32_t { XAxis = 0, YAxis = 1, ZAxis = 2 };

    // Rear lifts (stabiliser legs), sharing one speed in metres per second.
    tv::Ref<tv::SceneObject> targetA_L;
    tv::Ref<tv::SceneObject> targetB_R;
    float speed = 0;
    int KeyFOR_L = 0, KeyAB_L = 0, KeyBAK_L = 0;
    glm::vec3 forwardPos_L{0}, rearPos_L{0};  // local end positions
    int KeyFOR_R = 0, KeyAB_R = 0, KeyBAK_R = 0;
    glm::vec3 forwardPos_R{0}, rearPos_R{0};

    // Sliding arrow0 (side shift of the swing frame).
    tv::Ref<tv::SceneObject> arrow0;
    int KeyFOR_Arrow = 0, KeyAB_Arrow = 0, KeyBAK_Arrow = 0;
    glm::vec3 forwardPos_Arrow{0}, rearPos_Arrow{0};
    float speedRear_Arron = 0;  // metres per second

    // Rotating joints; speeds in degrees per second, limits in degrees as the scene graph
    // reports Euler angles ([0, 360)).
    tv::Ref<tv::SceneObject> Arrow1;
    int KeyFOR_Arrow1 = 0, KeyAB_Arrow1 = 0, KeyBAK_Arrow1 = 0;
    float speedRear_Arrow1 = 0;
    float minValue_Arrow1 = 0, maxValue_Arrow1 = 0;
    glm::vec3 myRotation_Arrow1{0};
    RotAxis_Arrow1 myRotAxis_Arrow1 = RotAxis_Arrow1::XAxis;

    tv::Ref<tv::SceneObject> Arrow2;  // the boom
    int KeyFOR_Arrow2 = 0, KeyAB_Arrow2 = 0, KeyBAK_Arrow2 = 0;
    float speedRear_Arrow2 = 0;
    float minValue_Arrow2 = 0, maxValue_Arrow2 = 0;
    glm::vec3 myRotation_Arrow2{0};
    RotAxis_Arrow2 myRotAxis_Arrow2 = RotAxis_Arrow2::XAxis;

    tv::Ref<tv::SceneObject> Arrow3;  // the stick (elbow)
    int KeyFOR_Arrow3 = 0, KeyAB_Arrow3 = 0, KeyBAK_Arrow3 = 0;
    float speedRear_Arrow3 = 0;
    float minValue_Arrow3 = 0, maxValue_Arrow3 = 0;
    glm::vec3 myRotation_Arrow3{0};
    RotAxis_Arrow3 myRotAxis_Arrow3 = RotAxis_Arrow3::XAxis;

    tv::Ref<tv::SceneObject> Arrow4;  // the bucket (hand)
    int KeyFOR_Arrow4 = 0, KeyAB_Arrow4 = 0, KeyBAK_Arrow4 = 0;
    float speedRear_Arrow4 = 0;
    float minValue_Arrow4 = 0, maxValue_Arrow4 = 0;
    glm::vec3 myRotation_Arrow4{0};
    RotAxis_Arrow4 myRotAxis_Arrow4 = RotAxis_Arrow4::XAxis;

    // Sliding arrow5.
    tv::Ref<tv::SceneObject> arrow5;
    int KeyFOR_Arrow5 = 0, KeyAB_Arrow5 = 0, KeyBAK_Arrow5 = 0;
    glm::vec3 forwardPos_Arrow5{0}, rearPos_Arrow5{0};
    float speedRear_Arron5 = 0;  // metres per second

    // Piston halves; same letter and prefix make a pair. Optional.
    tv::Ref<tv::SceneObject> Piston1F, Piston2F, Piston1G, Piston2G, Piston1B, Piston2B;
    tv::Ref<tv::SceneObject> Piston1D, Piston2D, Piston1C, Piston2C;
    tv::Ref<tv::SceneObject> Det1D, Det2D, Det1C, Det2C;

    // The hydraulic sound; taken from this object when the component starts.
    tv::Ref<tv::AudioSource> audioF;

    // One frame's step of one joint in one direction.
    void RearliftupL();
    void RearliftdowenL();
    void RearliftupR();
    void RearliftdowenR();
    void Arrow0up();
    void Arrow0dowen();
    void Arrow1up();
    void Arrow1dowen();
    void Arrow2up();
    void Arrow2dowen();
    void Arrow3up();
    void Arrow3dowen();
    void Arrow4up();
    void Arrow4dowen();
    void Arrow5up();
    void Arrow5dowen();

    // The hydraulic pitch, kept here and mirrored onto audioF when it is present.
    void setHydraulicPitch(float pitch);
    float hydraulicPitch() const { return pitch_; }

    void start() override;
    void update() override;
    void lateUpdate() override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void slide(tv::Ref<tv::SceneObject>& part, const char* field, const glm::vec3& target, float metresPerSecond);
    void turn(tv::Ref<tv::SceneObject>& joint, const char* field, glm::vec3& stored, int axis, float degrees,
              float minValue, float maxValue);
    float frameTime() const;

    float pitch_ = joints::kRestPitch;
    joints::MissingRefs missing_;
};

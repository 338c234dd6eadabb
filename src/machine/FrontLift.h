// machine/FrontLift.h — the two front lifts, left and right sliding parts on key chords,
// exactly like the rear lifts: each step heads for its own end position and stops on it.
// No sound of its own: it sets the hydraulic pitch of the machine's RearArron (soundG).
#pragma once
#include <glm/glm.hpp>

#include "machine/JointSteps.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace tv {
class ReflectionRegistry;
}
class RearArron;

class FrontLift : public tv::Component {
public:
    tv::Ref<tv::SceneObject> targetA_L;
    tv::Ref<tv::SceneObject> targetB_R;
    float speed = 0;  // metres per second, both parts
    int KeyFOR_L = 0, KeyAB_L = 0, KeyBAK_L = 0;
    glm::vec3 forwardPos_L{0}, rearPos_L{0};  // local end positions
    int KeyFOR_R = 0, KeyAB_R = 0, KeyBAK_R = 0;
    glm::vec3 forwardPos_R{0}, rearPos_R{0};
    tv::Ref<RearArron> soundG;

    void FrontliftupL();
    void FrontliftdowenL();
    void FrontliftupR();
    void FrontliftdowenR();

    void update() override;

    static void registerType(tv::ReflectionRegistry& reg);

private:
    void slide(tv::Ref<tv::SceneObject>& part, const char* field, const glm::vec3& target);
    void setPitch(float p);

    joints::MissingRefs missing_;
};

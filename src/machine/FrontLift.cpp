/*
 * Slides a left and a right part between two local end positions, each on its own key chord.
 * update tests the left chord and then the right; a held chord calls a step method, which picks
 * the part and the end position for slide. Both sides share one speed and one sound, so the order
 * of the two tests decides which pitch stands at the end of a frame.
 */
#include "machine/FrontLift.h"

#include "machine/RearArron.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"

void FrontLift::registerType(tv::ReflectionRegistry& reg) {
    using F = FrontLift;
    reg.component<FrontLift>("FrontLift")
        .field("targetA_L", &F::targetA_L)
        .field("targetB_R", &F::targetB_R)
        .field("speed", &F::speed)
        .field("KeyFOR_L", &F::KeyFOR_L)
        .field("KeyAB_L", &F::KeyAB_L)
        .field("KeyBAK_L", &F::KeyBAK_L)
        .field("forwardPos_L", &F::forwardPos_L)
        .field("rearPos_L", &F::rearPos_L)
        .field("KeyFOR_R", &F::KeyFOR_R)
        .field("KeyAB_R", &F::KeyAB_R)
        .field("KeyBAK_R", &F::KeyBAK_R)
        .field("forwardPos_R", &F::forwardPos_R)
        .field("rearPos_R", &F::rearPos_R)
        .field("soundG", &F::soundG)
        .op("FrontliftupL", &F::FrontliftupL)
        .op("FrontliftdowenL", &F::FrontliftdowenL)
        .op("FrontliftupR", &F::FrontliftupR)
        .op("FrontliftdowenR", &F::FrontliftdowenR);
}

void FrontLift::update() {
    const tv::Input& in = runtime().input();
    auto pitch = [this](float p) { setPitch(p); };
    // If the left key is released while the right part moves, the rest pitch set here is
    // overwritten by the right chord below. The other way round, the rest pitch lasts until the
    // left chord runs again on the next frame.
    joints::evaluateChord(in, KeyAB_L, KeyFOR_L, KeyBAK_L, [this] { FrontliftupL(); }, [this] { FrontliftdowenL(); },
                          pitch);
    joints::evaluateChord(in, KeyAB_R, KeyFOR_R, KeyBAK_R, [this] { FrontliftupR(); }, [this] { FrontliftdowenR(); },
                          pitch);
}

// The end position gives the direction, so speed is a plain magnitude and must not be negative: a
// negative step would move the part away from its target.
void FrontLift::FrontliftupL() { slide(targetA_L, "targetA_L", forwardPos_L); }
void FrontLift::FrontliftdowenL() { slide(targetA_L, "targetA_L", rearPos_L); }
void FrontLift::FrontliftupR() { slide(targetB_R, "targetB_R", forwardPos_R); }
void FrontLift::FrontliftdowenR() { slide(targetB_R, "targetB_R", rearPos_R); }

// The field name is also the key for logging a missing part, so each side is reported separately.
// At 0.5 metres per second, a 0.02 s frame moves the part 0.01 metres.
void FrontLift::slide(tv::Ref<tv::SceneObject>& part, const char* field, const glm::vec3& target) {
    if (!missing_.check(bool(part), *this, "FrontLift", field)) return;
    joints::slideStep(*part, target, speed * runtime().time().deltaTime());
}

void FrontLift::setPitch(float p) {
    if (missing_.check(bool(soundG), *this, "FrontLift", "soundG")) soundG->setHydraulicPitch(p);
}

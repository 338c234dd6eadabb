/*
 * Turns a front arm and its plate from key chords by keeping the Euler angles in the component and
 * writing them to the scene. start captures the angles, update changes the stored copies and then
 * writes them out, and lateUpdate aims the piston halves once the parts have their new pose. The
 * stored copies are the authority: after start the scene's angles are not read back.
 */
#include "machine/FrontArrow.h"

#include <utility>

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"

namespace {

// Both ends count as inside, so a step that lands exactly on a limit is taken.
bool inRange(float v, float lo, float hi) { return lo <= v && v <= hi; }

}  // namespace

void FrontArrow::registerType(tv::ReflectionRegistry& reg) {
    using F = FrontArrow;
    reg.component<FrontArrow>("FrontArrow")
        .field("KeyFOR1", &F::KeyFOR1)
        .field("KeyAB1", &F::KeyAB1)
        .field("KeyBAK1", &F::KeyBAK1)
        .field("KeyFOR2", &F::KeyFOR2)
        .field("KeyAB2", &F::KeyAB2)
        .field("KeyBAK2", &F::KeyBAK2)
        .field("Det", &F::Det)
        .field("arm", &F::arm)
        .field("plate", &F::plate)
        .field("armRot", &F::armRot)
        .field("plateRot", &F::plateRot)
        .field("DetRot", &F::DetRot)
        .field("armSpeed", &F::armSpeed)
        .field("plateSpeed", &F::plateSpeed)
        .field("minArmAngle", &F::minArmAngle)
        .field("maxArmAngle", &F::maxArmAngle)
        .field("minPlateAngle", &F::minPlateAngle)
        .field("maxPlateAngle", &F::maxPlateAngle)
        .field("Pis1T", &F::Pis1T)
        .field("Pis2T", &F::Pis2T)
        .field("Pis1J", &F::Pis1J)
        .field("Pis2J", &F::Pis2J)
        .field("Pis1K", &F::Pis1K)
        .field("Pis2K", &F::Pis2K)
        .field("Pis1H", &F::Pis1H)
        .field("Pis2H", &F::Pis2H)
        .field("Pis1C", &F::Pis1C)
        .field("Pis2C", &F::Pis2C)
        .field("audioF", &F::audioF);
}

void FrontArrow::start() {
    // The range tests in update compare these angles as captured, with no wrapping by a turn, so
    // the arm and plate limits must be on the same scale as the captured values.
    if (arm) armRot = arm->transform().localEulerAngles();
    if (plate) plateRot = plate->transform().localEulerAngles();
    if (Det) DetRot = Det->transform().localEulerAngles();
    // Replaces anything assigned to the registered field by this object's own source. Its pitch
    // then becomes the starting value, until a move or a key release sets another.
    audioF.reset(object().getComponent<tv::AudioSource>());
    if (tv::AudioSource* s = audioF.get()) pitch_ = s->pitch;
}

void FrontArrow::update() {
    const tv::Input& in = runtime().input();
    const float dt = runtime().time().deltaTime();
    // With reversed limits inRange would refuse every step. Ordering them each frame also covers
    // limits changed while running.
    if (minArmAngle > maxArmAngle) std::swap(minArmAngle, maxArmAngle);
    if (minPlateAngle > maxPlateAngle) std::swap(minPlateAngle, maxPlateAngle);

    // Arm, with the plate and Det counter-rotating (not range-tested).
    const float a = armSpeed * dt;
    // The test looks at the angle after the step: at 59.8 with a step of 0.5 and a maximum of 60,
    // 60.3 is refused and the arm stays at 59.8. A refused forward step falls through to the back
    // test, so with both direction keys held at the limit the arm steps back.
    if (in.getKey(KeyAB1) && in.getKey(KeyFOR1) && inRange(armRot.x + a, minArmAngle, maxArmAngle)) {
        armRot.x += a;
        plateRot.x -= a;
        DetRot.x -= a;
        setPitch(joints::kMovingPitch);
    } else if (in.getKey(KeyAB1) && in.getKey(KeyBAK1) && inRange(armRot.x - a, minArmAngle, maxArmAngle)) {
        armRot.x -= a;
        plateRot.x += a;
        DetRot.x += a;
        setPitch(joints::kMovingPitch);
    }

    const float p = plateSpeed * dt;
    // Tests the angle the arm's counter-turn may just have changed, so arm travel shifts how much
    // plate movement is left in either direction.
    if (in.getKey(KeyAB2) && in.getKey(KeyFOR2) && inRange(plateRot.x + p, minPlateAngle, maxPlateAngle)) {
        plateRot.x += p;
        setPitch(joints::kMovingPitch);
    } else if (in.getKey(KeyAB2) && in.getKey(KeyBAK2) && inRange(plateRot.x - p, minPlateAngle, maxPlateAngle)) {
        plateRot.x -= p;
        setPitch(joints::kMovingPitch);
    }

    // Comes after the moves, so on the frame of a release the rest pitch wins even if another
    // chord is still turning a part; that chord sets the moving pitch again on its next step.
    if (in.getKeyUp(KeyFOR1) || in.getKeyUp(KeyBAK1) || in.getKeyUp(KeyFOR2) || in.getKeyUp(KeyBAK2))
        setPitch(joints::kRestPitch);

    // Every frame, so anything else that turned these parts is overridden.
    write(arm, "arm", armRot);
    write(plate, "plate", plateRot);
    write(Det, "Det", DetRot);
}

void FrontArrow::lateUpdate() {
    joints::facePair(Pis1T, Pis2T);
    joints::facePair(Pis1J, Pis2J);
    joints::facePair(Pis1H, Pis2H);
    joints::facePair(Pis1K, Pis2K);
    joints::facePair(Pis1C, Pis2C);
}

// A missing part is logged once and skipped. Its stored angles still change with the keys, because
// update doesn't look at the reference.
void FrontArrow::write(tv::Ref<tv::SceneObject>& part, const char* field, const glm::vec3& euler) {
    if (missing_.check(bool(part), *this, "FrontArrow", field)) part->transform().setLocalEulerAngles(euler);
}

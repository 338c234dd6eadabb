/*
 * Drives eight keyed joints of the rear equipment with two kinds of step: slide moves a part
 * towards a target position, and turn changes one stored Euler angle within limits. start captures
 * the joint angles and the sound's pitch; update then reads one key chord per joint and calls the
 * matching up or dowen method, which picks the part, speed and target or sign. The chords share
 * one pitch, which other components can also set. lateUpdate comes last, because the piston pairs
 * must be aimed from the positions the steps have left.
 */
#include "machine/RearArron.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"

namespace {

// One label list serves all four axis enumerations, so its numbers must stay equal to their
// enumerator values: the same numbers reach turn as the axis index.
const std::vector<std::pair<std::string, int>> kAxes{{"XAxis", 0}, {"YAxis", 1}, {"ZAxis", 2}};

}  // namespace

// Registers the four axis enumerations first, then the component whose myRotAxis fields have those
// types. The quoted strings are the names handed to the registry, so renaming a C++ member does
// not change its registered name unless the string is edited too.
void RearArron::registerType(tv::ReflectionRegistry& reg) {
    reg.enumType<RotAxis_Arrow1>("RearArron.RotAxis_Arrow1", kAxes);
    reg.enumType<RotAxis_Arrow2>("RearArron.RotAxis_Arrow2", kAxes);
    reg.enumType<RotAxis_Arrow3>("RearArron.RotAxis_Arrow3", kAxes);
    reg.enumType<RotAxis_Arrow4>("RearArron.RotAxis_Arrow4", kAxes);
    using R = RearArron;
    reg.component<RearArron>("RearArron")
        .field("targetA_L", &R::targetA_L)
        .field("targetB_R", &R::targetB_R)
        .field("speed", &R::speed)
        .field("KeyFOR_L", &R::KeyFOR_L)
        .field("KeyAB_L", &R::KeyAB_L)
        .field("KeyBAK_L", &R::KeyBAK_L)
        .field("forwardPos_L", &R::forwardPos_L)
        .field("rearPos_L", &R::rearPos_L)
        .field("KeyFOR_R", &R::KeyFOR_R)
        .field("KeyAB_R", &R::KeyAB_R)
        .field("KeyBAK_R", &R::KeyBAK_R)
        .field("forwardPos_R", &R::forwardPos_R)
        .field("rearPos_R", &R::rearPos_R)
        .field("arrow0", &R::arrow0)
        .field("KeyFOR_Arrow", &R::KeyFOR_Arrow)
        .field("KeyAB_Arrow", &R::KeyAB_Arrow)
        .field("KeyBAK_Arrow", &R::KeyBAK_Arrow)
        .field("forwardPos_Arrow", &R::forwardPos_Arrow)
        .field("rearPos_Arrow", &R::rearPos_Arrow)
        .field("speedRear_Arron", &R::speedRear_Arron)
        .field("Arrow1", &R::Arrow1)
        .field("KeyFOR_Arrow1", &R::KeyFOR_Arrow1)
        .field("KeyAB_Arrow1", &R::KeyAB_Arrow1)
        .field("KeyBAK_Arrow1", &R::KeyBAK_Arrow1)
        .field("speedRear_Arrow1", &R::speedRear_Arrow1)
        .field("minValue_Arrow1", &R::minValue_Arrow1)
        .field("maxValue_Arrow1", &R::maxValue_Arrow1)
        .field("myRotation_Arrow1", &R::myRotation_Arrow1)
        .field("myRotAxis_Arrow1", &R::myRotAxis_Arrow1)
        .field("Arrow2", &R::Arrow2)
        .field("KeyFOR_Arrow2", &R::KeyFOR_Arrow2)
        .field("KeyAB_Arrow2", &R::KeyAB_Arrow2)
        .field("KeyBAK_Arrow2", &R::KeyBAK_Arrow2)
        .field("speedRear_Arrow2", &R::speedRear_Arrow2)
        .field("minValue_Arrow2", &R::minValue_Arrow2)
        .field("maxValue_Arrow2", &R::maxValue_Arrow2)
        .field("myRotation_Arrow2", &R::myRotation_Arrow2)
        .field("myRotAxis_Arrow2", &R::myRotAxis_Arrow2)
        .field("Arrow3", &R::Arrow3)
        .field("KeyFOR_Arrow3", &R::KeyFOR_Arrow3)
        .field("KeyAB_Arrow3", &R::KeyAB_Arrow3)
        .field("KeyBAK_Arrow3", &R::KeyBAK_Arrow3)
        .field("speedRear_Arrow3", &R::speedRear_Arrow3)
        .field("minValue_Arrow3", &R::minValue_Arrow3)
        .field("maxValue_Arrow3", &R::maxValue_Arrow3)
        .field("myRotation_Arrow3", &R::myRotation_Arrow3)
        .field("myRotAxis_Arrow3", &R::myRotAxis_Arrow3)
        .field("Arrow4", &R::Arrow4)
        .field("KeyFOR_Arrow4", &R::KeyFOR_Arrow4)
        .field("KeyAB_Arrow4", &R::KeyAB_Arrow4)
        .field("KeyBAK_Arrow4", &R::KeyBAK_Arrow4)
        .field("speedRear_Arrow4", &R::speedRear_Arrow4)
        .field("minValue_Arrow4", &R::minValue_Arrow4)
        .field("maxValue_Arrow4", &R::maxValue_Arrow4)
        .field("myRotation_Arrow4", &R::myRotation_Arrow4)
        .field("myRotAxis_Arrow4", &R::myRotAxis_Arrow4)
        .field("arrow5", &R::arrow5)
        .field("KeyFOR_Arrow5", &R::KeyFOR_Arrow5)
        .field("KeyAB_Arrow5", &R::KeyAB_Arrow5)
        .field("KeyBAK_Arrow5", &R::KeyBAK_Arrow5)
        .field("forwardPos_Arrow5", &R::forwardPos_Arrow5)
        .field("rearPos_Arrow5", &R::rearPos_Arrow5)
        .field("speedRear_Arron5", &R::speedRear_Arron5)
        .field("Piston1F", &R::Piston1F)
        .field("Piston2F", &R::Piston2F)
        .field("Piston1G", &R::Piston1G)
        .field("Piston2G", &R::Piston2G)
        .field("Piston1B", &R::Piston1B)
        .field("Piston2B", &R::Piston2B)
        .field("Piston1D", &R::Piston1D)
        .field("Piston2D", &R::Piston2D)
        .field("Piston1C", &R::Piston1C)
        .field("Piston2C", &R::Piston2C)
        .field("Det1D", &R::Det1D)
        .field("Det2D", &R::Det2D)
        .field("Det1C", &R::Det1C)
        .field("Det2C", &R::Det2C)
        .field("audioF", &R::audioF)
        .op("RearliftupL", &R::RearliftupL)
        .op("RearliftdowenL", &R::RearliftdowenL)
        .op("RearliftupR", &R::RearliftupR)
        .op("RearliftdowenR", &R::RearliftdowenR)
        .op("Arrow0up", &R::Arrow0up)
        .op("Arrow0dowen", &R::Arrow0dowen)
        .op("Arrow1up", &R::Arrow1up)
        .op("Arrow1dowen", &R::Arrow1dowen)
        .op("Arrow2up", &R::Arrow2up)
        .op("Arrow2dowen", &R::Arrow2dowen)
        .op("Arrow3up", &R::Arrow3up)
        .op("Arrow3dowen", &R::Arrow3dowen)
        .op("Arrow4up", &R::Arrow4up)
        .op("Arrow4dowen", &R::Arrow4dowen)
        .op("Arrow5up", &R::Arrow5up)
        .op("Arrow5dowen", &R::Arrow5dowen);
}

// Has to run before the first key step: turn works from the stored angles, so without this capture
// a joint would start from the field's value instead of its pose in the scene.
void RearArron::start() {
    // Replaces whatever reference the audioF field held. If the object has no audio source, audioF
    // ends up empty and pitch_ keeps kRestPitch.
    audioF.reset(object().getComponent<tv::AudioSource>());
    // Adopts the source's own pitch, so hydraulicPitch() agrees with the sound before any key is
    // pressed.
    if (tv::AudioSource* s = audioF.get()) pitch_ = s->pitch;
    // A set joint overwrites the registered myRotation value with its actual local angles; an
    // unset joint leaves that value as it was.
    if (Arrow1) myRotation_Arrow1 = Arrow1->transform().localEulerAngles();
    if (Arrow2) myRotation_Arrow2 = Arrow2->transform().localEulerAngles();
    if (Arrow3) myRotation_Arrow3 = Arrow3->transform().localEulerAngles();
    if (Arrow4) myRotation_Arrow4 = Arrow4->transform().localEulerAngles();
}

// Each chord is independent of the others, so several joints can step in the same frame. They
// compete only for the pitch.
void RearArron::update() {
    const tv::Input& in = runtime().input();
    // All eight chords write through this one callback. If Arrow1 moves and sets 1.14 while a
    // release on Arrow2 sets 1.0 in the same frame, Arrow2 is evaluated later and this update ends
    // at 1.0.
    auto pitch = [this](float p) { setHydraulicPitch(p); };
    // Fixed order: the last pitch written in a frame wins.
    joints::evaluateChord(in, KeyAB_L, KeyFOR_L, KeyBAK_L, [this] { RearliftupL(); }, [this] { RearliftdowenL(); }, pitch);
    // The keys are passed in the order AB, FOR, BAK, although the fields are declared FOR, AB,
    // BAK. All three are plain ints, so a swapped pair would still compile.
    joints::evaluateChord(in, KeyAB_R, KeyFOR_R, KeyBAK_R, [this] { RearliftupR(); }, [this] { RearliftdowenR(); }, pitch);
    // The key fields that end in _Arrow without a number belong to arrow0.
    joints::evaluateChord(in, KeyAB_Arrow, KeyFOR_Arrow, KeyBAK_Arrow, [this] { Arrow0up(); }, [this] { Arrow0dowen(); },
                          pitch);
    joints::evaluateChord(in, KeyAB_Arrow1, KeyFOR_Arrow1, KeyBAK_Arrow1, [this] { Arrow1up(); },
                          [this] { Arrow1dowen(); }, pitch);
    joints::evaluateChord(in, KeyAB_Arrow2, KeyFOR_Arrow2, KeyBAK_Arrow2, [this] { Arrow2up(); },
                          [this] { Arrow2dowen(); }, pitch);
    joints::evaluateChord(in, KeyAB_Arrow3, KeyFOR_Arrow3, KeyBAK_Arrow3, [this] { Arrow3up(); },
                          [this] { Arrow3dowen(); }, pitch);
    joints::evaluateChord(in, KeyAB_Arrow4, KeyFOR_Arrow4, KeyBAK_Arrow4, [this] { Arrow4up(); },
                          [this] { Arrow4dowen(); }, pitch);
    // Being last, a pitch written for arrow5 replaces one written by the seven chords above.
    joints::evaluateChord(in, KeyAB_Arrow5, KeyFOR_Arrow5, KeyBAK_Arrow5, [this] { Arrow5up(); },
                          [this] { Arrow5dowen(); }, pitch);
}

// Facing a pair inside update, between two chords, could aim one half at a place its partner then
// leaves when a later joint moves.
void RearArron::lateUpdate() {
    joints::facePair(Piston1F, Piston2F);
    joints::facePair(Piston1G, Piston2G);
    joints::facePair(Piston1B, Piston2B);
    joints::facePair(Piston1C, Piston2C);
    joints::facePair(Piston1D, Piston2D);
    joints::facePair(Det1D, Det2D);
    joints::facePair(Det1C, Det2C);
}

// Called by the chords above and by Ticks::setPitch, so the value left at the end of a frame is
// that of the last caller, whichever component it was.
void RearArron::setHydraulicPitch(float pitch) { joints::applyPitch(pitch_, audioF, pitch); }

// Converts the per-second speeds into the amount for one call; slide and turn both scale by it, so
// joint speed does not depend on the frame rate.
float RearArron::frameTime() const { return runtime().time().deltaTime(); }

// Shared step of the lifts, arrow0 and arrow5. It moves towards target by a distance, so direction
// comes from the target and not from the sign of the speed. At 0.5 metres per second and a frame
// of 0.02 seconds, one call allows 0.01 metres.
void RearArron::slide(tv::Ref<tv::SceneObject>& part, const char* field, const glm::vec3& target,
                      float metresPerSecond) {
    // The check has to come before part is dereferenced below. The field name goes with it to tell
    // which reference is meant.
    if (!missing_.check(bool(part), *this, "RearArron", field)) return;
    joints::slideStep(*part, target, metresPerSecond * frameTime());
}

void RearArron::turn(tv::Ref<tv::SceneObject>& joint, const char* field, glm::vec3& stored, int axis, float degrees,
                     float minValue, float maxValue) {
    // An unset joint returns here, so neither its stored angles nor any object is changed.
    if (!missing_.check(bool(joint), *this, "RearArron", field)) return;
    joints::rotateStep(*joint, stored, axis, degrees * frameTime(), minValue, maxValue);
}

// The two methods of a sliding part differ only in the target, so which way "up" goes is decided
// by the forwardPos and rearPos values. Both lifts use the one speed field.
void RearArron::RearliftupL() { slide(targetA_L, "targetA_L", forwardPos_L, speed); }
void RearArron::RearliftdowenL() { slide(targetA_L, "targetA_L", rearPos_L, speed); }
void RearArron::RearliftupR() { slide(targetB_R, "targetB_R", forwardPos_R, speed); }
void RearArron::RearliftdowenR() { slide(targetB_R, "targetB_R", rearPos_R, speed); }
// speedRear_Arron is the speed of arrow0 alone; arrow5 has its own in speedRear_Arron5.
void RearArron::Arrow0up() { slide(arrow0, "arrow0", forwardPos_Arrow, speedRear_Arron); }
void RearArron::Arrow0dowen() { slide(arrow0, "arrow0", rearPos_Arrow, speedRear_Arron); }
void RearArron::Arrow5up() { slide(arrow5, "arrow5", forwardPos_Arrow5, speedRear_Arron5); }
void RearArron::Arrow5dowen() { slide(arrow5, "arrow5", rearPos_Arrow5, speedRear_Arron5); }

// Each joint has its own enumeration type, and the cast to int lets a single turn serve all four.
void RearArron::Arrow1up() {
    turn(Arrow1, "Arrow1", myRotation_Arrow1, int(myRotAxis_Arrow1), speedRear_Arrow1, minValue_Arrow1,
         maxValue_Arrow1);
}
// Only the speed changes sign. The limits keep the order minimum, maximum in both directions, and
// a negative speed field would swap what up and dowen do.
void RearArron::Arrow1dowen() {
    turn(Arrow1, "Arrow1", myRotation_Arrow1, int(myRotAxis_Arrow1), -speedRear_Arrow1, minValue_Arrow1,
         maxValue_Arrow1);
}
void RearArron::Arrow2up() {
    turn(Arrow2, "Arrow2", myRotation_Arrow2, int(myRotAxis_Arrow2), speedRear_Arrow2, minValue_Arrow2,
         maxValue_Arrow2);
}
void RearArron::Arrow2dowen() {
    turn(Arrow2, "Arrow2", myRotation_Arrow2, int(myRotAxis_Arrow2), -speedRear_Arrow2, minValue_Arrow2,
         maxValue_Arrow2);
}
void RearArron::Arrow3up() {
    turn(Arrow3, "Arrow3", myRotation_Arrow3, int(myRotAxis_Arrow3), speedRear_Arrow3, minValue_Arrow3,
         maxValue_Arrow3);
}
void RearArron::Arrow3dowen() {
    turn(Arrow3, "Arrow3", myRotation_Arrow3, int(myRotAxis_Arrow3), -speedRear_Arrow3, minValue_Arrow3,
         maxValue_Arrow3);
}
void RearArron::Arrow4up() {
    turn(Arrow4, "Arrow4", myRotation_Arrow4, int(myRotAxis_Arrow4), speedRear_Arrow4, minValue_Arrow4,
         maxValue_Arrow4);
}
void RearArron::Arrow4dowen() {
    turn(Arrow4, "Arrow4", myRotation_Arrow4, int(myRotAxis_Arrow4), -speedRear_Arrow4, minValue_Arrow4,
         maxValue_Arrow4);
}

/*
 * Turns one part about a chosen axis while a key chord is held, keeping the angles in myRotation.
 * update hands the two step methods to the shared chord test, both go through turn, and rotateStep
 * clamps and writes the result. The pitch that the chord asks for is passed to soundT, and
 * lateUpdate then aims the piston halves at each other.
 */
#include "machine/FrontBucket.h"

#include "machine/RearArron.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"

void FrontBucket::registerType(tv::ReflectionRegistry& reg) {
    // The numbers double as the index into the Euler triple in turn, so they must stay 0 for x, 1
    // for y and 2 for z.
    reg.enumType<RotAxis>("FrontBucket.RotAxis", {{"XAxis", 0}, {"YAxis", 1}, {"ZAxis", 2}});
    reg.component<FrontBucket>("FrontBucket")
        .field("Pis1T", &FrontBucket::Pis1T)
        .field("Pis2T", &FrontBucket::Pis2T)
        .field("KeyFOR", &FrontBucket::KeyFOR)
        .field("KeyAB", &FrontBucket::KeyAB)
        .field("KeyBAK", &FrontBucket::KeyBAK)
        .field("speed", &FrontBucket::speed)
        .field("minValue", &FrontBucket::minValue)
        .field("maxValue", &FrontBucket::maxValue)
        .field("target", &FrontBucket::target)
        .field("myRotAxis", &FrontBucket::myRotAxis)
        .field("soundT", &FrontBucket::soundT)
        .op("Frontbucketfor", &FrontBucket::Frontbucketfor)
        .op("Frontbucketrea", &FrontBucket::Frontbucketrea);
}

void FrontBucket::start() {
    // rotateStep writes the whole triple, so the two axes that don't turn need their real start
    // angles here or the first step would reset them.
    if (target) myRotation = target->transform().localEulerAngles();
}

void FrontBucket::update() {
    joints::evaluateChord(
        runtime().input(), KeyAB, KeyFOR, KeyBAK, [this] { Frontbucketfor(); }, [this] { Frontbucketrea(); },
        [this](float p) { setPitch(p); });
}

void FrontBucket::lateUpdate() { joints::facePair(Pis1T, Pis2T); }

// One call is one frame's worth of turning, so a caller using the op has to repeat it each frame
// for continuous motion.
void FrontBucket::Frontbucketfor() { turn(speed); }
void FrontBucket::Frontbucketrea() { turn(-speed); }

void FrontBucket::turn(float degreesPerSecond) {
    // Must come before the dereference below. A missing target stops the turning, but the chord
    // still sets the pitch.
    if (!missing_.check(bool(target), *this, "FrontBucket", "target")) return;
    joints::rotateStep(*target, myRotation, int(myRotAxis), degreesPerSecond * runtime().time().deltaTime(), minValue,
                       maxValue);
}

void FrontBucket::setPitch(float p) {
    if (missing_.check(bool(soundT), *this, "FrontBucket", "soundT")) soundT->setHydraulicPitch(p);
}

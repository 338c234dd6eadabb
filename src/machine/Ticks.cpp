/*
 * Runs one rotating joint on the shared joint helpers. start captures its angles, update turns the
 * key chord into Ticksup or Ticksdowen, and lateUpdate faces the piston pair once the turn is
 * done. Pitch changes go to soundR, so this joint and RearArron write the same value.
 */
#include "machine/Ticks.h"

#include "machine/RearArron.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"

void Ticks::registerType(tv::ReflectionRegistry& reg) {
    reg.enumType<RotAxis>("Ticks.RotAxis", {{"XAxis", 0}, {"YAxis", 1}, {"ZAxis", 2}});
    reg.component<Ticks>("Ticks")
        .field("Piston1A", &Ticks::Piston1A)
        .field("Piston2A", &Ticks::Piston2A)
        .field("KeyFOR", &Ticks::KeyFOR)
        .field("KeyAB", &Ticks::KeyAB)
        .field("KeyBAK", &Ticks::KeyBAK)
        .field("speed", &Ticks::speed)
        .field("minValue", &Ticks::minValue)
        .field("maxValue", &Ticks::maxValue)
        .field("target_Ticks", &Ticks::target_Ticks)
        .field("myRotAxis", &Ticks::myRotAxis)
        .field("soundR", &Ticks::soundR)
        .op("Ticksup", &Ticks::Ticksup)
        .op("Ticksdowen", &Ticks::Ticksdowen);
}

void Ticks::start() {
    // Later steps build on this copy, so it must be taken before the first turn.
    if (target_Ticks) myRotation = target_Ticks->transform().localEulerAngles();
}

void Ticks::update() {
    joints::evaluateChord(
        runtime().input(), KeyAB, KeyFOR, KeyBAK, [this] { Ticksup(); }, [this] { Ticksdowen(); },
        [this](float p) { setPitch(p); });
}

void Ticks::lateUpdate() { joints::facePair(Piston1A, Piston2A); }

void Ticks::Ticksup() { turn(speed); }
void Ticks::Ticksdowen() { turn(-speed); }

// With speed 20 and a frame of 0.05 seconds, Ticksup steps 1 degree and Ticksdowen -1.
void Ticks::turn(float degreesPerSecond) {
    if (!missing_.check(bool(target_Ticks), *this, "Ticks", "target_Ticks")) return;
    joints::rotateStep(*target_Ticks, myRotation, int(myRotAxis), degreesPerSecond * runtime().time().deltaTime(), minValue,
                       maxValue);
}

void Ticks::setPitch(float p) {
    // An unset soundR skips only the pitch; the joint still turns.
    if (missing_.check(bool(soundR), *this, "Ticks", "soundR")) soundR->setHydraulicPitch(p);
}

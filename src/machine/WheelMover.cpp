/*
 * Applies the same signed step to each enabled axis once per update, without using frame time.
 */
#include "machine/WheelMover.h"

#include "platform/core/Transform.h"
#include "platform/scene/ReflectionRegistry.h"

void WheelMover::registerType(tv::ReflectionRegistry& reg) {
    reg.component<WheelMover>("WheelMover")
        .field("turnSpeed", &WheelMover::turnSpeed)
        .field("X", &WheelMover::X)
        .field("Y", &WheelMover::Y)
        .field("Z", &WheelMover::Z)
        .field("direction", &WheelMover::direction);
}

void WheelMover::update() {
    // With turnSpeed 10 and direction -1 the step is -10 degrees; a direction of 0 stops the spin.
    const float step = direction * turnSpeed;
    if (X) transform().rotate({step, 0, 0});
    if (Y) transform().rotate({0, step, 0});
    if (Z) transform().rotate({0, 0, step});
}

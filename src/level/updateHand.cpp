/*
 * Writes an angle into RearArron, either on every update while a flag is set or once through the
 * operation, which also turns the joint itself. With both flags off, update leaves the stored
 * angle alone.
 */
#include "level/updateHand.h"

#include "machine/RearArron.h"
#include "platform/core/Transform.h"
#include "platform/scene/ReflectionRegistry.h"

void updateHand::registerType(tv::ReflectionRegistry& reg) {
    reg.component<updateHand>("updateHand")
        .field("zero", &updateHand::zero)
        .field("right", &updateHand::right)
        .field("obj", &updateHand::obj)
        .field("v", &updateHand::v)
        .op("setmyRotation_Arrow4", &updateHand::setmyRotation_Arrow4);
}

void updateHand::update() {
    if (!obj) return;
    // Both set: `right` is written last and wins.
    if (zero) obj->myRotation_Arrow4 = {170.0f, 0.0f, 0.0f};
    // Keeps the stored z; if zero is set too, that z has just become 0.
    if (right) obj->myRotation_Arrow4 = {170.0f, -76.77301f, obj->myRotation_Arrow4.z};
}

void updateHand::setmyRotation_Arrow4() {
    if (!obj) return;
    obj->myRotation_Arrow4 = v;
    if (obj->Arrow4) obj->Arrow4->transform().setLocalEulerAngles(v);
}

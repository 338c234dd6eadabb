/*
 * Reacts once to a matching object by gliding a car to a target pose under a new parent, and
 * raises an event on arrival. The count is shared by all lifts and drives the progress bar.
 */
#include "tasks/special/CarLift.h"

#include "level/GameManager.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/tween/TweenSystem.h"
#include "tasks/common/SiteActions.h"
#include "tasks/special/SpecialActions.h"

int32_t CarLift::count = 0;

namespace {
constexpr float kBarPerCar = 0.25f;
}

void CarLift::start() {
    // Only the lift with id 1 clears the shared count, so the others do not reset it.
    if (id == 1) count = 0;
    notrepeat = false;
}

void CarLift::onTriggerEnter(tv::Collider& other) {
    tv::SceneObject& entering = other.object();
    if (entering.tag() != Tag || notrepeat) return;
    // Latched before the references are checked, so an entry with one unset still uses up this
    // lift.
    notrepeat = true;
    entering.setTag("Un");

    tv::SceneObject* moved = car.get();
    tv::SceneObject* pose = tomove.get();
    if (!moved || !pose || !parent) return;
    moved->setParent(parent.get());
    tv::TweenSystem& tweens = runtime().tweens();
    // The target's local pose is applied under the new parent, so it matches in the world only if
    // both parents' frames agree.
    tweens.moveLocal(*moved, pose->transform().localPosition(), speed)
        .setEase(tv::Ease::Linear)
        .onComplete(special::whileAlive(*this, [this] { Call.fire(); }));
    tweens.rotateLocal(*moved, pose->transform().localRotation(), 0).setEase(tv::Ease::Linear);

    ++count;
    // Filled as the move begins, not on arrival: one car gives 0.25, four give 1.
    site::fillBar(gm.get(), static_cast<float>(count) * kBarPerCar, 0);
}

void CarLift::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] { count = 0; });  // class-wide; each start resets it too
    reg.component<CarLift>("CarLift")
        .field("Tag", &CarLift::Tag)
        .field("parent", &CarLift::parent)
        .field("tomove", &CarLift::tomove)
        .field("car", &CarLift::car)
        .field("speed", &CarLift::speed)
        .field("id", &CarLift::id)
        .field("gm", &CarLift::gm)
        .field("Call", &CarLift::Call)
        .field("notrepeat", &CarLift::notrepeat);
}

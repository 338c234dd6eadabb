/*
 * Carries a traffic car through two states: ready (id 1, `value` false) and carrying (id 2,
 * `value` true). Trigger entries drive the changes: a car with the right tag goes to `lift`, which
 * stores it in `car`, and a later touch of the ground goes to `setDown`, which releases it and
 * makes the lifter ready again.
 */
#include "tasks/special/TrafficLifter.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/schedule/Scheduler.h"
#include "platform/tween/KeyframeAnimation.h"
#include "platform/tween/TweenSystem.h"
#include "tasks/special/CarPath.h"
#include "tasks/special/SpecialActions.h"

namespace {

constexpr float kColliderOffSeconds = 5.0f;
constexpr size_t kWheels = 4;  // children 0–3 of a traffic car spin on their own

// The car's path and its wheels, paused or going on.
void setDriving(tv::SceneObject& car, bool driving) {
    if (driving)
        special::resumeAnimation(&car);
    else
        special::pauseAnimation(&car);
    // Results are ignored, so a wheel without an animation does not keep the others from
    // switching.
    for (size_t i = 0; i < kWheels; ++i) {
        if (driving)
            special::resumeAnimation(car.child(i));
        else
            special::pauseAnimation(car.child(i));
    }
}

}  // namespace

void TrafficLifter::start() { value = false; }

void TrafficLifter::onTriggerEnter(tv::Collider& other) {
    tv::SceneObject& entering = other.object();
    // `setDown` dereferences `car` unchecked, so the test for it here is its precondition.
    tv::Log::info(entering.tag());
    if (id == 1 && entering.tag() == Tag && !value)
        lift(entering);
    else if (id != 1 && entering.tag() == "Ground" && value && car)
        setDown();
}

void TrafficLifter::lift(tv::SceneObject& lifted) {
    // The state flips before anything moves, so a second car entering during the slide fails the
    // id test.
    id = 2;
    lifted.setTag("Un");
    value = true;
    if (!parent || !position) return;
    lifted.setParent(parent.get());
    tv::TweenSystem& tweens = runtime().tweens();
    tweens.moveLocal(lifted, position->transform().localPosition(), speed).setEase(tv::Ease::Linear);
    // Zero seconds: the car turns at once while its position still slides over `speed`.
    tweens.rotateLocal(lifted, position->transform().localRotation(), 0).setEase(tv::Ease::Linear);
    car.reset(&lifted);
    // A running path would go on writing the car's pose against the carry move.
    setDriving(lifted, false);
    if (!special::moveLocalY(ThisObj.get(), down, speed)) return;
    // With the trigger off, ground touched just after the lift cannot set the car down again at
    // once.
    special::setColliderEnabled<tv::BoxCollider>(&object(), false);
    // Called by name, so the string must match the operation listed in registerType.
    invoke("delayenablecollider", kColliderOffSeconds);
    special::setColliderEnabled<tv::BoxCollider>(&lifted, false);
}

void TrafficLifter::setDown() {
    id = 1;
    tv::SceneObject& setCar = *car;
    // Detached before the path is rebased, so the path starts from the car's pose as a root
    // object; driving resumes only after that.
    setCar.setParent(nullptr);
    // The path goes on from here, not from the road it was lifted off.
    if (auto* path = setCar.getComponent<tv::KeyframeAnimation>()) special::rebasePathHere(*path);
    setDriving(setCar, true);
    value = false;
    special::moveLocalY(ThisObj.get(), up, speed);
    tv::Log::info("agya");
    setCar.setTag("Traffic");
    // `car` is cleared below, so the delayed step keeps its own Ref, and tests it in case the car
    // is gone after the wait.
    tv::Ref<tv::SceneObject> back(&setCar);
    startRoutine().wait(kColliderOffSeconds).then([back] {
        if (back) special::setColliderEnabled<tv::BoxCollider>(back.get(), true);
    });
    car.reset();
}

void TrafficLifter::delayenablecollider() { special::setColliderEnabled<tv::BoxCollider>(&object(), true); }

void TrafficLifter::registerType(tv::ReflectionRegistry& reg) {
    reg.component<TrafficLifter>("TrafficLifter")
        .field("Tag", &TrafficLifter::Tag)
        .field("parent", &TrafficLifter::parent)
        .field("position", &TrafficLifter::position)
        .field("ThisObj", &TrafficLifter::ThisObj)
        .field("speed", &TrafficLifter::speed)
        .field("down", &TrafficLifter::down)
        .field("up", &TrafficLifter::up)
        .field("id", &TrafficLifter::id)
        .field("value", &TrafficLifter::value)
        .field("car", &TrafficLifter::car)
        .op("delayenablecollider", &TrafficLifter::delayenablecollider)
        .delayedCalls({"delayenablecollider"});
}

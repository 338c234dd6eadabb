/*
 * Handles a pickup in one pass at the trigger entry: attach the car, start its slide and turn,
 * count the pickup and move the bar. Only Call waits for the slide to end. angleSet and disable
 * take no part in this; they are registered as operations and act on their own references.
 */
#include "tasks/earthworks/PipeLinePicking.h"

#include "level/GameManager.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/tween/KeyframeAnimation.h"
#include "platform/tween/TweenSystem.h"
#include "tasks/common/SiteActions.h"

int32_t PipeLinePicking::count = 0;

void PipeLinePicking::start() {
    // Only the instance with id 1 clears the shared count; pickups counted before it starts are
    // lost.
    if (id == 1) count = 0;
    notrepeat = false;
}

void PipeLinePicking::onTriggerEnter(tv::Collider& other) {
    if (other.object().tag() != Tag || notrepeat) return;
    // Set before the references are checked, so an entry that finds car, parent or tomove missing
    // still uses up the trigger.
    notrepeat = true;
    if (!car || !parent) return;
    car->setParent(parent.get(), true);
    if (!tomove) return;
    // Both read now, at the entry; the pose must sit directly under `parent` to match.
    const glm::vec3 position = tomove->transform().localPosition();
    // Read after the car has joined parent, so its local space is the one the pose is given in.
    const glm::quat rotation = tomove->transform().localRotation();
    tv::TweenSystem& tweens = runtime().tweens();
    // The slide can outlast this component, so the callback holds a reference and tests it before
    // firing Call.
    tv::Ref<PipeLinePicking> alive(this);
    tweens.moveLocal(*car, position, speed).setEase(tv::Ease::Linear).onComplete([alive] {
        if (alive) alive->Call.fire();
    });
    // Duration 0: the turn lands on the next tween update.
    tweens.rotateLocal(*car, rotation, 0).setEase(tv::Ease::Linear);
    ++count;
    // The second pickup with total 6 sets the bar to 2 / 6, about 0.33, while the car is still
    // sliding.
    site::fillBar(gm.get(), static_cast<float>(count) / total, 0);
}

void PipeLinePicking::angleSet() {
    if (obj) obj->transform().setLocalEulerAngles(v);
}

void PipeLinePicking::disable() {
    if (!disableobj) return;
    if (auto* animation = disableobj->getComponent<tv::KeyframeAnimation>()) animation->setEnabled(false);
}

void PipeLinePicking::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] { count = 0; });  // class-wide; each start resets it too
    reg.component<PipeLinePicking>("PipeLinePicking")
        .field("Tag", &PipeLinePicking::Tag)
        .field("car", &PipeLinePicking::car)
        .field("parent", &PipeLinePicking::parent)
        .field("tomove", &PipeLinePicking::tomove)
        .field("speed", &PipeLinePicking::speed)
        .field("id", &PipeLinePicking::id)
        .field("total", &PipeLinePicking::total)
        .field("gm", &PipeLinePicking::gm)
        .field("Call", &PipeLinePicking::Call)
        .field("obj", &PipeLinePicking::obj)
        .field("v", &PipeLinePicking::v)
        .field("disableobj", &PipeLinePicking::disableobj)
        .field("notrepeat", &PipeLinePicking::notrepeat)
        .op("angleSet", &PipeLinePicking::angleSet)
        .op("disable", &PipeLinePicking::disable);
}

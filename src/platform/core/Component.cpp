/*
 * Passes a component's calls on to the runtime, scheduler and scene that it reaches through its
 * object. Most helpers check for a runtime first and quietly do nothing without one. transform()
 * needs an attached object, and runtime() an object that has a runtime.
 */
#include "platform/core/Component.h"

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/schedule/Scheduler.h"

namespace tv {

Transform& Component::transform() const { return object_->transform(); }

Runtime& Component::runtime() const { return *object_->runtime(); }

bool Component::hasRuntime() const { return object_ && object_->runtime(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyPending_ && object_ && object_->activeInHierarchy();
}

std::string Component::typeName() const { return typeInfo_ ? typeInfo_->name : std::string(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Set before the runtime is told, so the flag already has its new value during that call.
    // Without a runtime only the flag changes.
    enabled_ = enabled;
    if (hasRuntime()) runtime().componentEnabledChanged(*this);
}

void Component::invoke(std::string_view op, float delay) {
    // The interval of -1 stands for a single call; invokeRepeating passes its own interval here.
    if (hasRuntime()) runtime().scheduler().invokeOp(*this, op, delay, -1);
}

void Component::invoke(std::string_view name, float delay, std::function<void()> fn) {
    if (hasRuntime()) runtime().scheduler().invokeFn(*this, name, delay, std::move(fn));
}

void Component::invokeRepeating(std::string_view op, float delay, float interval) {
    if (hasRuntime()) runtime().scheduler().invokeOp(*this, op, delay, interval);
}

void Component::cancelInvoke(std::string_view name) {
    if (hasRuntime()) runtime().scheduler().cancel(*this, name);
}

void Component::cancelInvoke() {
    if (hasRuntime()) runtime().scheduler().cancelAll(*this);
}

bool Component::isInvoking(std::string_view name) const {
    return hasRuntime() && runtime().scheduler().isInvoking(*this, name);
}

// Has to return a Routine, so unlike its neighbours it cannot skip the work: call it only when
// hasRuntime() is true.
Routine& Component::startRoutine() { return runtime().scheduler().startRoutine(*this); }

void Component::stopAllRoutines() {
    if (hasRuntime()) runtime().scheduler().stopRoutines(*this);
}

void Component::destroy() {
    if (destroyPending_ || !object_ || !object_->scene()) return;
    // Set before the scene is called, so destroyed() is already true and a nested destroy()
    // returns at once.
    destroyPending_ = true;
    object_->scene()->destroyComponent(*this);
}

}  // namespace tv

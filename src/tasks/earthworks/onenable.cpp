/*
 * Turns the enable and start callbacks into events. Enabling again repeats managerevent but not
 * DelayCall, because the timed routine is begun from start.
 */
#include "tasks/earthworks/onenable.h"

#include "platform/schedule/Scheduler.h"
#include "platform/scene/ReflectionRegistry.h"

void onenable::onEnable() { managerevent.fire(); }

void onenable::start() {
    startRoutine().wait(time).then([this] { DelayCall.fire(); });
}

void onenable::registerType(tv::ReflectionRegistry& reg) {
    reg.component<onenable>("onenable")
        .field("managerevent", &onenable::managerevent)
        .field("DelayCall", &onenable::DelayCall)
        .field("time", &onenable::time);
}

/*
 * Lets the first marked object of a run survive scene loads and destroys later ones, using a
 * static flag shared by all markers.
 */
#include "shell/KeepAliveMarker.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"

bool KeepAliveMarker::created = false;

void KeepAliveMarker::registerType(tv::ReflectionRegistry& reg) {
    // The flag is static, so without this reset a second run in one process would destroy its
    // first marked object.
    reg.perRun([] { created = false; });  // nothing survives yet
    reg.component<KeepAliveMarker>("KeepAliveMarker");
}

void KeepAliveMarker::awake() {
    tv::Log::info("Dont destroy : " + object().name());
    if (created) {
        runtime().scene().destroy(object());
        return;
    }
    runtime().keepAcrossLoads(object());
    created = true;
}

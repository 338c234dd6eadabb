/*
 * Puts the tool under its mount on awake, then switches off the objects it replaces, skipping
 * empty entries; without a mount it logs a warning and does neither.
 */
#include "tasks/special/ToolMount.h"

#include "platform/core/Log.h"
#include "platform/scene/ReflectionRegistry.h"

void ToolMount::awake() {
    if (!mount) {
        tv::Log::warning(object().path() + " ToolMount: no mount; the tool stays where it is");
        return;
    }
    object().setParent(mount.get(), false);
    for (auto& off : replaces)
        if (off) off->setActive(false);
}

void ToolMount::registerType(tv::ReflectionRegistry& reg) {
    reg.component<ToolMount>("ToolMount").field("mount", &ToolMount::mount).field("replaces", &ToolMount::replaces);
}

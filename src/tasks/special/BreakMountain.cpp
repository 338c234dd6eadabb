/*
 * Passes the component's callbacks on to a drill helper that is built around this object and
 * shares its logic through a template. What is special to this class is the break count and the
 * parts table, which registration also hands to the parts check.
 */
#include "tasks/special/BreakMountain.h"

#include "level/GameManager.h"
#include "platform/scene/ReflectionRegistry.h"
#include "tasks/special/DrillFields.h"

int32_t BreakMountain::count = 0;

void BreakMountain::start() { drill_.start(); }

void BreakMountain::update() { drill_.update(); }

void BreakMountain::onTriggerStay(tv::Collider& other) { drill_.stay(other); }

void BreakMountain::onTriggerExit(tv::Collider& other) { drill_.exit(other); }

void BreakMountain::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] { count = 0; });  // class-wide; each start resets it too
    auto b = reg.component<BreakMountain>("BreakMountain");
    special::registerDrillFields(b);
    special::checkDrillParts(reg, "BreakMountain", parts());
}

// Built on the first call and shared by all instances.
const special::DrillParts<BreakMountain>& BreakMountain::parts() {
    static const special::DrillParts<BreakMountain> kNone{};  // drills and fills the bar, nothing more
    return kNone;
}

/*
 * Reacts to each trigger entry on its own: no state is kept between entries, so a matching object
 * that comes back fires the event and freezes the machine again.
 */
#include "tasks/earthworks/trrigerenter.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ReflectionRegistry.h"
#include "tasks/common/SiteActions.h"

void trrigerenter::onTriggerEnter(tv::Collider& other) {
    tv::Log::info(other.object().name());
    if (other.object().tag() != Tag) return;
    Middle.fire();
    // Comes after the event, so the freeze has the last word over handlers that run inside fire().
    site::setMachineFrozen(vehcile.get(), true);
}

void trrigerenter::registerType(tv::ReflectionRegistry& reg) {
    reg.component<trrigerenter>("trrigerenter")
        .field("Middle", &trrigerenter::Middle)
        .field("Tag", &trrigerenter::Tag)
        .field("vehcile", &trrigerenter::vehcile);
}

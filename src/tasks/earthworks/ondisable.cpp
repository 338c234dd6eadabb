/*
 * Passes the component's disable callback on as managerevent, a field registered for scene data.
 */
#include "tasks/earthworks/ondisable.h"

#include "platform/scene/ReflectionRegistry.h"

void ondisable::onDisable() { managerevent.fire(); }

void ondisable::registerType(tv::ReflectionRegistry& reg) {
    reg.component<ondisable>("ondisable").field("managerevent", &ondisable::managerevent);
}

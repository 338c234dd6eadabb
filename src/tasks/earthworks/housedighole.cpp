#include "tasks/earthworks/housedighole.h"

#include "machine/RearArron.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ReflectionRegistry.h"
#include "tasks/earthworks/SiteFields.h"
#include "tasks/earthworks/placehousedirt.h"

int32_t housedighole::count = 0;

void housedighole::start() {
    count = 0;
    Lock = false;
}

void housedighole::onTriggerEnter(tv::Collider& other) { dig_.enter(other.object()); }

void housedighole::onoff(tv::SceneObject* obj, bool value, float time) { earthworks::onoff(*this, obj, value, time); }

void housedighole::onoffmesh(tv::SceneObject* obj, bool value, float time) {
    earthworks::onoffmesh(*this, obj, value, time);
}

void housedighole::registerType(tv::ReflectionRegistry& reg) {
    auto b = reg.component<housedighole>("housedighole");
    earthworks::registerDigFields(b);
    b.op("setcount", &housedighole::setcount);
    b.op("Set_Lock", &housedighole::Set_Lock);
}

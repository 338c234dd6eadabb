#include "tasks/earthworks/Placedirt.h"

#include "level/GameManager.h"
#include "machine/RearArron.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ReflectionRegistry.h"
#include "tasks/earthworks/SiteFields.h"
#include "tasks/earthworks/dighole.h"

int32_t Placedirt::count = 0;

void Placedirt::start() {
    count = 0;
    Lock = false;
    gm.reset(earthworks::findGameManager(*this));
}

void Placedirt::onTriggerEnter(tv::Collider& other) { dump_.enter(other.object()); }

void Placedirt::onoff(tv::SceneObject* obj, bool value, float time) { earthworks::onoff(*this, obj, value, time); }

void Placedirt::registerType(tv::ReflectionRegistry& reg) {
    auto b = reg.component<Placedirt>("Placedirt");
    earthworks::registerDumpFields(b);
    b.op("setcount", &Placedirt::setcount);
}

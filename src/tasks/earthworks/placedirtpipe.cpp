#include "tasks/earthworks/placedirtpipe.h"

#include "level/GameManager.h"
#include "machine/RearArron.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ReflectionRegistry.h"
#include "tasks/earthworks/SiteFields.h"
#include "tasks/earthworks/digholepipe.h"

int32_t placedirtpipe::count = 0;

void placedirtpipe::start() {
    count = 0;
    Lock = false;
    gm.reset(earthworks::findGameManager(*this));
}

void placedirtpipe::onTriggerEnter(tv::Collider& other) { dump_.enter(other.object()); }

void placedirtpipe::onoff(tv::SceneObject* obj, bool value, float time) { earthworks::onoff(*this, obj, value, time); }

void placedirtpipe::latelevelcomplete() { earthworks::completeLevel(gm.get()); }

bool placedirtpipe::Extraplace() { return earthworks::slideToPoses(extraplace, extrapicks, extraplace.size(), 3, 0.5f, *this); }

bool placedirtpipe::LayPipes() { return earthworks::slideToPoses(picks, placings, placings.size(), 2, 1, *this); }

void placedirtpipe::registerType(tv::ReflectionRegistry& reg) {
    auto b = reg.component<placedirtpipe>("placedirtpipe");
    earthworks::registerDumpFields(b);
    b.op("setcount", &placedirtpipe::setcount);
    b.op("latelevelcomplete", &placedirtpipe::latelevelcomplete);
    b.op("Extraplace", &placedirtpipe::Extraplace);
}

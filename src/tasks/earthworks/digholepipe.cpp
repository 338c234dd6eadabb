/*
 * Binds a dig site to the step runner `dig_`, which does the timed work. A trigger entry goes
 * straight to the runner, and the site's joints, bucket, load and partner are described by the
 * member pointers in parts(). The same table feeds field registration and the plan check, so a
 * part is added or renamed there.
 */
#include "tasks/earthworks/digholepipe.h"

#include "machine/RearArron.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ReflectionRegistry.h"
#include "tasks/earthworks/SiteFields.h"
#include "tasks/earthworks/placedirtpipe.h"

int32_t digholepipe::count = 0;

void digholepipe::start() {
    count = 0;
    // Open at the start, while the partner placedirtpipe starts locked, so a dig has to come
    // before the first dump.
    Lock = false;
}

void digholepipe::onTriggerEnter(tv::Collider& other) { dig_.enter(other.object()); }

void digholepipe::onoff(tv::SceneObject* obj, bool value, float time) { site::onoff(*this, obj, value, time); }

void digholepipe::onoffmesh(tv::SceneObject* obj, bool value, float time) {
    site::onoffmesh(*this, obj, value, time);
}

void digholepipe::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] { count = 0; });  // class-wide; each start resets it too
    auto b = reg.component<digholepipe>("digholepipe");
    earthworks::registerDigFields(b, parts());
    b.op("setcount", &digholepipe::setcount);
    earthworks::checkSitePlan(reg, "digholepipe", earthworks::kDigholepipePlan, parts());
}

const earthworks::SiteParts<digholepipe, placedirtpipe>& digholepipe::parts() {
    static const earthworks::SiteParts<digholepipe, placedirtpipe> kParts{
        .arm = &digholepipe::arm,
        .elbow = &digholepipe::elbow,
        .hand = &digholepipe::Hand,
        .load = &digholepipe::pickmesh,
        .bracket = &digholepipe::Mounting_Hardware_Arrow4,
        .rearArm = &digholepipe::RA,
        .partner = &digholepipe::PD,
    };
    return kParts;
}

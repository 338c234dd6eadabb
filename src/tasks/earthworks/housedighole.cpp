/*
 * Connects a dig site to its step runner and to the reflection registry. The trigger passes the
 * entering object to `dig_`, and parts() tells the shared code which members are the joints, the
 * bucket, the load and the partner placehousedirt. Registration and the plan check read that same
 * table.
 */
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

void housedighole::onoff(tv::SceneObject* obj, bool value, float time) { site::onoff(*this, obj, value, time); }

void housedighole::onoffmesh(tv::SceneObject* obj, bool value, float time) {
    site::onoffmesh(*this, obj, value, time);
}

void housedighole::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] { count = 0; });  // class-wide; each start resets it too
    auto b = reg.component<housedighole>("housedighole");
    earthworks::registerDigFields(b, parts());
    b.op("setcount", &housedighole::setcount);
    // The lock can also be set by name here, an op that digholepipe does not register.
    b.op("Set_Lock", &housedighole::Set_Lock);
    earthworks::checkSitePlan(reg, "housedighole", earthworks::kHousedigholePlan, parts());
}

const earthworks::SiteParts<housedighole, placehousedirt>& housedighole::parts() {
    // Pointers to members rather than to objects, so one table, built on first use, serves every
    // instance.
    static const earthworks::SiteParts<housedighole, placehousedirt> kParts{
        .arm = &housedighole::arm,
        .elbow = &housedighole::elbow,
        .hand = &housedighole::Hand,
        .load = &housedighole::pickmesh,
        .bracket = &housedighole::Mounting_Hardware_Arrow4,
        .rearArm = &housedighole::RA,
        .partner = &housedighole::PD,
    };
    return kParts;
}

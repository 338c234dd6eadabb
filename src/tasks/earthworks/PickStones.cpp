/*
 * Starts a dig from a trigger entry: onTriggerEnter only passes the entering object to dig_, which
 * was built with this component and its plan. registerType uses the table from parts() twice, to
 * register the dig fields and to check the plan against it.
 */
#include "tasks/earthworks/PickStones.h"

#include "machine/RearArron.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ReflectionRegistry.h"
#include "tasks/earthworks/SiteFields.h"
#include "tasks/earthworks/placestones.h"

int32_t PickStones::count = 0;

// The count is shared, so the start of any one instance sets it to 0 for all of them.
void PickStones::start() {
    count = 0;
    Lock = false;
}

void PickStones::onTriggerEnter(tv::Collider& other) { dig_.enter(other.object()); }

void PickStones::onoff(tv::SceneObject* obj, bool value, float time) { site::onoff(*this, obj, value, time); }

void PickStones::onoffmesh(tv::SceneObject* obj, bool value, float time) {
    site::onoffmesh(*this, obj, value, time);
}

void PickStones::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] { count = 0; });  // class-wide; each start resets it too
    auto b = reg.component<PickStones>("PickStones");
    earthworks::registerDigFields(b, parts());
    b.op("setcount", &PickStones::setcount);
    earthworks::checkSitePlan(reg, "PickStones", earthworks::kPickStonesPlan, parts());
}

// The table holds pointers to members, not objects, so one static copy serves every instance.
const earthworks::SiteParts<PickStones, placestones>& PickStones::parts() {
    static const earthworks::SiteParts<PickStones, placestones> kParts{
        .arm = &PickStones::arm,
        .elbow = &PickStones::elbow,
        .hand = &PickStones::Hand,
        .load = &PickStones::pickmesh,
        .rearArm = &PickStones::RA,
        .partner = &PickStones::PD,
    };
    return kParts;
}

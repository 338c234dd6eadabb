/*
 * Ties the dighole component to the shared dig runner. Trigger entries go to dig_, which reaches
 * this class's joints, load and partner through parts(); registration reads the same table to
 * expose fields and check the plan, so the two cannot disagree.
 */
#include "tasks/earthworks/dighole.h"

#include "machine/RearArron.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ReflectionRegistry.h"
#include "tasks/earthworks/SiteFields.h"
#include "tasks/earthworks/Placedirt.h"

int32_t dighole::count = 0;

// The count is static, so one site starting clears it for all digholes.
void dighole::start() {
    count = 0;
    Lock = false;
}

void dighole::onTriggerEnter(tv::Collider& other) { dig_.enter(other.object()); }

void dighole::onoff(tv::SceneObject* obj, bool value, float time) { site::onoff(*this, obj, value, time); }

void dighole::onoffmesh(tv::SceneObject* obj, bool value, float time) {
    site::onoffmesh(*this, obj, value, time);
}

void dighole::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] { count = 0; });  // class-wide; each start resets it too
    auto b = reg.component<dighole>("dighole");
    earthworks::registerDigFields(b, parts());
    b.op("setcount", &dighole::setcount);
    earthworks::checkSitePlan(reg, "dighole", earthworks::kDigholePlan, parts());
}

const earthworks::SiteParts<dighole, Placedirt>& dighole::parts() {
    // Parts left out stay null, so adding an act such as ShowDirt to the plan would be reported at
    // registration.
    static const earthworks::SiteParts<dighole, Placedirt> kParts{
        .arm = &dighole::arm,
        .elbow = &dighole::elbow,
        .hand = &dighole::Hand,
        .load = &dighole::pickmesh,
        .bracket = &dighole::Mounting_Hardware_Arrow4,
        .rearArm = &dighole::RA,
        .partner = &dighole::PD,
    };
    return kParts;
}

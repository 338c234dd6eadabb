/*
 * Starts a dump from a trigger entry: onTriggerEnter only passes the entering object to dump_,
 * which was built with this component and its plan. start prepares what the dump relies on, a
 * closed lock and the level's GameManager. registerType registers the fields and checks the plan
 * from the same table, parts().
 */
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
    Lock = true;  // nothing to dump until the partner dig has loaded the bucket and opens it
    gm.reset(site::findGameManager(*this));
}

void Placedirt::onTriggerEnter(tv::Collider& other) { dump_.enter(other.object()); }

void Placedirt::onoff(tv::SceneObject* obj, bool value, float time) { site::onoff(*this, obj, value, time); }

void Placedirt::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] { count = 0; });  // class-wide; each start resets it too
    auto b = reg.component<Placedirt>("Placedirt");
    earthworks::registerDumpFields(b, parts());
    b.op("setcount", &Placedirt::setcount);
    earthworks::checkSitePlan(reg, "Placedirt", earthworks::kPlacedirtPlan, parts());
}

// Pointers to members let one static table serve every instance. They also let gm be listed here
// although start fills it in later, as the table names the member and not its value.
const earthworks::SiteParts<Placedirt, dighole>& Placedirt::parts() {
    static const earthworks::SiteParts<Placedirt, dighole> kParts{
        .arm = &Placedirt::arm,
        .elbow = &Placedirt::elbow,
        .hand = &Placedirt::Hand,
        .load = &Placedirt::mesh,
        .bracket = &Placedirt::Mounting_Hardware_Arrow4,
        .dirt = &Placedirt::dirt,
        .particle = &Placedirt::particle,
        .loaderParticle = &Placedirt::loaderparticle,
        .rearArm = &Placedirt::RA,
        .partner = &Placedirt::DH,
        .gameManager = &Placedirt::gm,
    };
    return kParts;
}

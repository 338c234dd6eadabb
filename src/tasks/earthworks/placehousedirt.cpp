/*
 * Ties a dump site to its step runner `dump_`, with housedighole as the partner that loads the
 * bucket. An entering object goes to the runner, which is given the site's objects and its
 * completion event and call through parts(). The GameManager found in start() is what
 * latelevelcomplete later uses to end the level, so start() has to come first.
 */
#include "tasks/earthworks/placehousedirt.h"

#include "level/GameManager.h"
#include "machine/RearArron.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ReflectionRegistry.h"
#include "tasks/earthworks/SiteFields.h"
#include "tasks/earthworks/housedighole.h"

int32_t placehousedirt::count = 0;

void placehousedirt::start() {
    count = 0;
    Lock = true;  // nothing to dump until the partner dig has loaded the bucket and opens it
    gm.reset(site::findGameManager(*this));
}

void placehousedirt::onTriggerEnter(tv::Collider& other) { dump_.enter(other.object()); }

void placehousedirt::onoff(tv::SceneObject* obj, bool value, float time) { site::onoff(*this, obj, value, time); }

void placehousedirt::latelevelcomplete() { site::completeLevel(gm.get()); }

void placehousedirt::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] { count = 0; });  // class-wide; each start resets it too
    auto b = reg.component<placehousedirt>("placehousedirt");
    earthworks::registerDumpFields(b, parts());
    b.op("setcount", &placehousedirt::setcount);
    b.op("latelevelcomplete", &placehousedirt::latelevelcomplete).delayedCalls({"latelevelcomplete"});
    earthworks::checkSitePlan(reg, "placehousedirt", earthworks::kPlacehousedirtPlan, parts());
}

const earthworks::SiteParts<placehousedirt, housedighole>& placehousedirt::parts() {
    // The rear arm's member is called `Excavator` here, where placedirtpipe and placestones use
    // `RA`, so the table carries the field name beside the pointer; rename both together. No
    // bracket is given, although the partner housedighole has one.
    static const earthworks::SiteParts<placehousedirt, housedighole> kParts{
        .arm = &placehousedirt::arm,
        .elbow = &placehousedirt::elbow,
        .hand = &placehousedirt::Hand,
        .load = &placehousedirt::mesh,
        .dirt = &placehousedirt::dirt,
        .particle = &placehousedirt::particle,
        .loaderParticle = &placehousedirt::loaderparticle,
        .rearArm = &placehousedirt::Excavator,
        .rearArmField = "Excavator",
        .partner = &placehousedirt::DH,
        .gameManager = &placehousedirt::gm,
        .processComplete = &placehousedirt::processcomplete,
        .lateComplete = &placehousedirt::latelevelcomplete,
    };
    return kParts;
}

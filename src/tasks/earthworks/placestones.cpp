/*
 * Ties a dump site to its step runner `dump_`, with PickStones as the partner that loads the
 * bucket. The trigger only forwards the entering object; the tag, lock and timing rules belong to
 * the runner and the plan. parts() is the one description of the site's members, used for
 * registration and for checking the plan.
 */
#include "tasks/earthworks/placestones.h"

#include "level/GameManager.h"
#include "machine/RearArron.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ReflectionRegistry.h"
#include "tasks/earthworks/SiteFields.h"
#include "tasks/earthworks/PickStones.h"

int32_t placestones::count = 0;

void placestones::start() {
    count = 0;
    Lock = true;  // nothing to dump until the partner dig has loaded the bucket and opens it
    gm.reset(site::findGameManager(*this));
}

void placestones::onTriggerEnter(tv::Collider& other) { dump_.enter(other.object()); }

void placestones::onoff(tv::SceneObject* obj, bool value, float time) { site::onoff(*this, obj, value, time); }

void placestones::latelevelcomplete() { site::completeLevel(gm.get()); }

void placestones::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] { count = 0; });  // class-wide; each start resets it too
    auto b = reg.component<placestones>("placestones");
    // parts() keeps its table in a local static, built on the first call, so it is ready whenever
    // registration happens to run.
    earthworks::registerDumpFields(b, parts());
    b.op("setcount", &placestones::setcount);
    b.op("latelevelcomplete", &placestones::latelevelcomplete).delayedCalls({"latelevelcomplete"});
    earthworks::checkSitePlan(reg, "placestones", earthworks::kPlacestonesPlan, parts());
}

const earthworks::SiteParts<placestones, PickStones>& placestones::parts() {
    // Unlike placedirtpipe, this site gives no bracket, `extraplace` or `layPipes` entry.
    static const earthworks::SiteParts<placestones, PickStones> kParts{
        .arm = &placestones::arm,
        .elbow = &placestones::elbow,
        .hand = &placestones::Hand,
        .load = &placestones::mesh,
        .dirt = &placestones::dirt,
        .particle = &placestones::particle,
        .loaderParticle = &placestones::loaderparticle,
        .rearArm = &placestones::RA,
        .partner = &placestones::DH,
        .gameManager = &placestones::gm,
        .processComplete = &placestones::processcomplete,
        .lateComplete = &placestones::latelevelcomplete,
    };
    return kParts;
}

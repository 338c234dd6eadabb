/*
 * Ties a dump site to its step runner `dump_` and adds the two moves that finish a pipe trench.
 * Trigger entries go to the runner; parts() hands it the site's objects together with the closing
 * actions Extraplace, LayPipes and latelevelcomplete. Those actions report or act through state
 * set up in start(), which also looks up the GameManager.
 */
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
    Lock = true;  // nothing to dump until the partner dig has loaded the bucket and opens it
    gm.reset(site::findGameManager(*this));
}

void placedirtpipe::onTriggerEnter(tv::Collider& other) { dump_.enter(other.object()); }

void placedirtpipe::onoff(tv::SceneObject* obj, bool value, float time) { site::onoff(*this, obj, value, time); }

void placedirtpipe::latelevelcomplete() { site::completeLevel(gm.get()); }

// The objects come first and their target poses second, so here `extraplace` holds what moves and
// `extrapicks` where it goes. The number of moves is the number of objects.
bool placedirtpipe::Extraplace() { return site::slideToPoses(extraplace, extrapicks, extraplace.size(), 3, 0.5f, *this); }

// The roles read the other way round from Extraplace: `picks` move to `placings`. The number of
// moves comes from the poses, and the starts are 1 s apart while a slide takes 2 s, so
// neighbouring pipes overlap.
bool placedirtpipe::LayPipes() { return site::slideToPoses(picks, placings, placings.size(), 2, 1, *this); }

void placedirtpipe::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] { count = 0; });  // class-wide; each start resets it too
    auto b = reg.component<placedirtpipe>("placedirtpipe");
    earthworks::registerDumpFields(b, parts());
    b.field("placings", &placedirtpipe::placings)
        .field("picks", &placedirtpipe::picks)
        .field("extraplace", &placedirtpipe::extraplace)
        .field("extrapicks", &placedirtpipe::extrapicks);
    b.op("setcount", &placedirtpipe::setcount);
    // Also declared as a delayed call, because the level completes some seconds after the last
    // dump.
    b.op("latelevelcomplete", &placedirtpipe::latelevelcomplete).delayedCalls({"latelevelcomplete"});
    b.op("Extraplace", &placedirtpipe::Extraplace);
    earthworks::checkSitePlan(reg, "placedirtpipe", earthworks::kPlacedirtpipePlan, parts());
}

const earthworks::SiteParts<placedirtpipe, digholepipe>& placedirtpipe::parts() {
    static const earthworks::SiteParts<placedirtpipe, digholepipe> kParts{
        .arm = &placedirtpipe::arm,
        .elbow = &placedirtpipe::elbow,
        .hand = &placedirtpipe::Hand,
        .load = &placedirtpipe::mesh,
        .bracket = &placedirtpipe::Mounting_Hardware_Arrow4,
        .dirt = &placedirtpipe::dirt,
        .particle = &placedirtpipe::particle,
        .loaderParticle = &placedirtpipe::loaderparticle,
        .rearArm = &placedirtpipe::RA,
        .partner = &placedirtpipe::DH,
        .gameManager = &placedirtpipe::gm,
        .processComplete = &placedirtpipe::processcomplete,
        .lateComplete = &placedirtpipe::latelevelcomplete,
        .extraplace = &placedirtpipe::Extraplace,
        .layPipes = &placedirtpipe::LayPipes,
    };
    return kParts;
}

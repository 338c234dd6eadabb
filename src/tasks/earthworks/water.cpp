/*
 * Looks up the level's manager once at start and asks it to end the level when a matching collider
 * enters.
 */
#include "tasks/earthworks/water.h"

#include "level/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ReflectionRegistry.h"
#include "tasks/common/SiteActions.h"

void water::start() { gm.reset(site::findGameManager(*this)); }

void water::onTriggerEnter(tv::Collider& other) {
    // Without a manager, entering does nothing.
    if (other.object().tag() != "Player" || !gm) return;
    gm->GameOver();
}

void water::registerType(tv::ReflectionRegistry& reg) { reg.component<water>("water"); }

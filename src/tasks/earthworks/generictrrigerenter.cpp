/*
 * Turns tagged trigger entries into events, a level bar and a sound. An entry passes the tag test,
 * raises the shared count, may move the bar, may close a round, and then fires its own event.
 */
#include "tasks/earthworks/generictrrigerenter.h"

#include "level/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ReflectionRegistry.h"
#include "tasks/common/SiteActions.h"

int32_t generictrrigerenter::count = 0;

namespace {
constexpr int kBarLevel = 7;  // the one level whose bar this trigger moves
}

void generictrrigerenter::start() {
    count = 0;
    gm.reset(site::findGameManager(*this));
}

void generictrrigerenter::onTriggerEnter(tv::Collider& other) {
    if (other.object().tag() != Tag) return;
    ++count;
    // The casts keep the share fractional: 7 entries of 35 give 0.2. When fillBar returns false
    // the entry stays counted, but no event or sound follows.
    if (site::currentLevel() == kBarLevel &&
        !site::fillBar(gm.get(), static_cast<float>(count) / static_cast<float>(total), 0))
        return;
    if (count >= total) {
        // Cleared before the event, so a listener already sees the new round at 0.
        count = 0;
        completeprocess.fire();
    }
    Trrigerenter.fire();
    if (!gm || !gm->wallbreak) return;
    if (!gm->wallbreak->isPlaying()) gm->wallbreak->play();
}

void generictrrigerenter::registerType(tv::ReflectionRegistry& reg) {
    reg.perRun([] { count = 0; });  // class-wide; each start resets it too
    reg.component<generictrrigerenter>("generictrrigerenter")
        .field("Tag", &generictrrigerenter::Tag)
        .field("Trrigerenter", &generictrrigerenter::Trrigerenter)
        .field("completeprocess", &generictrrigerenter::completeprocess)
        .field("total", &generictrrigerenter::total);
}

/*
 * Starts a background load of the configured scene as soon as the component starts, and holds the
 * load's handle as a member.
 */
#include "level/LoadingSceneStandIn.h"

#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneManager.h"

void LoadingSceneStandIn::registerType(tv::ReflectionRegistry& reg) {
    reg.component<LoadingSceneStandIn>("LoadingSceneStandIn").field("level", &LoadingSceneStandIn::level);
}

void LoadingSceneStandIn::start() { async_ = runtime().scenes().loadSceneAsync(level); }

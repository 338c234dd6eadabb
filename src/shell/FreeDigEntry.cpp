#include "shell/FreeDigEntry.h"

#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneManager.h"

void FreeDigEntry::btn_FreeDig() {
    // A menu may have paused the clock; the site starts at normal speed.
    runtime().time().setTimeScale(1);
    runtime().scenes().loadScene(scene);
}

void FreeDigEntry::registerType(tv::ReflectionRegistry& reg) {
    reg.component<FreeDigEntry>("FreeDigEntry").field("scene", &FreeDigEntry::scene).op("btn_FreeDig", &FreeDigEntry::btn_FreeDig);
}

/*
 * Hands the chosen level to the render system as it is, without storing it or checking its range
 * here.
 */
#include "shell/QualitySetting.h"

#include "platform/core/Runtime.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/ReflectionRegistry.h"

void QualitySetting::registerType(tv::ReflectionRegistry& reg) {
    reg.component<QualitySetting>("QualitySetting").op("changeQuality", &QualitySetting::changeQuality);
}

void QualitySetting::changeQuality(int i) {
    if (tv::RenderSystem* render = runtime().get<tv::RenderSystem>()) render->setQuality(i);
}

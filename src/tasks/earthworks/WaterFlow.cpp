/*
 * Scrolls a texture by computing its offset afresh from the total clock time, so nothing
 * accumulates between frames.
 */
#include "tasks/earthworks/WaterFlow.h"

#include "platform/core/Runtime.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ReflectionRegistry.h"

void WaterFlow::update() {
    auto* renderer = object().getComponent<tv::MeshRenderer>();
    if (!renderer) return;
    const auto t = static_cast<float>(runtime().time().time());
    // At the default speeds, 5 s give an offset of (0.5, -0.5).
    renderer->material.mainTextureOffset = {t * m_SpeedU, t * m_SpeedV};
}

void WaterFlow::registerType(tv::ReflectionRegistry& reg) {
    reg.component<WaterFlow>("WaterFlow")
        .field("m_SpeedU", &WaterFlow::m_SpeedU)
        .field("m_SpeedV", &WaterFlow::m_SpeedV);
}

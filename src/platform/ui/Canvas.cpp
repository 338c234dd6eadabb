/*
 * Enters a canvas in the UI system's list while it is enabled, and works out the scale between its
 * reference resolution and the screen.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiSystem.h"

namespace tv {

void Canvas::registerType(ReflectionRegistry& reg) {
    reg.component<Canvas>("Canvas")
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortOrder", &Canvas::sortOrder)
        .validate([](Canvas& c) -> Result<void> {
            if (c.referenceResolution.x <= 0 || c.referenceResolution.y <= 0)
                return fail("referenceResolution: must be positive");
            return {};
        });
}

void Canvas::onEnable() {
    if (auto* ui = runtime().get<UiSystem>()) ui->addCanvas(*this);
}

void Canvas::onDisable() {
    if (auto* ui = runtime().get<UiSystem>()) ui->removeCanvas(*this);
}

float Canvas::matchScale(glm::vec2 screen, glm::vec2 reference, float match) {
    // A side of zero or less has no usable logarithm, so the scale stays neutral.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    float m = std::clamp(match, 0.0f, 1.0f);
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    // Blending logarithms gives a geometric mean: a 3840×1080 screen against 1920×1080 has logs 1
    // and 0, so match 0.5 yields 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * m);
}

}  // namespace tv

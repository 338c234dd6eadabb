/*
 * Registers the light's colour, intensity and shadow switch by name, with a check on intensity.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderSystem.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

void Light::registerType(ReflectionRegistry& reg) {
    reg.component<Light>("Light")
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .validate([](Light& l) -> Result<void> {
            // Zero passes; the negated comparison makes NaN fail along with negative values.
            if (!(l.intensity >= 0)) return fail("intensity: must not be negative");
            return {};
        });
}

}  // namespace tv

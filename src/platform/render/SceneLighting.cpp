/*
 * Copies the component's editable lighting values into a plain Environment, and registers the same
 * values by name with a check on their ranges. The copy does no checking of its own, so values set
 * straight on the component reach the Environment as they are.
 */
#include "platform/render/SceneLighting.h"

#include "platform/render/RenderSystem.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

// Starts from a default Environment and overwrites it member by member, so a new setting must be
// copied here as well as registered below. The vec3 conversions drop the alpha.
Environment SceneLighting::environment() const {
    Environment e;
    e.ambientSky = glm::vec3(ambientSkyColor);
    e.ambientGround = glm::vec3(ambientGroundColor);
    e.ambientIntensity = ambientIntensity;
    e.skyTop = glm::vec3(skyTopColor);
    e.skyHorizon = glm::vec3(skyHorizonColor);
    e.skyGround = glm::vec3(skyGroundColor);
    e.cloudCover = cloudCover;
    e.fog = fog;
    e.fogColor = glm::vec3(fogColor);
    e.fogStart = fogStart;
    e.fogEnd = fogEnd;
    e.shadowDistance = shadowDistance;
    return e;
}

void SceneLighting::registerType(ReflectionRegistry& reg) {
    reg.component<SceneLighting>("SceneLighting")
        .field("ambientSkyColor", &SceneLighting::ambientSkyColor)
        .field("ambientGroundColor", &SceneLighting::ambientGroundColor)
        .field("ambientIntensity", &SceneLighting::ambientIntensity)
        .field("skyTopColor", &SceneLighting::skyTopColor)
        .field("skyHorizonColor", &SceneLighting::skyHorizonColor)
        .field("skyGroundColor", &SceneLighting::skyGroundColor)
        .field("cloudCover", &SceneLighting::cloudCover)
        .field("fog", &SceneLighting::fog)
        .field("fogColor", &SceneLighting::fogColor)
        .field("fogStart", &SceneLighting::fogStart)
        .field("fogEnd", &SceneLighting::fogEnd)
        .field("shadowDistance", &SceneLighting::shadowDistance)
        .validate([](SceneLighting& s) -> Result<void> {
            // The tests are negated so that NaN fails too. With fog on, 50 to 50 is refused; with
            // fog off, the range goes unchecked.
            if (s.fog && !(s.fogEnd > s.fogStart)) return fail("fogEnd: must be beyond fogStart");
            if (!(s.shadowDistance > 0)) return fail("shadowDistance: must be above 0");
            // Both ends are allowed.
            if (!(s.cloudCover >= 0 && s.cloudCover <= 1)) return fail("cloudCover: must be between 0 and 1");
            return {};
        });
}

}  // namespace tv

// render/SceneLighting.h — the scene's ambient light, sky gradient, distance fog and how far
// shadows reach. One per scene (the first active one counts); without one, the defaults of
// Environment (RenderFrame.h) apply. Colours are sRGB with alpha unused.
#pragma once
#include <glm/glm.hpp>

#include "platform/render/RenderComponent.h"
#include "platform/render/RenderFrame.h"

namespace tv {

class ReflectionRegistry;

class SceneLighting : public RenderComponent<SceneLighting> {
public:
    glm::vec4 ambientSkyColor{Environment{}.ambientSky, 1};
    glm::vec4 ambientGroundColor{Environment{}.ambientGround, 1};
    float ambientIntensity = Environment{}.ambientIntensity;
    glm::vec4 skyTopColor{Environment{}.skyTop, 1};
    glm::vec4 skyHorizonColor{Environment{}.skyHorizon, 1};
    glm::vec4 skyGroundColor{Environment{}.skyGround, 1};
    float cloudCover = Environment{}.cloudCover;  // 0 clear .. 1 overcast
    bool fog = Environment{}.fog;
    glm::vec4 fogColor{Environment{}.fogColor, 1};
    float fogStart = Environment{}.fogStart;  // metres
    float fogEnd = Environment{}.fogEnd;      // metres
    float shadowDistance = Environment{}.shadowDistance;  // metres

    Environment environment() const;

    static void registerType(ReflectionRegistry& reg);
};

}  // namespace tv

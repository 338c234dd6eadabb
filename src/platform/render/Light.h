// render/Light.h — the sun: a directional light shining along its object's +Z. One light is
// used, the first active one enabled; others are ignored until it goes. With `shadows` and a
// quality level that has a shadow map it casts shadows. Ambient, sky and fog are in
// SceneLighting.
#pragma once
#include <glm/glm.hpp>

#include "platform/render/RenderComponent.h"

namespace tv {

class ReflectionRegistry;

class Light : public RenderComponent<Light> {
public:
    glm::vec4 color{1.0f, 0.93f, 0.80f, 1};  // sRGB; alpha unused
    float intensity = 1.15f;
    bool shadows = true;

    static void registerType(ReflectionRegistry& reg);
};

}  // namespace tv

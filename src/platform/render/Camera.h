// render/Camera.h — a perspective view from its object, looking along the object's +Z.
// Of the active cameras (enabled, on an active object) the one with the highest `depth`
// renders; on a tie, the one enabled first. Screen points are window pixels, origin top-left.
#pragma once
#include <glm/glm.hpp>

#include "platform/render/RenderComponent.h"
#include "platform/render/RenderFrame.h"

namespace tv {

class ReflectionRegistry;

class Camera : public RenderComponent<Camera> {
public:
    float fieldOfView = 60;       // vertical, degrees
    float nearClipPlane = 0.3f;   // metres
    float farClipPlane = 1000;    // metres
    float depth = 0;              // highest wins
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1};  // behind everything when drawSky is off
    bool drawSky = true;

    // The view for a screen of this aspect (width / height).
    CameraView view(float aspect) const;
    // Pixels from the top-left for a screen of this size; z is the distance in front of the
    // camera in metres (negative: behind it).
    glm::vec3 worldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;

    static void registerType(ReflectionRegistry& reg);
};

}  // namespace tv

/*
 * Turns a camera component into the plain CameraView value that the renderer works from, and
 * projects world points to window pixels. worldToScreenPoint goes through view() and the
 * FrameBuilder matrices that also draw the frame, so a projected point matches the picture when
 * the screen size is the same. registerType exposes the fields by name with range checks.
 */
#include "platform/render/Camera.h"

#include "platform/core/SceneObject.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

CameraView Camera::view(float aspect) const {
    CameraView v;
    v.position = transform().position();
    v.rotation = transform().rotation();
    v.fieldOfView = fieldOfView;
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    v.aspect = aspect;
    v.background = backgroundColor;
    v.drawSky = drawSky;
    return v;
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world, glm::vec2 screen) const {
    // A screen of zero height falls back to aspect 1 instead of dividing by zero.
    CameraView v = view(screen.y > 0 ? screen.x / screen.y : 1.0f);
    glm::vec4 eye = FrameBuilder::viewMatrix(v) * glm::vec4(world, 1);
    glm::vec4 clip = FrameBuilder::projectionMatrix(v) * eye;
    // Keeps the divide finite for a point in the camera's own plane. Behind the camera w is
    // negative, which mirrors x and y, so callers must check the sign of z.
    float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    glm::vec2 ndc = glm::vec2(clip) / w;
    // NDC y points up and pixels run down, hence the flip: on 800 x 600, NDC (0, 0) gives (400,
    // 300) and (-1, 1) gives (0, 0).
    return {(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y, eye.z};
}

void Camera::registerType(ReflectionRegistry& reg) {
    reg.component<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("drawSky", &Camera::drawSky)
        .validate([](Camera& c) -> Result<void> {
            // The checks are written as negated comparisons so that NaN fails them too.
            if (!(c.fieldOfView > 0 && c.fieldOfView < 180)) return fail("fieldOfView: must be between 0 and 180 degrees");
            if (!(c.nearClipPlane > 0)) return fail("nearClipPlane: must be above 0");
            if (!(c.farClipPlane > c.nearClipPlane)) return fail("farClipPlane: must be beyond nearClipPlane");
            return {};
        });
}

}  // namespace tv

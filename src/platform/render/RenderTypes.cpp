/*
 * Describes Material and the render components to the reflection registry, then ties scene-file
 * section names to component names.
 */
#include "platform/render/RenderTypes.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneLighting.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

void registerRenderTypes(ReflectionRegistry& reg) {
    // The struct first: fields of type Material take its registered name.
    reg.structType<Material>("Material")
        .field("color", &Material::color)
        .field("texture", &Material::texture)
        .field("mainTextureOffset", &Material::mainTextureOffset)
        .field("mainTextureScale", &Material::mainTextureScale);
    MeshRenderer::registerType(reg);
    Camera::registerType(reg);
    Light::registerType(reg);
    SceneLighting::registerType(reg);
    // Sections refer to components by name string, so these must follow any renaming.
    // SceneLighting is registered above but gets no section here.
    reg.section("mesh", "MeshRenderer");
    reg.section("camera", "Camera");
    reg.section("light", "Light");
}

}  // namespace tv

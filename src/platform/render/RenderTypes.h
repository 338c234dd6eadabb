// render/RenderTypes.h — registers the render components (MeshRenderer, Camera, Light,
// SceneLighting), the Material struct and the scene-file sections "mesh", "camera" and
// "light" that stand for them.
#pragma once

namespace tv {
class ReflectionRegistry;
void registerRenderTypes(ReflectionRegistry& reg);
}  // namespace tv

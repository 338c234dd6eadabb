// RegisterPlatform.h — registers the engine's own component types (renderers, colliders,
// sound sources, UI parts, animations) with the reflection registry.
#pragma once

namespace tv {
class ReflectionRegistry;
void registerPlatformTypes(ReflectionRegistry& reg);
}  // namespace tv

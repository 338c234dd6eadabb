// level/RegisterLevel.h — registers the level-flow components (and the in-game level picker)
// with the reflection registry.
#pragma once

namespace tv {
class ReflectionRegistry;
}

void registerLevelTypes(tv::ReflectionRegistry& reg);

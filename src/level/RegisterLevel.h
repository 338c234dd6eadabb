// level/RegisterLevel.h — registers the level-flow components (with the in-game level picker
// and the fade to black) with the reflection registry.
#pragma once

namespace tv {
class ReflectionRegistry;
}

void registerLevelTypes(tv::ReflectionRegistry& reg);

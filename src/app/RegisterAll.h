// app/RegisterAll.h — every type the scene files may name: the engine's, then the game's.
#pragma once

namespace tv {
class ReflectionRegistry;
}

void registerAllTypes(tv::ReflectionRegistry& reg);

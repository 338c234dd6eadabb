// tasks/special/RegisterSpecial.h — registers the special tasks' components (rock breakers,
// wall chunk counting, lifting jobs, the tree cut-scene, the scripted machine, the briefing).
#pragma once

namespace tv {
class ReflectionRegistry;
}

void registerSpecialTypes(tv::ReflectionRegistry& reg);

// tasks/earthworks/RegisterEarthworks.h — lists the earthworks components with the registry:
// the dig and dump sites, the pipe pickup, the generic triggers and relays.
#pragma once

namespace tv {
class ReflectionRegistry;
}

void registerEarthworksTypes(tv::ReflectionRegistry& reg);

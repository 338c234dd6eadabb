// machine/RegisterMachine.h — registers the machine's components (joint controllers,
// driving, steering wheel, cab, camera, pause keys) with the reflection registry.
#pragma once

namespace tv {
class ReflectionRegistry;
}

void registerMachineTypes(tv::ReflectionRegistry& reg);

#include "app/RegisterAll.h"

#include "machine/RegisterMachine.h"
#include "platform/RegisterPlatform.h"

void registerAllTypes(tv::ReflectionRegistry& reg) {
    tv::registerPlatformTypes(reg);
    registerMachineTypes(reg);
}

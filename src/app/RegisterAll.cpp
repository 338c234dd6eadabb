#include "app/RegisterAll.h"

#include "platform/RegisterPlatform.h"

void registerAllTypes(tv::ReflectionRegistry& reg) {
    tv::registerPlatformTypes(reg);
}

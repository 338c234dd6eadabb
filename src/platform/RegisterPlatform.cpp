#include "platform/RegisterPlatform.h"

#include "platform/scene/ReflectionRegistry.h"
#include "platform/tween/KeyframeAnimation.h"

namespace tv {

void registerPlatformTypes(ReflectionRegistry& reg) {
    registerTweenTypes(reg);
}

}  // namespace tv

#include "platform/RegisterPlatform.h"

#include "platform/audio/AudioSystem.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/tween/KeyframeAnimation.h"

namespace tv {

void registerPlatformTypes(ReflectionRegistry& reg) {
    registerTweenTypes(reg);
    registerAudioTypes(reg);
}

}  // namespace tv

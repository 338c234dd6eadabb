/*
 * Hands one registry to six modules in turn, and each adds its own component types; a new module
 * joins by adding its registration call to this list.
 */
#include "platform/RegisterPlatform.h"

#include "platform/audio/AudioSystem.h"
#include "platform/particles/RegisterParticles.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/tween/KeyframeAnimation.h"
#include "platform/ui/RegisterUi.h"

namespace tv {

void registerPlatformTypes(ReflectionRegistry& reg) {
    registerTweenTypes(reg);
    registerAudioTypes(reg);
    registerRenderTypes(reg);
    registerPhysicsTypes(reg);
    registerUiTypes(reg);
    registerParticleTypes(reg);
}

}  // namespace tv

/*
 * Adds the emitter and fracture dust components to the reflection registry it is given.
 */
#include "platform/particles/RegisterParticles.h"

#include "platform/particles/FractureDust.h"
#include "platform/particles/ParticleEmitter.h"

namespace tv {

void registerParticleTypes(ReflectionRegistry& reg) {
    ParticleEmitter::registerType(reg);
    FractureDust::registerType(reg);
}

}  // namespace tv

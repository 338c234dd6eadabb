// particles/RegisterParticles.h — registers the particle components (emitter, wall dust).
#pragma once

namespace tv {
class ReflectionRegistry;
void registerParticleTypes(ReflectionRegistry& reg);
}  // namespace tv

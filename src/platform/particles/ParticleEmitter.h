// particles/ParticleEmitter.h — puts particles into the scene at its object: a burst when the
// object becomes active (a dump's effect object switched on, a rock's broken form shown),
// a steady stream while it stays active (drilling), and Burst(n) for designer-wired events
// (a dig beginning), and a burst where something enters its trigger volume (a splash where
// the machine drives into water). Looks come from a preset ("dust", "rubble", "splash", "chips"; see
// ParticlePool.h), scaled by its fields. Emission counts game time, so a pause stops it.
// Without a ParticleSystem (a bare test runtime) it does nothing.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace tv {

class ReflectionRegistry;
class Collider;

class ParticleEmitter : public Component {
public:
    std::string preset = "dust";
    int burstOnEnable = 0;   // particles when the object becomes active
    float rate = 0;          // particles per second while active
    float radius = 0.6f;     // metres around the object
    float sizeScale = 1;     // times the preset's sizes
    glm::vec4 color{0};      // sRGB; alpha 0 keeps the preset's colour
    glm::vec3 offset{0};     // metres from the object, world axes
    int burstOnTrigger = 0;  // particles where a collider enters this object's trigger

    void onEnable() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    // Emits `count` particles now.
    void Burst(int count);

    static void registerType(ReflectionRegistry& reg);

private:
    void emitAt(const glm::vec3& where, int count);

    float owed_ = 0;  // fraction of a particle carried to the next frame
    double lastTriggerBurst_ = -1e9;  // game seconds: one splash per arrival, not per collider
};

}  // namespace tv

/*
 * Decides when and where an object emits particles, and passes bursts to the scene's particle
 * system. Enabling, the per-frame rate, trigger entries and direct Burst() calls all end in
 * emitAt(), which fills in a preset with this component's fields.
 */
#include "platform/particles/ParticleEmitter.h"

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

void ParticleEmitter::registerType(ReflectionRegistry& reg) {
    reg.component<ParticleEmitter>("ParticleEmitter")
        .field("preset", &ParticleEmitter::preset)
        .field("burstOnEnable", &ParticleEmitter::burstOnEnable)
        .field("rate", &ParticleEmitter::rate)
        .field("radius", &ParticleEmitter::radius)
        .field("sizeScale", &ParticleEmitter::sizeScale)
        .field("color", &ParticleEmitter::color)
        .field("offset", &ParticleEmitter::offset)
        .field("burstOnTrigger", &ParticleEmitter::burstOnTrigger)
        .op("Burst", &ParticleEmitter::Burst)
        .validate([](ParticleEmitter& e) -> Result<void> {
            // particlePreset() gives an unknown name the default look without complaint, so a
            // misspelt preset has to be caught here.
            if (e.preset != "dust" && e.preset != "rubble" && e.preset != "splash" && e.preset != "chips")
                return fail("preset: expected \"dust\", \"rubble\", \"splash\" or \"chips\", got \"" + e.preset + "\"");
            // Written as !(x >= 0) so that NaN is refused too.
            if (!(e.rate >= 0) || !(e.radius >= 0) || !(e.sizeScale > 0) || e.burstOnEnable < 0 || e.burstOnTrigger < 0)
                return fail("rate, radius, burstOnEnable, burstOnTrigger must not be negative and sizeScale must be positive");
            return {};
        });
}

void ParticleEmitter::onEnable() {
    // A fraction left from an earlier active spell is not carried into this one.
    owed_ = 0;
    if (burstOnEnable > 0) Burst(burstOnEnable);
}

void ParticleEmitter::update() {
    if (rate <= 0) return;
    // At rate 48 and a frame of 1/32 s, 1.5 is owed: one particle goes out and 0.5 stays, so the
    // next frame emits two.
    owed_ += rate * runtime().time().deltaTime();
    int whole = static_cast<int>(owed_);
    if (whole <= 0) return;
    owed_ -= static_cast<float>(whole);
    Burst(whole);
}

void ParticleEmitter::onTriggerEnter(Collider& other) {
    if (burstOnTrigger <= 0) return;
    // A machine arrives with several colliders in one step: one burst per half second.
    double now = runtime().time().time();
    // Time counts from the last burst, not the last entry: entries at 10.0, 10.3 and 10.6 s burst
    // at 10.0 and 10.6.
    if (now - lastTriggerBurst_ < 0.5) return;
    lastTriggerBurst_ = now;
    glm::vec3 at = other.transform().position();
    // The burst takes x and z from the arriving collider but its height from this object, so it
    // appears at the trigger object's level.
    at.y = transform().position().y;
    emitAt(at + offset, burstOnTrigger);
}

void ParticleEmitter::Burst(int count) { emitAt(transform().position() + offset, count); }

void ParticleEmitter::emitAt(const glm::vec3& where, int count) {
    ParticleSystem* ps = ParticleSystem::of(*this);
    if (!ps || count <= 0) return;
    ParticleBurst b = particlePreset(preset.c_str());
    b.position = where;
    b.floorY = b.position.y - 0.3f;
    b.radius = radius;
    // Replaces the preset's own count, so Burst(5) with "rubble" gives 5 particles, not 30.
    b.count = count;
    b.sizeStart *= sizeScale;
    b.sizeEnd *= sizeScale;
    if (color.a > 0) b.color = color;
    ps->emit(b);
}

}  // namespace tv

/*
 * Emits a small rubble burst each time the wall on the same object reports a loose chunk. Enabling
 * looks up the wall and connects to its signal; disabling disconnects and forgets it.
 */
#include "platform/particles/FractureDust.h"

#include "platform/core/SceneObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/FractureChunk.h"
#include "platform/physics/FractureWall.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

void FractureDust::registerType(ReflectionRegistry& reg) {
    reg.component<FractureDust>("FractureDust")
        .field("perChunk", &FractureDust::perChunk)
        .field("sizeScale", &FractureDust::sizeScale)
        .validate([](FractureDust& d) -> Result<void> {
            if (d.perChunk < 0) return fail("perChunk: must not be negative");
            if (!(d.sizeScale > 0)) return fail("sizeScale: must be positive");
            return {};
        });
}

void FractureDust::onEnable() {
    wall_.reset(object().getComponent<FractureWall>());
    // Without a wall the component stays idle until it is next enabled, when it looks again.
    if (!wall_) return;
    // The callback holds a Ref rather than a bare this, so a signal arriving after the component
    // is gone does nothing.
    Ref<FractureDust> self(this);
    connection_ = wall_->chunkLoose().connect([self](FractureChunk& c) {
        if (self) self->chunkLoose(c);
    });
}

void FractureDust::onDisable() {
    if (wall_ && connection_) wall_->chunkLoose().disconnect(connection_);
    wall_.reset();
    connection_ = 0;
}

void FractureDust::chunkLoose(FractureChunk& chunk) {
    ParticleSystem* ps = ParticleSystem::of(*this);
    if (!ps || perChunk <= 0) return;
    ParticleBurst b = particlePreset("rubble");
    b.position = chunk.transform().position();
    // Dust settles at the height of the wall object's origin, not at the chunk's.
    b.floorY = transform().position().y;
    b.count = perChunk;
    b.radius = 0.3f;
    b.sizeStart *= sizeScale;
    b.sizeEnd *= sizeScale;
    ps->emit(b);
}

}  // namespace tv

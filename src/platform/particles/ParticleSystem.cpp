/*
 * Feeds bursts into one pool and, once a frame, ages the pool and turns it into billboards for the
 * renderer. Both emit and preRender first call followQuality, so a changed quality level resizes
 * the pool and rescales bursts before either does its work.
 */
#include "platform/particles/ParticleSystem.h"

#include <cmath>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderSystem.h"

namespace tv {

ParticleSystem::ParticleSystem(Runtime& runtime) : runtime_(runtime), pool_(capacityFor(kQualityMedium)) {
    followQuality();
}

ParticleSystem::~ParticleSystem() {
    // Hands over an empty list so the renderer is not left with the last frame's dust.
    if (auto* rs = runtime_.get<RenderSystem>()) rs->setBillboards({});
}

ParticleSystem* ParticleSystem::of(const Component& c) {
    return c.hasRuntime() ? c.runtime().get<ParticleSystem>() : nullptr;
}

uint32_t ParticleSystem::capacityFor(int quality) {
    if (quality >= kQualityHigh) return 4000;
    if (quality >= kQualityMedium) return 2000;
    return 600;
}

float ParticleSystem::emitShareFor(int quality) { return quality >= kQualityMedium ? 1.0f : 0.4f; }

void ParticleSystem::followQuality() {
    auto* rs = runtime_.get<RenderSystem>();
    int q = rs ? rs->quality() : kQualityMedium;
    // quality_ starts at -1, which lets the constructor's call through to set share_.
    if (q == quality_) return;
    quality_ = q;
    share_ = emitShareFor(q);
    pool_.setCapacity(capacityFor(q));
}

// With a share of 0.4, a burst of 3 becomes ceil(1.2) = 2.
int ParticleSystem::emit(ParticleBurst burst) {
    followQuality();
    // Round up, so a small burst still shows one puff on low.
    burst.count = static_cast<int>(std::ceil(static_cast<float>(burst.count) * share_));
    return pool_.emit(burst);
}

void ParticleSystem::preRender(float) {
    followQuality();
    pool_.step(runtime_.time().deltaTime());
    billboards_.clear();
    pool_.appendBillboards(billboards_);
    if (auto* rs = runtime_.get<RenderSystem>()) rs->setBillboards(billboards_);
}

}  // namespace tv

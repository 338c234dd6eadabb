// particles/ParticleSystem.h — the engine's particles as a part of the frame loop: one pool
// for the whole scene, stepped once per frame with scaled game time (a pause freezes the
// dust mid-air), and handed to the renderer as billboards before it draws. The quality level
// sets the budget: low keeps fewer particles and emits fewer per burst, with the same look.
// Headless it steps just the same (tests and replays see the same particles), nothing draws.
//
//   if (auto* ps = ParticleSystem::of(*this)) ps->emit(particlePreset("dust"));
//
// A scene load clears the pool. Does not decide when dust happens: ParticleEmitter does.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/Subsystem.h"
#include "platform/particles/ParticlePool.h"

namespace tv {

class Runtime;
class Component;

class ParticleSystem : public Subsystem {
public:
    static constexpr SubsystemSlot kSlot = SubsystemSlot::Particles;
    explicit ParticleSystem(Runtime& runtime);
    ~ParticleSystem() override;

    // Emits a burst, its count scaled for the quality level; returns the particles added.
    int emit(ParticleBurst burst);

    void preRender(float unscaledDt) override;
    void sceneActivated() override { pool_.clear(); }

    const ParticlePool& pool() const { return pool_; }
    const std::vector<Billboard>& billboards() const { return billboards_; }

    // Budget and burst share per quality level (Quality.h levels).
    static uint32_t capacityFor(int quality);
    static float emitShareFor(int quality);

    static ParticleSystem* of(const Component& c);

private:
    void followQuality();

    Runtime& runtime_;
    ParticlePool pool_;
    std::vector<Billboard> billboards_;
    int quality_ = -1;
    float share_ = 1;
};

}  // namespace tv

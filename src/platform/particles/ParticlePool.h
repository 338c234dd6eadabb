// particles/ParticlePool.h — CPU particles: a fixed-capacity pool that bursts of dust,
// splashes and chips are emitted into, stepped with the frame's game time, and read back as
// camera-facing billboards. Random spreads come from the pool's own generator, seeded at
// construction, so the same emissions and frame times give the same particles on every run
// (a --fixed-dt replay shows identical dust).
// Does not draw, read the scene or know the quality level: ParticleSystem does that.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderFrame.h"

namespace tv {

// How one burst looks and moves. Zero-cost to copy; presets come from particlePreset().
struct ParticleBurst {
    glm::vec3 position{0};      // world, metres
    float radius = 0.5f;        // metres: particles start within this disc (xz)
    int count = 20;
    glm::vec3 velocity{0, 1.2f, 0};  // metres per second, before the spread
    float spread = 1.0f;        // metres per second of random velocity added in each axis
    float lifeMin = 1.2f, lifeMax = 2.2f;  // seconds
    float sizeStart = 0.5f, sizeEnd = 1.6f;  // metres across
    glm::vec4 color{0.62f, 0.52f, 0.40f, 0.55f};  // sRGB, straight alpha; fades out with age
    float colorJitter = 0.06f;  // ± on each channel, so a cloud is not one flat tone
    float gravity = -0.6f;      // metres per second², along +Y (dust sinks slowly)
    float drag = 1.4f;          // per second: velocity lost to the air
    float floorY = -1e9f;       // world height particles do not fall through
};

// "dust" (earth dug and dumped), "rubble" (walls and rocks: heavier, greyer), "splash"
// (water: fast, white, falls back), "chips" (small stone bits). Unknown names give dust.
ParticleBurst particlePreset(const char* name);

class ParticlePool {
public:
    explicit ParticlePool(uint32_t capacity = 2000, uint32_t seed = 0x2545F491u);

    // Adds up to burst.count particles; the oldest make room when the pool is full, so fresh
    // dust always shows. Returns how many were added.
    int emit(const ParticleBurst& burst);
    // Ages and moves every particle by dt game seconds; dead ones are dropped.
    void step(float dt);
    void clear() { particles_.clear(); }
    void setCapacity(uint32_t capacity);

    size_t size() const { return particles_.size(); }
    uint32_t capacity() const { return capacity_; }
    // Appends one billboard per live particle (size and alpha at its age).
    void appendBillboards(std::vector<Billboard>& out) const;

    struct Particle {
        glm::vec3 position, velocity;
        glm::vec4 color;
        float age, life, sizeStart, sizeEnd, gravity, drag, floorY, spin, spinRate, seed;
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    float random01();
    float randomSigned() { return random01() * 2 - 1; }

    std::vector<Particle> particles_;
    uint32_t capacity_;
    uint32_t state_;
};

}  // namespace tv

/*
 * Keeps a bounded list of particles and takes them from burst settings to billboards ready to
 * draw. emit() appends new particles with random variation, step() ages and moves them and drops
 * the expired, and appendBillboards() reads them without changing them. The list stays ordered
 * oldest first and never exceeds the capacity; making room by erasing from the front relies on
 * both.
 */
#include "platform/particles/ParticlePool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tv {

ParticleBurst particlePreset(const char* name) {
    ParticleBurst b;
    // A null, "dust" or unrecognised name gets the defaults of ParticleBurst, and the presets
    // below also keep those defaults for whatever they don't set.
    if (!name) return b;
    if (std::strcmp(name, "rubble") == 0) {
        b.count = 30;
        b.velocity = {0, 1.6f, 0};
        b.spread = 1.6f;
        b.lifeMin = 1.6f, b.lifeMax = 3.0f;
        b.sizeStart = 0.7f, b.sizeEnd = 2.4f;
        b.color = {0.66f, 0.63f, 0.58f, 0.6f};
        b.gravity = -0.4f;
    } else if (std::strcmp(name, "splash") == 0) {
        b.count = 26;
        b.velocity = {0, 3.6f, 0};
        b.spread = 1.4f;
        b.lifeMin = 0.6f, b.lifeMax = 1.1f;
        b.sizeStart = 0.35f, b.sizeEnd = 0.9f;
        b.color = {0.86f, 0.93f, 1.0f, 0.75f};
        b.colorJitter = 0.03f;
        b.gravity = -9.0f;
        b.drag = 0.4f;
    } else if (std::strcmp(name, "chips") == 0) {
        b.count = 12;
        b.velocity = {0, 2.4f, 0};
        b.spread = 1.8f;
        b.lifeMin = 0.5f, b.lifeMax = 0.9f;
        b.sizeStart = 0.15f, b.sizeEnd = 0.12f;
        b.color = {0.55f, 0.50f, 0.45f, 0.95f};
        b.gravity = -9.0f;
        b.drag = 0.2f;
    }
    return b;
}

// A zero state would make xorshift return zero forever, so seed 0 becomes 1.
ParticlePool::ParticlePool(uint32_t capacity, uint32_t seed) : capacity_(capacity), state_(seed ? seed : 1) {
    particles_.reserve(capacity_);
}

void ParticlePool::setCapacity(uint32_t capacity) {
    capacity_ = capacity;
    // Shrinking from 100 live particles to 60 erases the first 40, the oldest.
    if (particles_.size() > capacity_)
        particles_.erase(particles_.begin(), particles_.begin() + static_cast<long>(particles_.size() - capacity_));
    particles_.reserve(capacity_);
}

// xorshift32: portable and cheap; the standard distributions differ between libraries.
float ParticlePool::random01() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits divided by 2^24 fit a float exactly, so the result stays below 1; all 32
    // bits could round up to 1.
    return static_cast<float>(state_ >> 8) / 16777216.0f;
}

int ParticlePool::emit(const ParticleBurst& b) {
    if (capacity_ == 0 || b.count <= 0) return 0;
    const int count = std::min<int>(b.count, static_cast<int>(capacity_));
    // With capacity 100, 90 alive and 30 wanted, room is 10 and the 20 oldest go.
    const size_t room = capacity_ - particles_.size();
    if (static_cast<size_t>(count) > room)  // the oldest particles sit at the front
        particles_.erase(particles_.begin(), particles_.begin() + static_cast<long>(count - room));
    for (int i = 0; i < count; ++i) {
        Particle p;
        // The square root spreads particles evenly over the disc; without it half of them would
        // land within half the radius, instead of a quarter.
        float angle = random01() * 6.2831853f, r = std::sqrt(random01()) * b.radius;
        p.position = b.position + glm::vec3(std::cos(angle) * r, random01() * b.radius * 0.3f, std::sin(angle) * r);
        p.velocity = b.velocity + glm::vec3(randomSigned(), random01() * 0.5f, randomSigned()) * b.spread;
        // One offset for red, green and blue shifts the brightness and leaves alpha alone.
        float j = randomSigned() * b.colorJitter;
        p.color = glm::clamp(b.color + glm::vec4(j, j, j, 0), glm::vec4(0), glm::vec4(1));
        p.age = 0;
        p.life = b.lifeMin + (b.lifeMax - b.lifeMin) * random01();
        p.sizeStart = b.sizeStart * (0.8f + random01() * 0.4f);
        p.sizeEnd = b.sizeEnd * (0.8f + random01() * 0.4f);
        p.gravity = b.gravity;
        p.drag = b.drag;
        p.floorY = b.floorY;
        p.spin = random01() * 6.2831853f;
        p.spinRate = randomSigned() * 0.8f;
        p.seed = random01();
        particles_.push_back(p);
    }
    return count;
}

void ParticlePool::step(float dt) {
    if (dt <= 0) return;
    // Keep order (oldest first) so room is always made from the oldest.
    size_t out = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) continue;
        p.velocity.y += p.gravity * dt;
        // Clamped at zero, because a long step with drag * dt above 1 would otherwise reverse the
        // velocity.
        p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
        p.position += p.velocity * dt;
        if (p.position.y < p.floorY) {
            p.position.y = p.floorY;
            p.velocity = glm::vec3(p.velocity.x * 0.3f, 0, p.velocity.z * 0.3f);
        }
        p.spin += p.spinRate * dt;
        // Survivors move down in place; out never passes i, so no unread particle is overwritten.
        particles_[out++] = p;
    }
    particles_.resize(out);
}

void ParticlePool::appendBillboards(std::vector<Billboard>& out) const {
    for (const Particle& p : particles_) {
        // Opacity ramps up over the first eighth of life: at t = 0.125 the factor is about 0.77,
        // and by t = 0.5 it is 0.25.
        float t = p.age / p.life;
        // Quick fade in, long fade out: a puff swells, then thins away.
        float alpha = std::min(t * 8.0f, 1.0f) * (1.0f - t) * (1.0f - t);
        out.push_back({p.position, p.sizeStart + (p.sizeEnd - p.sizeStart) * t,
                       glm::vec4(glm::vec3(p.color), p.color.a * alpha), p.spin, p.seed});
    }
}

}  // namespace tv

/*
 * Tests the particle pool on its own, without a scene: bursts go in through emit, step ages and
 * moves them, and the particles or their billboards are read back. Most checks compare particles
 * by index, so they depend on the pool keeping its order while none die. Time passes only through
 * step, which lets each test choose the exact age of its particles.
 */
#include "platform/particles/ParticlePool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

tv::ParticleBurst dustAt(glm::vec3 where, int count) {
    tv::ParticleBurst b = tv::particlePreset("dust");
    b.position = where;
    b.count = count;
    return b;
}

TEST(ParticlePool, SameEmissionsAndStepsGiveTheSameParticles) {
    // Two separate pools get the same calls in the same order and must agree exactly, so neither
    // may draw on random state shared with the other. The second burst checks that they still
    // match after a second of steps.
    tv::ParticlePool a, b;
    for (tv::ParticlePool* p : {&a, &b}) {
        p->emit(dustAt({0, 0, 0}, 40));
        for (int i = 0; i < 30; ++i) p->step(1.0f / 60.0f);
        p->emit(dustAt({3, 1, 2}, 25));
        for (int i = 0; i < 30; ++i) p->step(1.0f / 60.0f);
    }
    ASSERT_EQ(a.size(), 65u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position) << i;
        EXPECT_EQ(a.particles()[i].color, b.particles()[i].color) << i;
    }
    // …and the spread is real: not every particle in the same place.
    EXPECT_NE(a.particles()[0].position, a.particles()[1].position);
}

TEST(ParticlePool, ParticlesSwellFadeAndDieWithinTheirLife) {
    tv::ParticlePool pool;
    tv::ParticleBurst b = dustAt({0, 0, 0}, 30);
    pool.emit(b);
    std::vector<tv::Billboard> early, late;
    pool.step(0.2f);
    pool.appendBillboards(early);
    // The total age is now 0.2 + lifeMin - 0.4 = lifeMin - 0.2, just short of the shortest life.
    // No particle has died, so index i is the same particle in both lists.
    pool.step(b.lifeMin - 0.4f);
    pool.appendBillboards(late);
    ASSERT_EQ(early.size(), late.size());
    for (size_t i = 0; i < early.size(); ++i) {
        EXPECT_GT(late[i].size, early[i].size) << i;
        EXPECT_LT(late[i].color.a, early[i].color.a) << i;
    }
    pool.step(b.lifeMax);  // past the longest life
    EXPECT_EQ(pool.size(), 0u);
}

TEST(ParticlePool, AFullPoolMakesRoomFromTheOldest) {
    tv::ParticlePool pool(50);
    pool.emit(dustAt({0, 0, 0}, 40));
    pool.step(0.1f);
    // 40 + 30 = 70 is 20 over the capacity of 50, so the 20 oldest are dropped and emit still
    // reports all 30 as added.
    EXPECT_EQ(pool.emit(dustAt({10, 0, 0}, 30)), 30);
    ASSERT_EQ(pool.size(), 50u);
    int fresh = 0;
    // The bursts start 10 units apart on x, so 5 tells new particles from old.
    for (const auto& p : pool.particles()) fresh += p.position.x > 5 ? 1 : 0;
    EXPECT_EQ(fresh, 30);  // the whole new burst shows; 20 of the old remain
}

TEST(ParticlePool, HeavyParticlesStopAtTheirFloor) {
    tv::ParticlePool pool;
    tv::ParticleBurst b = tv::particlePreset("splash");
    b.position = {0, 1, 0};
    b.floorY = 0.5f;
    // A life of 5 s outlasts the 2 s of steps below. With shorter lives the pool could be empty by
    // then and the floor check would pass without testing anything.
    b.lifeMin = b.lifeMax = 5;
    pool.emit(b);
    for (int i = 0; i < 120; ++i) pool.step(1.0f / 60.0f);
    for (const auto& p : pool.particles()) EXPECT_GE(p.position.y, 0.5f);
}

TEST(ParticlePool, NothingMovesWithoutGameTime) {
    tv::ParticlePool pool;
    pool.emit(dustAt({0, 0, 0}, 10));
    auto before = pool.particles();
    pool.step(0.0f);  // a paused frame
    ASSERT_EQ(pool.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(pool.particles()[i].position, before[i].position);
}

}  // namespace

// The bucket's edges on the shipped site's soil: soil goes in only while an edge moves into
// the mouth; dragged the other way it is pushed along, and a still edge in the ground leaves
// it. Each way the books balance. Dust rises only where poured soil falls far.
#include <gtest/gtest.h>

#include "platform/particles/ParticleSystem.h"
#include "support/SoilDigRig.h"

namespace {

struct Case {
    const char* name;
    float way;        // metres per step along site +z; the rear bucket's mouth faces +z
    bool takes;       // soil enters the bucket
    bool moves;       // the ground changes
};

}  // namespace

TEST(SoilBucket, OnlyAnEdgeMovingIntoTheMouthTakesSoil) {
    for (const Case c : {Case{"scooping", 0.02f, true, true}, Case{"dragged backwards", -0.02f, false, true},
                         Case{"held still", 0.0f, false, false}}) {
        tvtest::SoilDigRig rig;
        const std::string before = rig.terrain->checksumText();
        const double start = rig.terrain->startVolume();
        // The blade below the surface, a few steps of motion, away from the mounds.
        float z = -2;
        for (int i = 0; i < 40; ++i) {
            rig.blade->transform().setPosition(rig.terrain->toWorld({0, 0.7f - 0.3f, z}));
            rig.terrain->fixedUpdate();
            z += c.way;
        }
        rig.terrain->lateUpdate();
        EXPECT_EQ(rig.bucket->volume() > 0.01, c.takes) << c.name << ": holds " << rig.bucket->volume();
        EXPECT_EQ(rig.terrain->checksumText() != before, c.moves) << c.name;
        EXPECT_NEAR(rig.terrain->totalVolume(), start, 1e-4) << c.name;
    }
}

TEST(SoilBucket, PouredSoilRaisesDustOnlyWhenItFallsFar) {
    for (const float height : {0.05f, 1.5f}) {
        tvtest::SoilDigRig rig;
        auto* particles = tv::ParticleSystem::of(*rig.terrain);
        ASSERT_NE(particles, nullptr);
        const size_t before = particles->pool().size();
        const float ground = rig.terrain->grid().surfaceAt(0, 0);
        rig.terrain->pour(rig.terrain->toWorld({0, ground + height, 0}), {0, 0, 0}, 0.05);
        for (int i = 0; i < 50 && rig.terrain->fallingCount() > 0; ++i) rig.terrain->fixedUpdate();
        ASSERT_EQ(rig.terrain->fallingCount(), 0u);
        EXPECT_EQ(particles->pool().size() > before, height > 1) << height << " m";
    }
}

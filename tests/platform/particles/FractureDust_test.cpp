// Dust where a wall's chunks come loose: a burst at each loose chunk (sized by the wall's
// sizeScale), none while the dust is switched off, and again once it is back on.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/particles/FractureDust.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/FractureChunk.h"
#include "platform/physics/FractureWall.h"
#include "support/HeadlessScene.h"

namespace {

const char* kWall = R"({"objects": [{"name": "Wall", "transform": {"position": [0, 1, 5]},
  "components": [{"type": "FractureWall", "size": [3, 1, 0.5], "split": [3, 1, 1]},
                 {"type": "FractureDust", "perChunk": 6, "sizeScale": 2}]}]})";

TEST(FractureDust, EachLooseChunkSmokesWhereItBreaksWhileTheDustIsOn) {
    tvtest::HeadlessScene s{tvtest::HeadlessScene::Json{kWall}};
    s.frame();
    const tv::ParticlePool& pool = s.rt().get<tv::ParticleSystem>()->pool();
    auto chunk = [&](const char* name) { return s.object(name).getComponent<tv::FractureChunk>(); };
    ASSERT_EQ(pool.size(), 0u);

    tv::FractureChunk* right = chunk("Wall/Chunk_2");
    const glm::vec3 at = right->transform().position();
    right->breakLoose();
    ASSERT_EQ(pool.size(), 6u);
    const tv::ParticleBurst rubble = tv::particlePreset("rubble");
    for (const auto& p : pool.particles()) {
        EXPECT_LT(glm::distance(p.position, at), 0.5f) << "at the chunk, not the wall";
        // The wall's sizeScale 2: twice the preset's puffs (each varies by a fifth either way).
        EXPECT_GE(p.sizeStart, 1.5f * rubble.sizeStart);
        EXPECT_LE(p.sizeEnd, 2.5f * rubble.sizeEnd);
    }

    s.object("Wall").getComponent<tv::FractureDust>()->setEnabled(false);
    chunk("Wall/Chunk_1")->breakLoose();
    EXPECT_EQ(pool.size(), 6u) << "switched off: no dust";

    s.object("Wall").getComponent<tv::FractureDust>()->setEnabled(true);
    chunk("Wall/Chunk_0")->breakLoose();
    EXPECT_EQ(pool.size(), 12u) << "on again, it listens again";
}

}  // namespace

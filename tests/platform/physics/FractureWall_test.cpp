/*
 * Checks how a breakable wall is split into chunks, when those chunks come loose and who hears of
 * it. Most cases load a wall from inline JSON, throw a box at it and step the world, then compare
 * three listeners: one on the wall, one on each chunk and one on the physics system. The listeners
 * are connected after loading, because the chunks exist only then. Two further cases load their
 * own scenes, for the look of generated chunks and for chunks made from child objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "PhysicsTestWorld.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/FractureChunk.h"
#include "platform/physics/FractureWall.h"
#include "platform/render/MeshRenderer.h"

using namespace physicstest;

namespace {

// The wall and chunk pointers belong to the scene inside w. Reported chunks can still be read
// after they break off, because a loose chunk leaves the wall's list but stays in the scene.
struct FractureTest : ::testing::Test {
    PhysicsTestWorld w;
    tv::FractureWall* wall = nullptr;
    std::vector<tv::FractureChunk*> reported;
    int chunkSignals = 0;
    int systemSignals = 0;

    void SetUp() override {
        w.ground();
        // A 4 × 2 × 0.5 m wall of 4 × 2 chunks of 1 × 1 × 0.5 m standing on the ground.
        w.headless().loadJson(R"({"objects": [{"name": "Wall", "transform": {"position": [0, 1, 5]},
            "components": [{"type": "FractureWall", "size": [4, 2, 0.5], "split": [4, 2, 1],
                            "breakImpulse": 300, "chunkMass": 20}]}]})");
        wall = w.scene().find("Wall")->getComponent<tv::FractureWall>();
        wall->chunkLoose().connect([this](tv::FractureChunk& c) { reported.push_back(&c); });
        for (auto* c : wall->chunks()) c->cameLoose().connect([this](tv::FractureChunk&) { ++chunkSignals; });
        w.physics().chunkLoose().connect([this](tv::FractureChunk&) { ++systemSignals; });
    }

    // A 0.8 m cube of `mass` kg sent at the wall's lower row at `speed` m/s.
    tv::SceneObject& throwBox(float mass, float speed) {
        // The box starts at x 0.5, y 0.5, in line with the lower-row chunk that spans x 0 to 1.
        // Its front face is at z 2.4 and the wall's near face at z 4.75, so it has 2.35 m to
        // cover.
        auto& b = w.box("Rock", {0.5f, 0.5f, 2}, glm::vec3(0.8f), mass);
        b.getComponent<tv::Rigidbody>()->setVelocity({0, 0, speed});
        return b;
    }
};

TEST_F(FractureTest, GridChunksStandStillUntilHit) {
    ASSERT_EQ(wall->chunks().size(), 8u);
    tv::SceneObject* first = w.scene().find("Wall/Chunk_0");
    ASSERT_NE(first, nullptr);
    // The wall is 4 m wide around x 0, so the first 1 m chunk is centred at -2 + 0.5 = -1.5. Its
    // height is 0.5 because the wall spans y 0 to 2.
    EXPECT_LT(glm::distance(first->transform().position(), glm::vec3(-1.5f, 0.5f, 5)), 1e-4f);
    for (auto* c : wall->chunks()) {
        EXPECT_TRUE(c->destructible());
        EXPECT_FALSE(c->isLoose());
        // An unbroken chunk has no body of its own, which is why gravity leaves it in place during
        // the two seconds below.
        EXPECT_FALSE(c->hasRigidbody());
    }
    w.seconds(2);
    EXPECT_LT(glm::distance(first->transform().position(), glm::vec3(-1.5f, 0.5f, 5)), 1e-5f) << "no gravity on them";
    EXPECT_EQ(wall->chunks().size(), 8u);
}

TEST_F(FractureTest, LightTouchFreesNothing) {
    // 30 kg at 1 m/s carries 30 kg·m/s, a tenth of the wall's breakImpulse of 300.
    auto& rock = throwBox(30, 1);
    w.seconds(3);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(wall->chunks().size(), 8u);
    EXPECT_LT(rock.transform().position().z, 4.7f) << "the rock is stopped by the wall";
}

TEST_F(FractureTest, HardHitFreesChunksThatReportOnceEach) {
    // 400 kg at 12 m/s carries 4800 kg·m/s, sixteen times the breakImpulse.
    throwBox(400, 12);
    w.seconds(3);
    ASSERT_FALSE(reported.empty()) << "a 400 kg rock at 12 m/s breaks through";
    std::set<tv::FractureChunk*> unique(reported.begin(), reported.end());
    EXPECT_EQ(unique.size(), reported.size()) << "each chunk reports once";
    EXPECT_EQ(chunkSignals, static_cast<int>(reported.size()));
    EXPECT_EQ(systemSignals, static_cast<int>(reported.size()));
    EXPECT_EQ(wall->looseCount(), static_cast<int>(reported.size()));
    // A chunk is either in the wall's list or loose, so the two counts must add up to the eight of
    // the grid.
    EXPECT_EQ(wall->chunks().size() + reported.size(), 8u);
    for (auto* c : reported) {
        EXPECT_TRUE(c->isLoose());
        EXPECT_TRUE(c->hasRigidbody());
        EXPECT_EQ(c->object().getComponent<tv::BoxCollider>()->layer(), "debris");
        // Upper-row chunks start at y 1.5, so passing this limit of 0.6 means they really dropped;
        // lower-row chunks start at 0.5.
        EXPECT_LT(c->transform().position().y, 0.5f + 0.1f) << "fell or stayed down, as a body";
    }
    // The row it hit, not the far end of the wall.
    EXPECT_TRUE(std::any_of(reported.begin(), reported.end(), [](auto* c) { return c->object().name() == "Chunk_2"; }));

    for (auto* c : reported) c->breakLoose({0, 100, 0});  // again: nothing more to report
    w.step();
    EXPECT_EQ(chunkSignals, static_cast<int>(reported.size()));
}

TEST_F(FractureTest, ChunkThatIsNotDestructibleHolds) {
    // The flag has to be cleared before the throw, as it decides whether a hit or a direct
    // breakLoose() call may free a chunk.
    for (auto* c : wall->chunks()) c->setDestructible(false);
    auto& rock = throwBox(400, 12);
    w.seconds(2);
    EXPECT_TRUE(reported.empty());
    EXPECT_LT(rock.transform().position().z, 4.7f);
    wall->chunks()[0]->breakLoose();
    EXPECT_TRUE(reported.empty()) << "not even on request";
}

TEST(FractureWallLook, GeneratedChunksWearTheWallsMaterial) {
    PhysicsTestWorld w;
    w.headless().loadJson(R"({"objects": [{"name": "Wall",
        "mesh": {"mesh": "box", "material": {"color": [0.8, 0.2, 0.1, 1]}},
        "components": [{"type": "FractureWall", "split": [2, 1, 1]}]}]})");
    auto* wallObject = w.scene().find("Wall");
    EXPECT_FALSE(wallObject->getComponent<tv::MeshRenderer>()->enabled()) << "the chunks stand in for it";
    for (const char* name : {"Wall/Chunk_0", "Wall/Chunk_1"}) {
        auto* r = w.scene().find(name)->getComponent<tv::MeshRenderer>();
        ASSERT_NE(r, nullptr) << name;
        EXPECT_EQ(r->mesh, "box");
        EXPECT_EQ(r->material.color, glm::vec4(0.8f, 0.2f, 0.1f, 1));
    }
    // The wall is 1 m in each direction here, so a split of 2 along x halves only the x scale.
    EXPECT_EQ(w.scene().find("Wall/Chunk_1")->transform().lossyScale(), glm::vec3(0.5f, 1, 1));
}

TEST(FractureWallChildren, ChildrenWithCollidersBecomeChunks) {
    PhysicsTestWorld w;
    w.ground();
    w.headless().loadJson(R"({"objects": [{"name": "Wall", "components": [{"type": "FractureWall"}],
        "children": [
          {"name": "A", "transform": {"position": [0, 0.5, 0]}, "collider": {"size": [1, 1, 1]}},
          {"name": "B", "transform": {"position": [0, 1.5, 0]}, "collider": {"size": [1, 1, 1]},
           "components": [{"type": "FractureChunk", "destructible": false}]},
          {"name": "Marker"}]}]})");
    auto* wall = w.scene().find("Wall")->getComponent<tv::FractureWall>();
    // B brings its own FractureChunk, and the wall keeps that one with its destructible value of
    // false; A gets one with the default.
    ASSERT_EQ(wall->chunks().size(), 2u) << "A and B, not the marker without a collider";
    EXPECT_TRUE(w.scene().find("Wall/A")->getComponent<tv::FractureChunk>()->destructible());
    EXPECT_FALSE(w.scene().find("Wall/B")->getComponent<tv::FractureChunk>()->destructible());
    int loose = 0;
    wall->chunkLoose().connect([&loose](tv::FractureChunk&) { ++loose; });
    w.scene().find("Wall/A")->getComponent<tv::FractureChunk>()->breakLoose();
    EXPECT_EQ(loose, 1);
    // The chunk is moved to the top of the scene, so its old path finds nothing while its bare
    // name does.
    EXPECT_EQ(w.scene().find("Wall/A"), nullptr) << "a loose chunk leaves its wall";
    EXPECT_NE(w.scene().find("A"), nullptr);
}

}  // namespace

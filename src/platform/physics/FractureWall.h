// physics/FractureWall.h — a pre-fractured wall. Its chunks are either its children that carry
// a collider (each gets a FractureChunk if it has none), or, when `split` is set, a grid of
// split.x × split.y × split.z boxes filling `size` (wall-local metres, centred on the wall's
// origin) that the wall makes when it awakes: children "Chunk_0", "Chunk_1", … each a unit
// box scaled to its cell, with a BoxCollider and a FractureChunk; a MeshRenderer on the
// wall is switched off and each chunk gets a box of its material. The PhysicsSystem's
// chunkCreated signal tells whoever wants to dress generated chunks further.
//
// Chunks stay put until hit with at least breakImpulse (N·s in one step); loose ones fall as
// bodies of chunkMass on looseLayer and, with looseLifetime above 0, are removed that many
// seconds later. Does not draw and knows nothing of the game's chunk counting: the game
// connects to chunkLoose (or to each chunk's cameLoose).
#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/physics/Signal.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

class FractureChunk;

class FractureWall : public Component {
public:
    static constexpr float kDefaultBreakImpulse = 150;  // N·s
    static constexpr int kMaxChunks = 4096;

    float breakImpulse() const { return breakImpulse_; }
    void setBreakImpulse(float ns);
    float chunkMass() const { return chunkMass_; }
    const std::string& looseLayer() const { return looseLayer_; }
    float looseLifetime() const { return looseLifetime_; }
    const glm::vec3& size() const { return size_; }
    const glm::vec3& split() const { return split_; }

    // The chunks under the wall now (loose ones have left it), and how many came loose.
    std::vector<FractureChunk*> chunks() const;
    int looseCount() const { return looseCount_; }
    Signal<FractureChunk&>& chunkLoose() { return chunkLoose_; }

    Result<void> check() const;
    void awake() override;

    static void registerType(ReflectionRegistry& reg);

private:
    friend class FractureChunk;
    void build();
    void generate();

    float breakImpulse_ = kDefaultBreakImpulse;
    float chunkMass_ = 20;  // kg
    std::string looseLayer_ = "debris";
    float looseLifetime_ = 0;  // seconds; 0 keeps loose chunks
    glm::vec3 size_{1.0f};
    glm::vec3 split_{0.0f};  // whole counts; 0 = the wall's children are its chunks
    int looseCount_ = 0;
    bool built_ = false;
    std::vector<Ref<FractureChunk>> chunks_;
    Signal<FractureChunk&> chunkLoose_;
};

}  // namespace tv

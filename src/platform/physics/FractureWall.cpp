/*
 * Builds the list of a wall's chunks once, on awake, and checks the settings it is built from.
 * With split left at zero the list comes from the children that carry a solid collider; otherwise
 * generate() makes a grid of box children. Both ways end with a Ref per chunk in chunks_, which
 * chunks() later filters down to those still standing. The same check() serves the scene loader
 * through registerType() and walls made in code through build().
 */
#include "platform/physics/FractureWall.h"

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/FractureChunk.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/ShapeChecks.h"
#include "platform/render/MeshRenderer.h"

namespace tv {

using namespace shapes;

// A value that fails positive() is dropped without a log line, and the old threshold stays in
// force.
void FractureWall::setBreakImpulse(float ns) {
    if (positive(ns)) breakImpulse_ = ns;
}

// Skips references whose chunk is gone as well as loose ones, so the result can be shorter than
// chunks_ but keeps its order.
std::vector<FractureChunk*> FractureWall::chunks() const {
    std::vector<FractureChunk*> out;
    for (auto& c : chunks_)
        if (c && !c->isLoose()) out.push_back(c.get());
    return out;
}

Result<void> FractureWall::check() const {
    if (!positive(breakImpulse_)) return fail("breakImpulse: must be above 0, got " + num(breakImpulse_));
    if (!positive(chunkMass_)) return fail("chunkMass: must be above 0, got " + num(chunkMass_));
    if (!std::isfinite(looseLifetime_) || looseLifetime_ < 0)
        return fail("looseLifetime: must not be below 0, got " + num(looseLifetime_));
    // A zero split means the children are the chunks; size plays no part then and is not checked.
    if (split_ == glm::vec3(0)) return {};
    // The product is kept in a double so that huge counts cannot overflow an int: 16 × 16 × 16 =
    // 4096 just passes, 17 × 16 × 16 = 4352 is refused.
    double cells = 1;
    for (int i = 0; i < 3; ++i) {
        // Written as a negated >= so that NaN fails too; the floor comparison turns away counts
        // such as 2.5.
        if (!(split_[i] >= 1) || split_[i] != std::floor(split_[i]))
            return fail("split: needs three whole counts of at least 1 (or all 0), got (" + num(split_.x) + ", " +
                        num(split_.y) + ", " + num(split_.z) + ")");
        if (!positive(size_[i])) return fail("size: must be above 0 on every axis");
        cells *= split_[i];
    }
    if (cells > kMaxChunks) return fail("split: " + num(static_cast<float>(cells)) + " chunks, at most " + std::to_string(kMaxChunks));
    return {};
}

void FractureWall::awake() { build(); }

void FractureWall::build() {
    if (built_) return;
    // Set before the check, so a refused wall is not tried again by a later call.
    built_ = true;
    if (!check()) return;  // the loader refuses such walls; one made in code stays whole
    if (split_ != glm::vec3(0)) {
        generate();
        return;
    }
    for (SceneObject* child : object().children()) {
        bool solid = false;
        // A child with nothing but triggers or wheels has nothing solid to hit, so it does not
        // become a chunk.
        for (Collider* c : child->getComponents<Collider>()) solid |= !c->isTrigger() && c->kind() != Collider::Kind::Wheel;
        if (!solid) continue;
        FractureChunk* chunk = child->getComponent<FractureChunk>();
        if (!chunk) chunk = &child->addComponent<FractureChunk>();
        chunks_.emplace_back(chunk);
    }
}

void FractureWall::generate() {
    Scene* scene = object().scene();
    if (!scene) return;
    PhysicsSystem* system = hasRuntime() ? runtime().get<PhysicsSystem>() : nullptr;
    int nx = static_cast<int>(split_.x), ny = static_cast<int>(split_.y), nz = static_cast<int>(split_.z);
    // Metres per cell: size (4, 2, 0.5) split (4, 2, 1) gives cells of (1, 1, 0.5).
    glm::vec3 cell = size_ / split_;
    // The wall's own look, if it has one, goes to its chunks: unit boxes scaled to a cell.
    MeshRenderer* look = object().getComponent<MeshRenderer>();
    if (look) look->setEnabled(false);
    int index = 0;
    // x runs fastest, then z, then y, so numbering fills the lowest course first: index = ix + nx
    // × (iz + nz × iy).
    for (int iy = 0; iy < ny; ++iy)
        for (int iz = 0; iz < nz; ++iz)
            for (int ix = 0; ix < nx; ++ix) {
                SceneObject& o = scene->createObject("Chunk_" + std::to_string(index++), &object());
                // The half steps centre the grid on the wall's origin: 4 m in 4 cells puts x
                // centres at −1.5, −0.5, 0.5 and 1.5.
                o.transform().setLocalPosition(-size_ * 0.5f + cell * (glm::vec3(ix, iy, iz) + 0.5f));
                o.transform().setLocalScale(cell);
                o.addComponent<BoxCollider>();  // a unit box: the cell's scale sizes it
                if (look) {
                    auto& r = o.addComponent<MeshRenderer>();
                    r.mesh = "box";
                    r.material = look->material;
                    r.castShadows = look->castShadows;
                    r.meshChanged();
                }
                FractureChunk& chunk = o.addComponent<FractureChunk>();
                // Listed before the signal goes out, so a listener that asks the wall for its
                // chunks finds this one among them.
                chunks_.emplace_back(&chunk);
                if (system) system->chunkCreated().emit(*this, chunk);
            }
}

void FractureWall::registerType(ReflectionRegistry& reg) {
    reg.component<FractureWall>("FractureWall")
        .field("breakImpulse", &FractureWall::breakImpulse_)
        .field("chunkMass", &FractureWall::chunkMass_)
        .field("looseLayer", &FractureWall::looseLayer_)
        .field("looseLifetime", &FractureWall::looseLifetime_)
        .field("size", &FractureWall::size_)
        .field("split", &FractureWall::split_)
        .validate([](FractureWall& w) { return w.check(); });
}

}  // namespace tv

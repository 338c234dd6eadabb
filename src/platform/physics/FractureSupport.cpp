/*
 * Makes chunks fall when nothing below holds them. start() takes each chunk's box in the wall's
 * frame and records, by index into chunks_, which chunks stand on which. From then on the wall's
 * chunkLoose signal drives loose(), which frees chunks whose supports have all gone. Each one
 * freed raises the same signal, so a collapse climbs the wall by itself.
 */
#include "platform/physics/FractureSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/FractureChunk.h"
#include "platform/physics/FractureWall.h"

namespace tv {

namespace {

// Axis-aligned corners in the wall's local space, lo below hi on each axis.
struct Box {
    glm::vec3 lo, hi;
};

// The chunk's box in its wall's frame; false when it is not a square box there.
bool boxOf(const FractureChunk& chunk, Box& out) {
    const Transform& t = chunk.object().transform();
    const glm::quat q = t.localRotation();
    // q and -q are the same rotation, so a w near either 1 or -1 means the chunk is not turned.
    if (std::abs(std::abs(q.w) - 1.0f) > 1e-4f) return false;  // turned in the wall
    glm::vec3 size(1.0f), center(0.0f);
    // A chunk without a BoxCollider is treated as a unit cube scaled by its transform.
    if (const BoxCollider* box = chunk.object().getComponent<BoxCollider>()) {
        size = box->size();
        center = box->center();
    }
    const glm::vec3 half = glm::abs(size * t.localScale()) * 0.5f;
    const glm::vec3 mid = t.localPosition() + center * t.localScale();
    out = {mid - half, mid + half};
    return true;
}

// Compares x and z only. The overlap must exceed tol, so chunks that merely share an edge do not
// carry each other.
bool overlapAcross(const Box& a, const Box& b, float tol) {
    return a.lo.x < b.hi.x - tol && b.lo.x < a.hi.x - tol && a.lo.z < b.hi.z - tol && b.lo.z < a.hi.z - tol;
}

}  // namespace

void FractureSupport::start() {
    FractureWall* wall = object().getComponent<FractureWall>();
    if (!wall) return;
    wall_.reset(wall);
    std::vector<Box> boxes;
    // boxes, square and chunks_ grow together, so one index means the same chunk in all three.
    // Turned chunks keep their slot but take no part in the support links.
    std::vector<bool> square;
    for (FractureChunk* c : wall->chunks()) {
        Box b{};
        square.push_back(boxOf(*c, b));
        boxes.push_back(b);
        chunks_.emplace_back(c);
    }
    const size_t n = chunks_.size();
    carries_.assign(n, {});
    standsOn_.assign(n, {});
    // The lowest underside of the square chunks counts as the ground.
    float ground = std::numeric_limits<float>::max();
    for (size_t i = 0; i < n; ++i)
        if (square[i]) ground = std::min(ground, boxes[i].lo.y);
    for (size_t i = 0; i < n; ++i) {
        // Bottom-row chunks get no supports, and as they appear in no carries_ list, loose() does
        // not free them.
        if (!square[i] || std::abs(boxes[i].lo.y - ground) <= tolerance) continue;
        for (size_t j = 0; j < n; ++j) {
            if (j == i || !square[j]) continue;
            // The top of j must meet the underside of i: with a tolerance of 0.05, a top at 1.02
            // carries an underside at 1.0, but one at 1.1 does not.
            if (std::abs(boxes[j].hi.y - boxes[i].lo.y) > tolerance) continue;
            if (!overlapAcross(boxes[i], boxes[j], tolerance)) continue;
            standsOn_[i].push_back(static_cast<int>(j));
            carries_[j].push_back(static_cast<int>(i));
        }
    }
    // The callback holds a handle, not a bare pointer, and does nothing once this component has
    // gone.
    Ref<FractureSupport> self(this);
    connection_ = wall->chunkLoose().connect([self](FractureChunk& c) {
        if (self) self->loose(c);
    });
}

void FractureSupport::onDestroy() {
    // The wall may have been destroyed first, so its handle is tested before disconnecting.
    if (wall_ && connection_) wall_->chunkLoose().disconnect(connection_);
    connection_ = 0;
}

void FractureSupport::loose(FractureChunk& chunk) {
    size_t index = chunks_.size();
    for (size_t i = 0; i < chunks_.size(); ++i)
        if (chunks_[i].get() == &chunk) index = i;
    if (index == chunks_.size()) return;
    // Copied: freeing one may free others before this loop goes on.
    const std::vector<int> above = carries_[index];
    for (int a : above) {
        FractureChunk* upper = chunks_[static_cast<size_t>(a)].get();
        if (!upper || upper->isLoose()) continue;
        // One remaining support is enough to hold a chunk; a destroyed one counts as gone.
        bool held = false;
        for (int s : standsOn_[static_cast<size_t>(a)]) {
            FractureChunk* below = chunks_[static_cast<size_t>(s)].get();
            held |= below && !below->isLoose();
        }
        // Its signal re-enters loose() before this loop continues. With C on B on A, losing A
        // frees B, and that nested call frees C. A chunk that is not destructible stays put and
        // goes on holding what is above it.
        if (!held) upper->breakLoose();
    }
}

void FractureSupport::registerType(ReflectionRegistry& reg) {
    reg.component<FractureSupport>("FractureSupport").field("tolerance", &FractureSupport::tolerance);
}

}  // namespace tv

/*
 * Turns a triangle list into a Bullet shape: a convex hull of the points, or a triangle mesh with
 * a bounding tree. usedVertices() and usedIndices() choose between the collider's own triangles
 * and those the physics system fetched for it, and buildShape() works from that choice. check()
 * has to pass before buildShape() runs, since the indices are used there without a range test. The
 * shape leaves with a volume above zero, taken from the triangles or, failing that, from the
 * bounding box.
 */
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include "platform/physics/ShapeChecks.h"

namespace tv {

using namespace shapes;

namespace {

// Convex hulls with many points make every contact test slow; Bullet's hull builder keeps
// the outline with at most this many.
constexpr size_t kHullPointLimit = 64;
// Bullet pads a hull by its margin on every side (4 cm by default): keep the pad to 1 cm so
// that a convex mesh rests where it is drawn.
constexpr float kHullMargin = 0.01f;

// Sums the signed tetrahedra between the origin and each triangle; for a closed mesh with
// consistent winding the parts outside cancel, wherever the origin lies. The triangle (1,0,0),
// (0,1,0), (0,0,1) adds 1/6. The absolute value makes inward winding and mirrored scales come out
// positive.
float signedVolume(const std::vector<glm::vec3>& v, const std::vector<int>& idx, const glm::vec3& scale) {
    double vol = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        glm::vec3 a = v[idx[t]] * scale, b = v[idx[t + 1]] * scale, c = v[idx[t + 2]] * scale;
        vol += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(std::fabs(vol));
}

}  // namespace

void MeshCollider::setConvex(bool convex) {
    if (convex_ == convex) return;
    convex_ = convex;
    shapeChanged();
}

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<int> indices) {
    auto oldV = std::move(vertices_);
    auto oldI = std::move(indices_);
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // check() reads the members, so the new triangles must be in place before it runs; on refusal
    // the old pair goes back and the shape is not rebuilt.
    if (!accept(check())) {
        vertices_ = std::move(oldV);
        indices_ = std::move(oldI);
        return;
    }
    shapeChanged();
}

// This and usedIndices() both decide by vertices_, so indices are not paired with vertices from
// the other source.
const std::vector<glm::vec3>& MeshCollider::usedVertices() const {
    return vertices_.empty() ? sourcedVertices_ : vertices_;
}

const std::vector<int>& MeshCollider::usedIndices() const { return vertices_.empty() ? sourcedIndices_ : indices_; }

Result<void> MeshCollider::checkTriangles(const std::vector<glm::vec3>& v, const std::vector<int>& idx,
                                          const char* what) {
    // Testing for emptiness first also keeps v.size() - 1 in the message below from wrapping
    // around.
    if (idx.size() < 3 || v.empty()) return fail(std::string(what) + ": mesh has no triangles");
    if (idx.size() % 3 != 0)
        return fail("indices: " + std::to_string(idx.size()) + " indices are not whole triangles (three each)");
    // The negative test precedes the cast, which would turn −1 into a huge number. With 4
    // vertices, index 4 is reported as outside 0..3.
    for (size_t i = 0; i < idx.size(); ++i)
        if (idx[i] < 0 || static_cast<size_t>(idx[i]) >= v.size())
            return fail("indices: [" + std::to_string(i) + "] = " + std::to_string(idx[i]) + " is not a vertex (0.." +
                        std::to_string(v.size() - 1) + ")");
    for (auto& p : v)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return fail("vertices: not finite");
    return {};
}

Result<void> MeshCollider::check() const {
    // Giving just one of the two lists counts as own triangles and is refused by checkTriangles().
    if (vertices_.empty() && indices_.empty()) {
        if (sourcedIndices_.empty()) return fail("mesh: mesh has no triangles");
        return checkTriangles(sourcedVertices_, sourcedIndices_, "mesh");
    }
    return checkTriangles(vertices_, indices_, "vertices");
}

ColliderShape MeshCollider::buildShape(const glm::vec3& scale) const {
    const auto& v = usedVertices();
    const auto& idx = usedIndices();
    ColliderShape out;
    out.convex = convex_;
    if (convex_) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which then runs once after the last point.
        // Points that no triangle uses still shape the hull.
        for (auto& p : v) hull->addPoint(btVector3(p.x * scale.x, p.y * scale.y, p.z * scale.z), false);
        hull->recalcLocalAabb();
        if (hull->getNumPoints() > static_cast<int>(kHullPointLimit)) {
            btShapeHull reduced(hull.get());
            reduced.buildHull(hull->getMargin());
            // The reduced points are copied into a new hull because `reduced` ends with this
            // block.
            auto small = std::make_unique<btConvexHullShape>();
            for (int i = 0; i < reduced.numVertices(); ++i) small->addPoint(reduced.getVertexPointer()[i], false);
            small->recalcLocalAabb();
            hull = std::move(small);
        }
        hull->optimizeConvexHull();
        hull->setMargin(kHullMargin);
        out.shape = std::move(hull);
    } else {
        // 32-bit indices, so meshes beyond 65,535 vertices fit.
        out.triangles = std::make_unique<btTriangleMesh>(true, false);
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            auto p = [&](int k) {
                const glm::vec3& q = v[static_cast<size_t>(idx[t + static_cast<size_t>(k)])];
                return btVector3(q.x * scale.x, q.y * scale.y, q.z * scale.z);
            };
            // False skips the search for equal vertices, so each triangle brings three of its own.
            out.triangles->addTriangle(p(0), p(1), p(2), false);
        }
        // The Bullet shape points into the triangle mesh without copying it, so `out` carries both
        // and they must live equally long.
        out.shape = std::make_unique<btBvhTriangleMeshShape>(out.triangles.get(), true);
    }
    float vol = signedVolume(v, idx, scale);
    // A flat mesh can enclose no volume; its bounding box stands in, with a floor of 1e-6 so that
    // the result stays above zero.
    if (vol <= 0) {
        btVector3 lo, hi;
        out.shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 e = hi - lo;
        vol = std::max(e.x() * e.y() * e.z(), 1e-6f);
    }
    out.volume = vol;
    return out;
}

void MeshCollider::registerType(ReflectionRegistry& reg) {
    auto b = reg.component<MeshCollider>("MeshCollider");
    registerCommon(b);
    b.field("convex", &MeshCollider::convex_)
        .field("vertices", &MeshCollider::vertices_)
        .field("indices", &MeshCollider::indices_)
        .validate([](MeshCollider& c) -> Result<void> {
            // The fetched triangles are not consulted here: the presence of a MeshRenderer is
            // enough, and its triangles are checked when the physics system rebuilds the shape.
            if (!c.vertices_.empty() || !c.indices_.empty()) return checkTriangles(c.vertices_, c.indices_, "vertices");
            // No own triangles: the object's drawn mesh must supply them.
            for (auto& comp : c.object().components())
                if (comp->typeName() == "MeshRenderer") return {};
            return fail("vertices: mesh has no triangles (give vertices and indices, or a mesh on the object)");
        });
}

}  // namespace tv

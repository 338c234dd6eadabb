/*
 * Generates the built-in shapes and checks and converts meshes supplied as plain arrays. Each
 * built-in shape is put together with a MeshBuilder, which appends vertices, hands back their
 * indices and fixes the winding of each triangle from the vertex normals. makeBuiltinMesh picks
 * the shape function, while makeCustomMesh fills a MeshData directly and keeps the caller's
 * winding. Both paths compute the bounds last, once all vertices are in place.
 */
#include "platform/render/MeshData.h"

#include <cmath>
#include <string>

namespace tv {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24;  // around the axis of round shapes
constexpr int kRings = 16;     // pole to pole of a sphere

// Collects one mesh. Vertices must be added before the triangles that use them, since triangle()
// reads their positions and normals.
class MeshBuilder {
public:
    // The normal may have any length but zero, as it is normalized here.
    uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        mesh_.vertices.push_back({p, glm::normalize(n), uv});
        return static_cast<uint32_t>(mesh_.vertices.size() - 1);
    }
    // Keeps the triangle only if it has area, wound so its cross product follows the normals.
    void triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = mesh_.vertices;
        glm::vec3 n = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        // n is twice the triangle's area in length, and the test is on its square, so areas under
        // about 5e-8 are dropped. This removes the collapsed halves of quads at a sphere's poles,
        // where a ring has shrunk to a point.
        if (glm::dot(n, n) < 1e-14f) return;
        // Callers may therefore pass corners in either direction, as long as the normals point
        // outward.
        if (glm::dot(n, v[a].normal + v[b].normal + v[c].normal) < 0) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    // The corners must go around the edge, because the split runs along the diagonal from a to c.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // A flat polygon face from its corners in order around the edge.
    void face(std::initializer_list<glm::vec3> corners, std::initializer_list<glm::vec2> uvs, glm::vec3 n) {
        // The polygon is cut as a fan from its first corner, so it must be convex: four corners
        // give (0, 1, 2) and (0, 2, 3). There must be at least as many uvs as corners, as the
        // iterator is not checked.
        uint32_t first = static_cast<uint32_t>(mesh_.vertices.size());
        auto uv = uvs.begin();
        for (const auto& p : corners) vertex(p, n, *uv++);
        for (uint32_t i = 1; i + 1 < corners.size(); ++i) triangle(first, first + i, first + i + 1);
    }
    // A ring of vertices around Y at height y, with normals from normalFor(angle).
    template <class F>
    uint32_t ring(float radius, float y, float v, F normalFor) {
        uint32_t first = static_cast<uint32_t>(mesh_.vertices.size());
        // One vertex more than there are segments: the last repeats the first position with u = 1
        // instead of 0. Sharing a single vertex there would squeeze the whole texture backwards
        // into the last segment.
        for (int s = 0; s <= kSegments; ++s) {
            float a = 2 * kPi * s / kSegments;
            glm::vec3 p(radius * std::sin(a), y, radius * std::cos(a));
            vertex(p, normalFor(a), {static_cast<float>(s) / kSegments, v});
        }
        return first;
    }
    void joinRings(uint32_t lower, uint32_t upper) {
        // Both arguments are first indices returned by ring(); s + 1 stays valid because of the
        // extra seam vertex.
        for (int s = 0; s < kSegments; ++s) quad(lower + s, lower + s + 1, upper + s + 1, upper + s);
    }
    // A flat disc with its own rim vertices, because a side wall's vertices at the same place have
    // different normals and the edge would be shaded as if round.
    void cap(float radius, float y, float ny) {
        uint32_t centre = vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(mesh_.vertices.size());
        for (int s = 0; s <= kSegments; ++s) {
            float a = 2 * kPi * s / kSegments;
            vertex({radius * std::sin(a), y, radius * std::cos(a)}, {0, ny, 0},
                   {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        }
        for (int s = 0; s < kSegments; ++s) triangle(centre, first + s, first + s + 1);
    }
    // Moves the mesh out, so it is the builder's last call.
    MeshData take() {
        mesh_.computeBounds();
        return std::move(mesh_);
    }

private:
    MeshData mesh_;
};

// Each face has four vertices of its own, 24 in all, so that edges stay sharp and every side shows
// the full texture.
MeshData makeBox() {
    MeshBuilder b;
    const float h = 0.5f;
    const std::initializer_list<glm::vec2> uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    b.face({{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, uv, {0, 0, 1});
    b.face({{h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}}, uv, {0, 0, -1});
    b.face({{h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}}, uv, {1, 0, 0});
    b.face({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}}, uv, {-1, 0, 0});
    b.face({{-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}}, uv, {0, 1, 0});
    b.face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, uv, {0, -1, 0});
    return b.take();
}

// Rings from one pole to the other of a sphere of radius r, its two halves pulled apart by
// `stretch` (a capsule's straight part).
MeshData makeRoundedBody(float r, float stretch) {
    MeshBuilder b;
    uint32_t prev = 0;
    int rings = kRings + (stretch > 0 ? 1 : 0);
    for (int i = 0; i <= rings; ++i) {
        // A capsule repeats the equator ring, one copy for each half.
        int k = stretch > 0 && i > kRings / 2 ? i - 1 : i;
        float phi = kPi * k / kRings;  // 0 at the bottom pole
        // The lower half moves down and the upper half up by half the stretch. With r = 0.5 and
        // stretch 1 the equators lie at -0.5 and 0.5 and the poles at -1 and 1, so the capsule is
        // 2 high.
        float y = -r * std::cos(phi) + (stretch > 0 ? (i > kRings / 2 ? stretch / 2 : -stretch / 2) : 0);
        float rr = r * std::sin(phi);
        float ny = -std::cos(phi);
        float sn = std::sin(phi);
        // v advances evenly by ring, not by height. The normals ignore the stretch, so they are
        // level at both equators and the wall joins the halves smoothly.
        uint32_t ring = b.ring(rr, y, static_cast<float>(i) / rings,
                               [&](float a) { return glm::vec3(sn * std::sin(a), ny, sn * std::cos(a)); });
        if (i > 0) b.joinRings(prev, ring);
        prev = ring;
    }
    return b.take();
}

// Radius 0.5 and height 2, from -1 to 1, the same overall size as the capsule.
MeshData makeCylinder() {
    MeshBuilder b;
    auto side = [](float a) { return glm::vec3(std::sin(a), 0, std::cos(a)); };
    uint32_t lo = b.ring(0.5f, -1, 0, side);
    uint32_t hi = b.ring(0.5f, 1, 1, side);
    b.joinRings(lo, hi);
    b.cap(0.5f, 1, 1);
    b.cap(0.5f, -1, -1);
    return b.take();
}

MeshData makeCone() {
    MeshBuilder b;
    // Side normals lean up by the slope: radius 0.5 over height 1.
    auto side = [](float a) { return glm::normalize(glm::vec3(std::sin(a), 0.5f, std::cos(a))); };
    uint32_t base = b.ring(0.5f, -0.5f, 0, side);
    // The apex is one vertex per segment so each keeps its own side normal.
    uint32_t apex = b.ring(0.0f, 0.5f, 1, side);
    // One triangle per segment is enough: the upper ring has radius 0, so a quad's second half
    // would have no area.
    for (int s = 0; s < kSegments; ++s) b.triangle(base + s, base + s + 1, apex + s);
    b.cap(0.5f, -0.5f, -1);
    return b.take();
}

MeshData makePlane() {
    MeshBuilder b;
    // A single quad of 10 by 10 units at y = 0, facing up.
    b.face({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 0});
    return b.take();
}

// The slope climbs from the bottom edge at z = -0.5 to the top edge at z = 0.5. Its direction is
// (0, 1, 1), so (0, 1, -1) is at right angles to it and points outward.
MeshData makeWedge() {
    MeshBuilder b;
    const float h = 0.5f;
    const std::initializer_list<glm::vec2> uv4 = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    b.face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, uv4, {0, -1, 0});  // bottom
    b.face({{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, uv4, {0, 0, 1});       // back
    b.face({{-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}}, uv4,
           glm::normalize(glm::vec3(0, 1, -1)));  // slope
    b.face({{h, -h, -h}, {h, -h, h}, {h, h, h}}, {{0, 0}, {1, 0}, {1, 1}}, {1, 0, 0});
    b.face({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}}, {{0, 0}, {1, 0}, {1, 1}}, {-1, 0, 0});
    return b.take();
}

}  // namespace

void MeshData::computeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = glm::vec3(0);
        return;
    }
    // Starts from a real vertex; starting from zero would stretch the bounds to the origin for a
    // mesh that lies away from it.
    boundsMin = boundsMax = vertices[0].position;
    for (const auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

// The match is exact and case-sensitive; an unknown name gives nullopt and leaves the response to
// the caller.
std::optional<BuiltinMesh> builtinMeshFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, BuiltinMesh> kNames[] = {
        {"box", BuiltinMesh::Box},       {"cylinder", BuiltinMesh::Cylinder}, {"sphere", BuiltinMesh::Sphere},
        {"capsule", BuiltinMesh::Capsule}, {"plane", BuiltinMesh::Plane},     {"cone", BuiltinMesh::Cone},
        {"wedge", BuiltinMesh::Wedge}};
    for (auto& [n, kind] : kNames)
        if (n == name) return kind;
    return std::nullopt;
}

MeshData makeBuiltinMesh(BuiltinMesh kind) {
    switch (kind) {
        case BuiltinMesh::Box: return makeBox();
        case BuiltinMesh::Cylinder: return makeCylinder();
        case BuiltinMesh::Sphere: return makeRoundedBody(0.5f, 0);
        case BuiltinMesh::Capsule: return makeRoundedBody(0.5f, 1.0f);
        case BuiltinMesh::Plane: return makePlane();
        case BuiltinMesh::Cone: return makeCone();
        case BuiltinMesh::Wedge: return makeWedge();
    }
    // Reached only by a value outside the named kinds, which gets a box.
    return makeBox();
}

// Checks all input before building anything and returns the first problem found. Empty normals or
// uvs mean "not given"; otherwise there must be one per vertex. Given normals keep the vertices
// shared, while missing ones lead to flat shading.
Result<MeshData> makeCustomMesh(const std::vector<glm::vec3>& positions, const std::vector<int>& indices,
                                const std::vector<glm::vec3>& normals, const std::vector<glm::vec2>& uvs) {
    if (positions.empty()) return fail("vertices: none given");
    if (indices.empty() || indices.size() % 3 != 0)
        return fail("indices: expected a multiple of three, got " + std::to_string(indices.size()));
    if (!normals.empty() && normals.size() != positions.size())
        return fail("normals: expected one per vertex (" + std::to_string(positions.size()) + "), got " +
                    std::to_string(normals.size()));
    if (!uvs.empty() && uvs.size() != positions.size())
        return fail("uvs: expected one per vertex (" + std::to_string(positions.size()) + "), got " +
                    std::to_string(uvs.size()));
    // The lookups below are unchecked and rely on this loop. The sign is tested before the cast,
    // which would turn a negative index into a huge one.
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= positions.size())
            return fail("indices[" + std::to_string(i) + "]: " + std::to_string(indices[i]) + " is out of range");

    MeshData mesh;
    mesh.doubleSided = true;
    // Without uvs the texture is laid over the mesh from above, one repeat per unit of x and z.
    auto uvOf = [&](int i) { return uvs.empty() ? glm::vec2(positions[i].x, positions[i].z) : uvs[i]; };
    if (!normals.empty()) {
        for (size_t i = 0; i < positions.size(); ++i) {
            // Normalizing a zero vector would give NaN, so such a normal becomes straight up;
            // triangles without area get the same below.
            glm::vec3 n = glm::dot(normals[i], normals[i]) > 0 ? glm::normalize(normals[i]) : glm::vec3(0, 1, 0);
            // Every position is stored, even one that no index uses, so it also counts towards the
            // bounds.
            mesh.vertices.push_back({positions[i], n, uvOf(static_cast<int>(i))});
        }
        mesh.indices.assign(indices.begin(), indices.end());
    } else {
        // Flat shading needs each triangle's own corners.
        for (size_t t = 0; t < indices.size(); t += 3) {
            int a = indices[t], b = indices[t + 1], c = indices[t + 2];
            glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
            n = glm::dot(n, n) > 0 ? glm::normalize(n) : glm::vec3(0, 1, 0);
            // Corners are copied per triangle: a square of 4 vertices and 6 indices becomes 6
            // vertices with indices 0 to 5. The uv is still looked up by the original index.
            for (int i : {a, b, c}) {
                mesh.indices.push_back(static_cast<uint32_t>(mesh.vertices.size()));
                mesh.vertices.push_back({positions[i], n, uvOf(i)});
            }
        }
    }
    mesh.computeBounds();
    return mesh;
}

}  // namespace tv

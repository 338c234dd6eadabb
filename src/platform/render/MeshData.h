// render/MeshData.h — mesh geometry on the CPU: vertices, triangle indices, local bounds, and
// the built-in shapes generated in code. Sizes follow what level designers expect:
//   box       1 × 1 × 1, centred
//   sphere    diameter 1
//   cylinder  diameter 1, height 2 (y −1..1)
//   capsule   diameter 1, height 2 (y −1..1), hemispherical ends
//   plane     10 × 10 in XZ, facing +Y
//   cone      base diameter 1 at y −0.5, apex at y +0.5
//   wedge     1 × 1 × 1 ramp: full bottom and back (+Z) faces, sloping up from front-bottom
// Triangle order: cross(b − a, c − a) points out of the surface (clockwise seen from outside
// in our left-handed world). This file knows no GL; the renderer uploads what it is given.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Result.h"

namespace tv {

struct MeshVertex {
    glm::vec3 position{0};
    glm::vec3 normal{0, 1, 0};
    glm::vec2 uv{0};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    glm::vec3 boundsMin{0};         // local space, metres
    glm::vec3 boundsMax{0};
    bool doubleSided = false;       // designer meshes may wind either way

    void computeBounds();
};

enum class BuiltinMesh { Box = 1, Cylinder, Sphere, Capsule, Plane, Cone, Wedge };
constexpr int kBuiltinMeshCount = 7;

// "box", "cylinder", "sphere", "capsule", "plane", "cone", "wedge"
std::optional<BuiltinMesh> builtinMeshFromName(std::string_view name);
MeshData makeBuiltinMesh(BuiltinMesh kind);

// A mesh from designer data. Normals are flat per triangle unless given one per vertex;
// uvs are planar (x, z) unless given one per vertex. Fails on an index out of range, a
// count that is not a multiple of three, or mismatched normal/uv counts.
Result<MeshData> makeCustomMesh(const std::vector<glm::vec3>& positions, const std::vector<int>& indices,
                                const std::vector<glm::vec3>& normals = {}, const std::vector<glm::vec2>& uvs = {});

}  // namespace tv

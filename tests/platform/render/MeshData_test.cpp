/*
 * Checks the built-in shapes and the custom mesh maker on plain vertex data, with no window or
 * renderer. Each row of a shape table is looked up by name, built, and compared with its expected
 * bounds, then walked triangle by triangle for winding, normals and texture coordinates; solids
 * must also enclose the expected volume. Custom meshes are tested once for normals derived from
 * the winding, then through a table of bad inputs whose error text must begin with the field at
 * fault.
 */
#include "platform/render/MeshData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tv::BuiltinMesh;

struct ShapeCase {
    const char* name;
    glm::vec3 min, max;
    // Zero also switches off the centre and volume checks in the test. A positive value therefore
    // suits convex solids only: in a hollowed one, a correct face may look towards the centre.
    float volume;  // 0 for open shapes
    bool flat;     // every face flat: each corner's normal is its face's
};

// Adds up the signed tetrahedra between the origin and each triangle. Outward winding on a closed
// surface gives a positive total, and inward winding gives the same size below zero. The index
// count must be a multiple of three, since each step reads i + 2.
float signedVolume(const tv::MeshData& m) {
    double v = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                  c = m.vertices[m.indices[i + 2]].position;
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

struct BuiltinMeshTest : ::testing::TestWithParam<ShapeCase> {};

TEST_P(BuiltinMeshTest, HasItsSizeAndFacesOutward) {
    const ShapeCase& c = GetParam();
    auto kind = tv::builtinMeshFromName(c.name);
    ASSERT_TRUE(kind) << c.name;
    tv::MeshData m = tv::makeBuiltinMesh(*kind);
    ASSERT_FALSE(m.indices.empty());
    // Keeps the i + 1 and i + 2 reads below, and those in signedVolume, inside the index list.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(m.boundsMin[k], c.min[k], 1e-4f) << c.name << " axis " << k;
        EXPECT_NEAR(m.boundsMax[k], c.max[k], 1e-4f) << c.name << " axis " << k;
    }
    // The mean of the corners lies strictly inside a convex solid (the wedge's slope passes
    // through its box's centre, so that would not do).
    glm::vec3 centre(0);
    for (const auto& v : m.vertices) centre += v.position / static_cast<float>(m.vertices.size());
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        ASSERT_LT(m.indices[i + 2], m.vertices.size());
        const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
        // Not normalised: its direction comes from the winding and its length is twice the area,
        // so zero means a collapsed triangle.
        glm::vec3 n = glm::cross(b.position - a.position, d.position - a.position);
        ASSERT_GT(glm::length(n), 0) << c.name << " triangle " << i / 3 << " has no area";
        // The corner normals are summed because on curved shapes each may tilt away from the face;
        // together they must still point to its side.
        EXPECT_GT(glm::dot(n, a.normal + b.normal + d.normal), 0) << c.name << " triangle " << i / 3;
        if (c.flat)
            for (const auto* v : {&a, &b, &d})
                EXPECT_LT(glm::distance(v->normal, glm::normalize(n)), 1e-4f) << c.name << " triangle " << i / 3 << " is lit tilted";
        // A texture lies on it whole and unsmeared: coordinates inside the picture, and no
        // triangle squeezed to a line of it.
        for (const auto* v : {&a, &b, &d})
            EXPECT_TRUE(v->uv.x >= 0 && v->uv.x <= 1 && v->uv.y >= 0 && v->uv.y <= 1) << c.name << " triangle " << i / 3;
        const glm::vec2 du = b.uv - a.uv, dv = d.uv - a.uv;
        // This is twice the triangle's area in texture space; abs lets mirrored mappings pass.
        EXPECT_GT(std::abs(du.x * dv.y - du.y * dv.x), 1e-6f) << c.name << " triangle " << i / 3 << " smears its texture";
        if (c.volume > 0) {
            glm::vec3 mid = (a.position + b.position + d.position) / 3.0f;
            EXPECT_GT(glm::dot(n, mid - centre), 0) << c.name << " triangle " << i / 3 << " faces inward";
        }
    }
    if (c.volume > 0) {
        // The 3 % margin leaves room for flat facets cutting inside a curve: the sphere's π/6 is
        // about 0.524, so it may miss by about 0.016.
        EXPECT_NEAR(signedVolume(m), c.volume, c.volume * 0.03f) << c.name << " is not closed";
    }
}

constexpr float kPi = 3.14159265f;
// Volumes follow from radius 0.5. The capsule is a cylinder of height 1 plus two half spheres, π/4
// + π/6, about 1.309; the wedge is half the unit box.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BuiltinMeshTest,
    ::testing::Values(ShapeCase{"box", glm::vec3(-0.5f), glm::vec3(0.5f), 1.0f, true},
                      ShapeCase{"sphere", glm::vec3(-0.5f), glm::vec3(0.5f), kPi / 6, false},
                      ShapeCase{"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, kPi * 0.25f * 2, false},
                      ShapeCase{"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, kPi * 0.25f + kPi / 6, false},
                      ShapeCase{"cone", glm::vec3(-0.5f), glm::vec3(0.5f), kPi * 0.25f / 3, false},
                      ShapeCase{"wedge", glm::vec3(-0.5f), glm::vec3(0.5f), 0.5f, true},
                      ShapeCase{"plane", {-5, 0, -5}, {5, 0, 5}, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuiltinMeshNames, UnknownNameIsNotAMesh) {
    EXPECT_FALSE(tv::builtinMeshFromName("cube"));
    EXPECT_FALSE(tv::builtinMeshFromName("custom"));
}

TEST(CustomMesh, FlatNormalsFollowTheWinding) {
    // One upward-facing triangle (clockwise seen from above in our left-handed world).
    auto m = tv::makeCustomMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
    ASSERT_TRUE(m) << m.error().text();
    ASSERT_EQ(m->vertices.size(), 3u);
    // Worked through: (0,0,1) × (1,0,0) = (0,1,0), so every corner should point straight up.
    for (auto& v : m->vertices) EXPECT_NEAR(v.normal.y, 1.0f, 1e-6f);
    EXPECT_TRUE(m->doubleSided);
    EXPECT_EQ(m->boundsMax, glm::vec3(1, 0, 1));
}

struct BadMeshCase {
    std::vector<glm::vec3> positions;
    std::vector<int> indices;
    std::vector<glm::vec3> normals;
    const char* field;
};
struct CustomMeshErrors : ::testing::TestWithParam<BadMeshCase> {};

TEST_P(CustomMeshErrors, NameTheBadField) {
    const auto& c = GetParam();
    auto m = tv::makeCustomMesh(c.positions, c.indices, c.normals);
    ASSERT_FALSE(m);
    // rfind from position 0 can match only at the start, so the field has to open the message, not
    // merely appear in it.
    EXPECT_EQ(m.error().text().rfind(c.field, 0), 0u) << m.error().text();
}

const std::vector<glm::vec3> kTri = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
// With no vertices every index is out of range too, yet the first row expects "vertices:", so that
// check has to come first. The bracketed number is the place in the index list, not the bad value:
// {0, 1, 3} fails at indices[2]. The last row gives one normal for three vertices.
INSTANTIATE_TEST_SUITE_P(Cases, CustomMeshErrors,
                         ::testing::Values(BadMeshCase{{}, {0, 1, 2}, {}, "vertices:"},
                                           BadMeshCase{kTri, {0, 1}, {}, "indices:"},
                                           BadMeshCase{kTri, {0, 1, 3}, {}, "indices[2]:"},
                                           BadMeshCase{kTri, {0, -1, 2}, {}, "indices[1]:"},
                                           BadMeshCase{kTri, {0, 1, 2}, {{0, 1, 0}}, "normals:"}));

}  // namespace

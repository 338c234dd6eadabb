/*
 * Exercises the step that turns a camera, a sun and a list of draw items into one frame: culling,
 * batching, sorting, shadow casters, the snapped shadow matrix and billboards. The fixture
 * collects items with add and passes them on with build, which returns the finished frame by
 * reference. Batches in that frame are index ranges into one shared instance array, so the tests
 * read colours and positions through firstInstance and instanceCount. Items hold pointers to
 * matrices owned by the fixture, which must not move before the frame is built.
 */
#include "platform/render/FrameBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshLibrary.h"

namespace {

using tv::BuiltinMesh;
using tv::DrawItem;

// A camera at the origin looking along +Z, and items placed by position.
struct FrameBuilderTest : ::testing::Test {
    tv::MeshLibrary meshes;
    // A deque keeps its elements in place when push_back grows it. In a vector, growth would move
    // the matrices and leave the world pointers of earlier items dangling.
    std::deque<glm::mat4> worlds;  // stable addresses
    std::vector<DrawItem> items;
    tv::CameraView camera;
    tv::FrameBuilder builder;

    // The returned reference points into items, and the next add may reallocate that vector.
    // Callers therefore change the item straight away, before adding another one.
    DrawItem& add(glm::vec3 pos, BuiltinMesh mesh = BuiltinMesh::Box, uint32_t texture = 0, glm::vec4 color = {1, 1, 1, 1}) {
        worlds.push_back(glm::translate(glm::mat4(1), pos));
        DrawItem d;
        d.world = &worlds.back();
        d.mesh = tv::MeshLibrary::builtin(mesh);
        d.texture = texture;
        d.color = color;
        const tv::MeshData* m = meshes.get(d.mesh);
        // The bounds come from the mesh's own box under this item's matrix, so culling judges the
        // item where it is placed and at its real size, not just by its centre.
        d.bounds = tv::boundingSphere(m->boundsMin, m->boundsMax, *d.world);
        items.push_back(d);
        return items.back();
    }
    // A shadowMapSize of 0 asks for no shadow pass. sunDir need not have unit length, but it must
    // not be zero because it is normalized here. Quality and billboards keep their defaults, so
    // tests that need them fill a FrameInput themselves.
    const tv::RenderFrame& build(int shadowMapSize = 0, glm::vec3 sunDir = {0, -1, 0}) {
        tv::FrameInput in;
        in.camera = &camera;
        in.items = items;
        in.shadowMapSize = shadowMapSize;
        in.sun.present = true;
        in.sun.direction = glm::normalize(sunDir);
        return builder.build(in);
    }
    // Column 3 of a glm matrix holds the translation, so this gives back the position that was
    // passed to add, or the centre of a billboard.
    static glm::vec3 where(const tv::InstanceData& d) { return glm::vec3(d.model[3]); }
};

struct CullCase {
    const char* what;
    glm::vec3 pos;
    bool visible;
};
// The plain fixture plus WithParamInterface gives each case its parameter along with a fresh
// camera and an empty item list.
struct FrustumCulling : FrameBuilderTest, ::testing::WithParamInterface<CullCase> {};

// Each case adds a single item, so the visible count and the number of opaque batches are either
// both 1 or both 0.
TEST_P(FrustumCulling, KeepsOnlyWhatTheCameraCanSee) {
    const CullCase& c = GetParam();
    add(c.pos);
    const tv::RenderFrame& f = build();
    EXPECT_EQ(f.stats.visible, c.visible ? 1u : 0u) << c.what;
    EXPECT_EQ(f.opaque.size(), c.visible ? 1u : 0u) << c.what;
}

// The last two cases guard against culling by the centre alone. The unit box at x -10.7 reaches in
// to x -10.2, and the one at z 0.2 spans z -0.3 to 0.7, so it surrounds the camera while part of
// it lies ahead.
INSTANTIATE_TEST_SUITE_P(Cases, FrustumCulling,
                         ::testing::Values(CullCase{"ahead", {0, 0, 10}, true},
                                           CullCase{"behind the camera", {0, 0, -10}, false},
                                           CullCase{"far off to the right", {40, 0, 10}, false},
                                           CullCase{"above the view", {0, 30, 10}, false},
                                           CullCase{"beyond the far plane", {0, 0, 1200}, false},
                                           CullCase{"at the left edge, half inside", {-10.7f, 0, 10}, true},
                                           CullCase{"straddling the near plane", {0, 0, 0.2f}, true}));

// With nothing to draw, hasCamera and viewProj must still be filled in. The probe point is the
// camera position plus 10 along z, so it lands on x 0 and y 0 whatever the field of view.
TEST_F(FrameBuilderTest, CameraWithoutItemsStillHasAView) {
    camera.position = {1, 2, 3};
    const tv::RenderFrame& f = build();
    EXPECT_TRUE(f.hasCamera);
    EXPECT_TRUE(f.opaque.empty());
    glm::vec4 p = f.viewProj * glm::vec4(1, 2, 13, 1);  // straight ahead: the centre of the screen
    EXPECT_NEAR(p.x / p.w, 0, 1e-5f);
    EXPECT_NEAR(p.y / p.w, 0, 1e-5f);
    // After the divide by w, a depth strictly between -1 and 1 means that the point lies between
    // the near and far planes.
    EXPECT_GT(p.z / p.w, -1);
    EXPECT_LT(p.z / p.w, 1);
}

// Three kinds of item are added interleaved: three plain boxes, two boxes with texture 5 and one
// sphere. Getting just three batches out of that order requires the builder to group them first.
TEST_F(FrameBuilderTest, BatchesByTextureThenMeshWithContiguousInstances) {
    // Colours tell the items apart in the instance buffer.
    add({0, 0, 10}, BuiltinMesh::Box, 0, {1, 0, 0, 1});
    add({1, 0, 10}, BuiltinMesh::Box, 5, {0, 1, 0, 1});
    add({2, 0, 10}, BuiltinMesh::Sphere, 0, {0, 0, 1, 1});
    add({3, 0, 10}, BuiltinMesh::Box, 0, {1, 0, 0, 1});
    add({4, 0, 10}, BuiltinMesh::Box, 5, {0, 1, 0, 1});
    add({5, 0, 10}, BuiltinMesh::Box, 0, {1, 0, 0, 1});
    add({0, 0, -10}, BuiltinMesh::Box, 0, {1, 1, 1, 1});  // culled
    const tv::RenderFrame& f = build();
    ASSERT_EQ(f.opaque.size(), 3u);
    // This is where the following batch has to begin. A gap or an overlap between two ranges
    // breaks the equality in the loop, and after the last batch it must equal the six visible
    // items.
    uint32_t next = 0;
    for (const auto& b : f.opaque) {
        EXPECT_EQ(b.firstInstance, next);  // back to back, in draw order
        next += b.instanceCount;
        for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i) {
            glm::vec4 col = f.instances[i].color;
            // Each kind has its own colour, so a wrong colour here means that an instance was
            // written into another batch's range.
            if (b.texture == 5) EXPECT_EQ(col, glm::vec4(0, 1, 0, 1));
            else if (b.mesh == tv::MeshLibrary::builtin(BuiltinMesh::Sphere)) EXPECT_EQ(col, glm::vec4(0, 0, 1, 1));
            else EXPECT_EQ(col, glm::vec4(1, 0, 0, 1));
        }
    }
    EXPECT_EQ(next, 6u);
    EXPECT_EQ(f.stats.visible, 6u);
    // Untextured boxes: three instances in one draw.
    EXPECT_EQ(f.opaque[0].texture, 0u);
    EXPECT_EQ(f.opaque[0].mesh, tv::MeshLibrary::builtin(BuiltinMesh::Box));
    EXPECT_EQ(f.opaque[0].instanceCount, 3u);
}

// Blending needs the things behind to be drawn first, so the boxes added at z 5, 30 and 15 must
// come out as 30, 15, 5. Their alpha of 0.5 puts them in the transparent list, while the box at z
// 8 has alpha 1 and stays opaque.
TEST_F(FrameBuilderTest, TransparentPartsDrawFarToNearAfterOpaque) {
    add({0, 0, 5}, BuiltinMesh::Box, 0, {1, 1, 1, 0.5f});
    add({0, 0, 30}, BuiltinMesh::Box, 0, {1, 1, 1, 0.5f});
    add({0, 0, 15}, BuiltinMesh::Box, 0, {1, 1, 1, 0.5f});
    add({0, 0, 8});
    const tv::RenderFrame& f = build();
    ASSERT_EQ(f.opaque.size(), 1u);
    std::vector<float> order;
    // Instances are flattened across batches because the order is what counts, not whether
    // neighbours with the same mesh and texture share a draw.
    for (const auto& b : f.transparent)
        for (uint32_t i = 0; i < b.instanceCount; ++i) order.push_back(where(f.instances[b.firstInstance + i]).z);
    EXPECT_EQ(order, (std::vector<float>{30, 15, 5}));
}

// build still supplies a sun here, so it is the map size of 0 that switches the pass off.
TEST_F(FrameBuilderTest, NoShadowMapMeansNoShadowPass) {
    add({0, 0, 10});
    const tv::RenderFrame& f = build(0);
    EXPECT_FALSE(f.shadowPass);
    EXPECT_TRUE(f.shadowCasters.empty());
}

TEST_F(FrameBuilderTest, CastersUpSunOfTheViewCastEvenWhenUnseen) {
    // The sun shines forward and down, over the camera's shoulder.
    glm::vec3 sun = glm::normalize(glm::vec3(0, -0.5f, 1));
    add({0, 0, 10});                           // seen, casts
    // Following the light from here, 40 steps of (0, -0.5, 1) lead from (0, 20, -30) to (0, 0,
    // 10), right onto the first box.
    add({0, 20, -30});                         // behind the camera, toward the sun: casts into view
    add({300, 0, 10});                         // far to the side: its shadow misses the view
    add({2, 0, 10}).castShadows = false;       // seen, but opted out
    const tv::RenderFrame& f = build(1024, sun);
    ASSERT_TRUE(f.shadowPass);
    // The opted-out box is still drawn, so it counts as visible along with the first one.
    // Visibility and casting are decided separately.
    EXPECT_EQ(f.stats.visible, 2u);
    std::vector<glm::vec3> casters;
    for (const auto& b : f.shadowCasters)
        for (uint32_t i = 0; i < b.instanceCount; ++i) casters.push_back(where(f.instances[b.firstInstance + i]));
    // The order of the casters is not part of the contract, so only their number and their
    // positions are checked.
    ASSERT_EQ(casters.size(), 2u);
    EXPECT_NE(std::find(casters.begin(), casters.end(), glm::vec3(0, 0, 10)), casters.end());
    EXPECT_NE(std::find(casters.begin(), casters.end(), glm::vec3(0, 20, -30)), casters.end());
}

struct MinQualityCase {
    int quality;
    bool drawn;
};
struct MinimumQuality : FrameBuilderTest, ::testing::WithParamInterface<MinQualityCase> {};

// The box keeps the default minimum quality and is present at each level, so the counts are 2 with
// the sphere and 1 without it.
TEST_P(MinimumQuality, BelowItARendererIsNeitherDrawnNorCasts) {
    const MinQualityCase& c = GetParam();
    add({0, 0, 10});                                                        // always there
    add({2, 0, 10}, BuiltinMesh::Sphere).minQuality = tv::kQualityMedium;  // dressing
    tv::FrameInput in;
    in.camera = &camera;
    in.items = items;
    in.shadowMapSize = 1024;  // even with a map, a skipped renderer casts nothing
    in.sun.present = true;
    in.sun.direction = glm::normalize(glm::vec3(0, -1, 0.3f));
    in.quality = c.quality;
    const tv::RenderFrame& f = builder.build(in);
    const uint32_t sphere = tv::MeshLibrary::builtin(BuiltinMesh::Sphere);
    // The sphere is the one item with this mesh id, so finding a batch with that id shows that the
    // item was kept. It works on the drawn list and the caster list alike.
    auto has = [&](const std::vector<tv::DrawBatch>& list) {
        return std::any_of(list.begin(), list.end(), [&](const tv::DrawBatch& b) { return b.mesh == sphere; });
    };
    EXPECT_EQ(f.stats.visible, c.drawn ? 2u : 1u) << "quality " << c.quality;
    EXPECT_EQ(has(f.opaque), c.drawn) << "quality " << c.quality;
    EXPECT_EQ(has(f.shadowCasters), c.drawn) << "quality " << c.quality;
    EXPECT_EQ(f.stats.casters, c.drawn ? 2u : 1u) << "quality " << c.quality;
}

// The plain level 2 must still count as below medium, while medium itself is already enough.
INSTANTIATE_TEST_SUITE_P(Levels, MinimumQuality,
                         ::testing::Values(MinQualityCase{tv::kQualityLow, false}, MinQualityCase{2, false},
                                           MinQualityCase{tv::kQualityMedium, true},
                                           MinQualityCase{tv::kQualityHigh, true}));

TEST_F(FrameBuilderTest, ShadowVolumeMovesInWholeTexels) {
    // Sub-texel camera moves must not slide the shadow map over the world (shimmering edges).
    const int size = 1024;
    glm::vec3 sun = glm::normalize(glm::vec3(-1, -1, 0.5f));
    // Projects the world origin into the shadow map and returns its offset from the nearest whole
    // texel. Clip x 0, for example, becomes texel 512 of 1024, with offset 0. If the volume moves
    // only in whole texels, this offset is the same for each camera position.
    auto texelPhase = [&](glm::vec3 camPos) {
        camera.position = camPos;
        glm::mat4 m = tv::FrameBuilder::shadowMatrix(camera, sun, 60, size);
        glm::vec4 p = m * glm::vec4(0, 0, 0, 1);
        float tx = (p.x * 0.5f + 0.5f) * size, ty = (p.y * 0.5f + 0.5f) * size;
        return glm::vec2(tx - std::round(tx), ty - std::round(ty));
    };
    glm::vec2 first = texelPhase({0, 2, 0});
    for (float dx : {0.013f, 0.21f, 1.7f, 5.05f}) {
        glm::vec2 phase = texelPhase({dx, 2, dx * 0.5f});
        // The tolerance is 0.02 of a texel, which leaves room for float rounding but not for a
        // visible slide.
        EXPECT_NEAR(phase.x, first.x, 0.02f) << dx;
        EXPECT_NEAR(phase.y, first.y, 0.02f) << dx;
    }
}

// Mirroring flips the winding of the triangles, so a mirrored box cannot share a draw with a plain
// one even though mesh and texture match.
TEST_F(FrameBuilderTest, MirroredPartsGetTheirOwnBatch) {
    add({0, 0, 10});
    DrawItem& m = add({1, 0, 10});
    m.mirrored = true;
    const tv::RenderFrame& f = build();
    ASSERT_EQ(f.opaque.size(), 2u);
    EXPECT_NE(f.opaque[0].mirrored, f.opaque[1].mirrored);
}

TEST_F(FrameBuilderTest, BillboardsFaceTheCameraFarToNearAndOnlyInView) {
    add({0, 0, 10});  // one mesh, so the billboards follow other instances in the buffer
    // Each entry gives a centre, a size and a colour after the texture-free position data. The far
    // one has size 2 so that its scaling can be told from a unit quad below.
    std::vector<tv::Billboard> bills = {
        {{0, 0, 5}, 1, {1, 1, 1, 0.5f}},    // near
        {{0, 0, -5}, 1, {1, 1, 1, 0.5f}},   // behind the camera
        {{1, 0, 20}, 2, {1, 1, 1, 0.5f}},   // far
        {{-1, 0, 12}, 1, {1, 1, 1, 0.5f}},  // between
    };
    // build has no parameter for billboards, so the input is filled in here. The sun and the
    // shadow map size keep their defaults.
    tv::FrameInput in;
    in.camera = &camera;
    in.items = items;
    in.billboards = bills;
    const tv::RenderFrame& f = builder.build(in);
    ASSERT_EQ(f.particles.instanceCount, 3u);
    EXPECT_EQ(f.stats.particles, 3u);
    // The box takes instance 0, so the billboards begin at 1.
    EXPECT_EQ(f.particles.firstInstance, 1u);
    const tv::InstanceData* p = &f.instances[f.particles.firstInstance];
    EXPECT_FLOAT_EQ(where(p[0]).z, 20);
    EXPECT_FLOAT_EQ(where(p[1]).z, 12);
    EXPECT_FLOAT_EQ(where(p[2]).z, 5);
    // Edges along the camera's right and up, sized; the quad's normal points back at it.
    EXPECT_NEAR(glm::length(glm::vec3(p[0].model[0])), 2.0f, 1e-5f);
    // The camera looks along +Z, so its right and up axes have no z part. A zero dot product shows
    // that the quad's edge lies parallel to the screen.
    EXPECT_NEAR(glm::dot(glm::vec3(p[0].model[0]), glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(glm::vec3(p[0].model[1]), glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
    EXPECT_NEAR(p[0].model[2].z, -1.0f, 1e-5f);
}

}  // namespace

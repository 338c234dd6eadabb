/*
 * Runs the render system without a window, on scenes loaded from JSON, and inspects the frames it
 * builds. A test loads a scene, changes components, transforms or the quality level, then calls
 * buildFrame and compares what would be drawn. The fixture shares one runtime between the scene
 * loader and the render system, so loaded cameras, lights and mesh renderers reach the system
 * without further wiring. One test installs the system after the scene instead, and a table of
 * faulty scenes checks that loading is all or nothing.
 */
#include "platform/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/RegisterPlatform.h"
#include "support/HeadlessScene.h"

namespace {

// A camera at the origin looking along +Z, a sun, a box ahead and a box behind.
const char* kScene = R"({"objects": [
  {"name": "Cam", "camera": {"fieldOfView": 60}},
  {"name": "Sun", "transform": {"rotation": [50, -30, 0]}, "light": {"shadows": true}},
  {"name": "Ahead", "transform": {"position": [0, 0, 10]}, "mesh": {"mesh": "box"}},
  {"name": "Behind", "transform": {"position": [0, 0, -10]}, "mesh": {"mesh": "sphere"}}
]})";

struct HeadlessRender : ::testing::Test {
    tvtest::HeadlessScene scene{tv::registerPlatformTypes};
    tv::RenderSystem* rs = nullptr;

    HeadlessRender() {
        // The platform's registration may already have brought the render types, so they are added
        // only when MeshRenderer is missing.
        if (!scene.rt().registry().find("MeshRenderer")) tv::registerRenderTypes(scene.rt().registry());
        rs = scene.rt().get<tv::RenderSystem>();
        // A render system that the runtime already has is reused, and a headless one is installed
        // only when there is none. The pointer stays valid only as long as the runtime keeps the
        // system.
        if (!rs) rs = &scene.rt().install(tv::RenderSystem::createHeadless(scene.rt()));
    }
    // Builds the objects apart from the live scene and adopts them only on success, so an error
    // leaves the scene as it was. The text itself must be valid JSON, since parse throws on a
    // syntax error instead of returning one.
    tv::Result<void> load(const char* json) {
        tv::SceneLoader loader(scene.rt().registry(), scene.rt().contentDir(), &scene.rt());
        auto staged = loader.build(nlohmann::json::parse(json), "render_test.json");
        if (!staged) return staged.error();
        scene.scene().adopt(**staged);
        return {};
    }
    // Builds a new frame on each call, so changes made since the last one show up. Positions come
    // out in draw order, opaque before transparent, and culled items are absent.
    std::vector<glm::vec3> drawnPositions() {
        const tv::RenderFrame& f = rs->buildFrame();
        std::vector<glm::vec3> out;
        for (const auto* list : {&f.opaque, &f.transparent})
            for (const auto& b : *list)
                for (uint32_t i = 0; i < b.instanceCount; ++i) out.emplace_back(f.instances[b.firstInstance + i].model[3]);
        return out;
    }
};

TEST_F(HeadlessRender, DrawsWhatTheActiveCameraSees) {
    ASSERT_TRUE(load(kScene));
    EXPECT_TRUE(rs->headless());
    EXPECT_EQ(rs->rendererCount(), 2u);
    EXPECT_EQ(drawnPositions(), std::vector<glm::vec3>{glm::vec3(0, 0, 10)}) << "the box behind is culled";
    // This count is taken before culling, so it includes the sphere behind the camera.
    EXPECT_EQ(rs->lastFrame().stats.items, 2u);
}

TEST_F(HeadlessRender, MovingAPartBehindTheCameraCullsIt) {
    ASSERT_TRUE(load(kScene));
    ASSERT_EQ(drawnPositions().size(), 1u);
    // No scene frame is stepped after these moves, so buildFrame itself has to pick up the new
    // transforms.
    scene.object("Ahead").transform().setPosition({0, 0, -20});
    scene.object("Behind").transform().setPosition({1, 0, 10});
    EXPECT_EQ(drawnPositions(), std::vector<glm::vec3>{glm::vec3(1, 0, 10)});
}

TEST_F(HeadlessRender, DisabledRenderersAndInactiveObjectsAreNotDrawn) {
    ASSERT_TRUE(load(kScene));
    auto* box = scene.object("Ahead").getComponent<tv::MeshRenderer>();
    box->setEnabled(false);
    EXPECT_TRUE(drawnPositions().empty());
    box->setEnabled(true);
    EXPECT_EQ(drawnPositions().size(), 1u);
    scene.object("Ahead").setActive(false);
    EXPECT_TRUE(drawnPositions().empty());
    scene.object("Ahead").setActive(true);
    scene.scene().destroy(scene.object("Ahead"));
    // The checks on destruction come after one scene frame. By then the renderer is no longer
    // counted either, which leaves just the sphere's.
    scene.frame();
    EXPECT_TRUE(drawnPositions().empty());
    EXPECT_EQ(rs->rendererCount(), 1u);
}

// CutScene wins with depth 2 over 0. It is turned by 180 degrees, so it sees only the box at z
// -10. Once it is inactive, the choice falls back to Main and the box at z 10.
TEST_F(HeadlessRender, TheHighestDepthCameraRenders) {
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Main", "camera": {"depth": 0}},
      {"name": "CutScene", "transform": {"rotation": [0, 180, 0]}, "camera": {"depth": 2}},
      {"name": "Ahead", "transform": {"position": [0, 0, 10]}, "mesh": {"mesh": "box"}},
      {"name": "Behind", "transform": {"position": [0, 0, -10]}, "mesh": {"mesh": "box"}}
    ]})"));
    EXPECT_EQ(rs->activeCamera(), scene.object("CutScene").getComponent<tv::Camera>());
    EXPECT_EQ(drawnPositions(), std::vector<glm::vec3>{glm::vec3(0, 0, -10)});
    scene.object("CutScene").setActive(false);
    EXPECT_EQ(rs->activeCamera(), scene.object("Main").getComponent<tv::Camera>());
    EXPECT_EQ(drawnPositions(), std::vector<glm::vec3>{glm::vec3(0, 0, 10)});
}

TEST_F(HeadlessRender, MaterialChangesReachTheNextFrame) {
    ASSERT_TRUE(load(kScene));
    auto* box = scene.object("Ahead").getComponent<tv::MeshRenderer>();
    box->material.mainTextureOffset = {0.25f, 0.5f};  // flowing water moves this every frame
    box->material.color = {1, 0, 0, 1};
    box->material.texture.path = "textures/water.png";
    const tv::RenderFrame& f = rs->buildFrame();
    ASSERT_EQ(f.opaque.size(), 1u);
    // The first two components are the texture scale, still 1, and the last two are the offset set
    // above.
    EXPECT_EQ(f.instances[0].uvTransform, glm::vec4(1, 1, 0.25f, 0.5f));
    EXPECT_EQ(f.instances[0].color, glm::vec4(1, 0, 0, 1));
    // Id 0 stands for no texture, so any other value shows that the path was resolved to a texture
    // id.
    EXPECT_NE(f.opaque[0].texture, 0u);
}

TEST_F(HeadlessRender, QualityDecidesTheShadowPass) {
    ASSERT_TRUE(load(kScene));
    struct Case {
        int level;
        bool shadows;
        int mapSize;
    };
    // The levels go up and down so that the pass is switched off after each map size and on again
    // after being off. Nothing may be left over from the level before.
    for (Case c : {Case{5, true, 2048}, Case{0, false, 0}, Case{3, true, 1024}, Case{0, false, 0}}) {
        rs->setQuality(c.level);
        EXPECT_EQ(rs->quality(), c.level);
        const tv::RenderFrame& f = rs->buildFrame();
        EXPECT_EQ(f.shadowPass, c.shadows) << "quality " << c.level;
        EXPECT_EQ(f.shadowMapSize, c.mapSize) << "quality " << c.level;
        EXPECT_EQ(f.shadowCasters.empty(), !c.shadows) << "quality " << c.level;
    }
    // The light can opt out whatever the quality.
    rs->setQuality(5);
    // This changes the component directly, and the very next frame must respect it.
    scene.object("Sun").getComponent<tv::Light>()->shadows = false;
    EXPECT_FALSE(rs->buildFrame().shadowPass);
}

TEST_F(HeadlessRender, MinQualityFromTheSceneFileKeepsDressingOffLowQuality) {
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Cam", "camera": {"fieldOfView": 60}},
      {"name": "Sun", "transform": {"rotation": [50, -30, 0]}, "light": {"shadows": true}},
      {"name": "Machine", "transform": {"position": [0, 0, 10]}, "mesh": {"mesh": "box"}},
      {"name": "Cone", "transform": {"position": [2, 0, 10]}, "mesh": {"mesh": "cone", "minQuality": 3}}
    ]})"));
    const glm::vec3 cone(2, 0, 10);
    // The cone asks for level 3, so it shows at 5, goes at 0 and must come back at exactly 3. The
    // box stays throughout.
    for (int level : {5, 0, 3}) {
        rs->setQuality(level);
        auto drawn = drawnPositions();
        bool coneDrawn = std::find(drawn.begin(), drawn.end(), cone) != drawn.end();
        EXPECT_EQ(coneDrawn, level >= 3) << "quality " << level;
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), glm::vec3(0, 0, 10)), drawn.end()) << "quality " << level;
    }
}

// The view's centre lands on (640, 360), which matches a window of 1280 by 720. Since y counts
// downward, a point up and to the right has a larger x and a smaller y. The z result is the
// distance along the view, so it is negative behind the camera.
TEST_F(HeadlessRender, WorldToScreenUsesWindowPixelsFromTheTopLeft) {
    ASSERT_TRUE(load(kScene));
    glm::vec3 centre = rs->worldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640, 0.01f);
    EXPECT_NEAR(centre.y, 360, 0.01f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    glm::vec3 upRight = rs->worldToScreenPoint({1, 1, 10});
    EXPECT_GT(upRight.x, 640);
    EXPECT_LT(upRight.y, 360);
    EXPECT_LT(rs->worldToScreenPoint({0, 0, -5}).z, 0) << "behind the camera";
}

TEST_F(HeadlessRender, HeadlessHandsOutTextureIdsButTakesNoScreenshots) {
    // Four bytes are enough for one texel with four channels, and the one-channel upload needs
    // just the first of them.
    uint8_t px[4] = {255, 255, 255, 255};
    uint32_t a = rs->uploadTexture(1, 1, 4, px), b = rs->uploadTexture(1, 1, 1, px);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    auto shot = rs->screenshot("/tmp/never.png");
    ASSERT_FALSE(shot);
    // The error has to say why there is no picture, so the word is looked for in its text.
    EXPECT_NE(shot.error().text().find("headless"), std::string::npos);
}

// The fixture is not used here because it installs the render system before any scene is loaded.
// Here the components exist first, so the system has to collect them from the scene when it is
// installed: two renderers, of which one is in view.
TEST(RenderSystemLate, AddedAfterTheSceneItFindsItsComponents) {
    tv::Log::setEcho(false);
    tv::Runtime rt;
    tv::registerRenderTypes(rt.registry());
    tv::SceneLoader loader(rt.registry(), rt.contentDir(), &rt);
    auto staged = loader.build(nlohmann::json::parse(kScene), "late.json");
    ASSERT_TRUE(staged) << staged.error().text();
    rt.scene().adopt(**staged);
    tv::RenderSystem& sys = rt.install(tv::RenderSystem::createHeadless(rt));
    EXPECT_EQ(sys.rendererCount(), 2u);
    EXPECT_NE(sys.activeCamera(), nullptr);
    EXPECT_NE(sys.activeLight(), nullptr);
    EXPECT_EQ(sys.buildFrame().stats.visible, 1u);
}

struct BadSceneCase {
    const char* part;  // the object's keys after its name
    const char* expect;
};
struct BadRenderScene : HeadlessRender, ::testing::WithParamInterface<BadSceneCase> {};

TEST_P(BadRenderScene, IsRejectedNamingTheField) {
    // The case's keys are spliced in after the name, which makes a scene with a single object
    // called Part.
    std::string json = std::string(R"({"objects": [{"name": "Part", )") + GetParam().part + "}]}";
    auto r = load(json.c_str());
    ASSERT_FALSE(r);
    // The message must name both the object and the field, so that an author can find the mistake
    // in a large scene file.
    EXPECT_NE(r.error().text().find("\"Part\""), std::string::npos) << r.error().text();
    EXPECT_NE(r.error().text().find(GetParam().expect), std::string::npos) << r.error().text();
    EXPECT_EQ(scene.scene().find("Part"), nullptr) << "nothing of a bad file is loaded";
}

// Two vertices allow only the indices 0 and 1, so the third entry is the bad one. A misspelt key
// such as "colour" is refused rather than ignored. The clip planes 5 and 2 and the fog distances
// 50 and 10 are wrong as pairs, and the error names the second field.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRenderScene,
    ::testing::Values(
        BadSceneCase{R"("mesh": {"mesh": "cube"})", "mesh: unknown mesh 'cube'"},
        BadSceneCase{R"("mesh": {"mesh": "custom", "vertices": [[0,0,0],[1,0,0]], "indices": [0,1,2]})", "indices[2]"},
        BadSceneCase{R"("mesh": {"mesh": "box", "material": {"colour": [1,0,0,1]}})", "colour"},
        BadSceneCase{R"("mesh": {"mesh": "box", "material": {"color": "red"}})", "material"},
        BadSceneCase{R"("camera": {"nearClipPlane": 0})", "nearClipPlane"},
        BadSceneCase{R"("camera": {"nearClipPlane": 5, "farClipPlane": 2})", "farClipPlane"},
        BadSceneCase{R"("light": {"intensity": -1})", "intensity"},
        BadSceneCase{R"("components": [{"type": "SceneLighting", "fogStart": 50, "fogEnd": 10}])", "fogEnd"}));

TEST_F(HeadlessRender, CustomMeshFromTheSceneFileIsDrawn) {
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Cam", "camera": {}},
      {"name": "Ramp", "transform": {"position": [0, 0, 10]},
       "mesh": {"mesh": "custom", "vertices": [[0,0,0],[0,1,1],[1,0,0]], "indices": [0,1,2]}}
    ]})"));
    const tv::RenderFrame& f = rs->buildFrame();
    ASSERT_EQ(f.opaque.size(), 1u);
    // A custom mesh gets an id above the count of built-in ones, so the two kinds cannot be
    // confused.
    EXPECT_GT(f.opaque[0].mesh, static_cast<uint32_t>(tv::kBuiltinMeshCount));
    EXPECT_TRUE(f.opaque[0].doubleSided);
    const tv::MeshData* m = rs->meshes().get(f.opaque[0].mesh);
    ASSERT_NE(m, nullptr);
    // The largest value is taken on each axis separately. The corners (0, 1, 1) and (1, 0, 0) give
    // (1, 1, 1), which is not a corner itself.
    EXPECT_EQ(m->boundsMax, glm::vec3(1, 1, 1));
}

}  // namespace

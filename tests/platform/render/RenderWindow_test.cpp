// Windowed rendering under a private Xvfb with Mesa's software GL: real frames, read back.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include <stb_image_write.h>
#include <stb_image.h>
#include <epoxy/gl.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "support/HeadlessScene.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/TextureStore.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneLoader.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 640, kHeight = 360;

// Ground, a box, and a low afternoon sun from the left and behind the camera (it travels
// along (0.66, -0.64, 0.38)), so the box's shadow falls on the ground to its right and back.
// The camera looks on from the front and above.
const char* kLitScene = R"({"objects": [
  {"name": "Cam", "transform": {"position": [0, 6, -12]}, "camera": {"fieldOfView": 50}},
  {"name": "Sun", "transform": {"rotation": [40, 60, 0]}, "light": {"intensity": 1.2, "shadows": true}},
  {"name": "Lighting", "components": [{"type": "SceneLighting"}]},
  {"name": "Ground", "transform": {"scale": [8, 1, 8]},
   "mesh": {"mesh": "plane", "material": {"color": [0.68, 0.60, 0.47, 1]}}},
  {"name": "Box", "transform": {"position": [0, 1, 0], "scale": [2, 2, 2]},
   "mesh": {"mesh": "box", "material": {"color": [0.85, 0.45, 0.12, 1]}}}
]})";

struct Rgb {
    float r = 0, g = 0, b = 0;
    float luma() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

class Image {
public:
    explicit Image(const std::string& png) {
        int n = 0;
        px_ = stbi_load(png.c_str(), &w_, &h_, &n, 3);
    }
    ~Image() { stbi_image_free(px_); }
    bool ok() const { return px_ != nullptr; }
    int width() const { return w_; }
    int height() const { return h_; }
    // Mean of a (2r+1)² block, in 0..255.
    Rgb at(glm::vec2 p, int r = 2) const {
        Rgb sum;
        int n = 0;
        for (int y = int(p.y) - r; y <= int(p.y) + r; ++y)
            for (int x = int(p.x) - r; x <= int(p.x) + r; ++x) {
                if (x < 0 || y < 0 || x >= w_ || y >= h_) continue;
                const unsigned char* c = px_ + (y * w_ + x) * 3;
                sum.r += c[0];
                sum.g += c[1];
                sum.b += c[2];
                ++n;
            }
        if (n) sum = {sum.r / n, sum.g / n, sum.b / n};
        return sum;
    }

private:
    unsigned char* px_ = nullptr;
    int w_ = 0, h_ = 0;
};

float distance(Rgb a, Rgb b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); }

// Mesa, SDL and D-Bus keep a few allocations for the life of the process and unload the
// modules that made them; the leak checker cannot tell those from ours, so it looks away
// while a GL context lives. The headless tests keep our own code under its watch.
struct QuietLeakChecker {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler off;
#endif
};

struct WindowedRender : ::testing::Test {
    QuietLeakChecker quiet;
    fs::path dir;
    std::unique_ptr<tv::Runtime> rt;
    tv::RenderSystem* rs = nullptr;

    virtual std::string litOverride() const { return ""; }

    void SetUp() override {
        auto display = tvtest::ensureDisplay();
        ASSERT_TRUE(display) << display.error().text();
        char tmpl[] = "/tmp/tarvolin-render-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "textures");
        tv::Log::setEcho(false);
        tv::Log::clear();
        tv::RuntimeDesc desc;
        desc.contentDir = dir.string();
        desc.dataDir = dir.string();
        rt = std::make_unique<tv::Runtime>(desc);
        tv::registerRenderTypes(rt->registry());
        auto made = tv::RenderSystem::create(
            *rt, {.window = {.width = kWidth, .height = kHeight, .vsync = false}, .quality = 5, .litFragmentOverride = litOverride()});
        ASSERT_TRUE(made) << made.error().text();
        rs = &rt->install(std::move(*made));
        ASSERT_EQ(rs->screenSize(), glm::ivec2(kWidth, kHeight));
    }
    void TearDown() override {
        rt.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void load(const char* json) {
        tv::SceneLoader loader(rt->registry(), rt->contentDir(), rt.get());
        auto staged = loader.build(nlohmann::json::parse(json), "render_window_test.json");
        ASSERT_TRUE(staged) << staged.error().text();
        rt->scene().adopt(**staged);
    }
    void lookAt(const char* camera, glm::vec3 target) { rt->scene().find(camera)->transform().lookAt(target); }
    std::unique_ptr<Image> shoot(const std::string& name) {
        rt->frame(1.0f / 60.0f);
        std::string path = (dir / (name + ".png")).string();
        auto r = rs->screenshot(path);
        EXPECT_TRUE(r) << r.error().text();
        if (const char* keep = std::getenv("TARVOLIN_KEEP_SHOTS")) fs::copy_file(path, fs::path(keep) / (name + ".png"), fs::copy_options::overwrite_existing);
        auto img = std::make_unique<Image>(path);
        EXPECT_TRUE(img->ok());
        EXPECT_EQ(img->width(), kWidth);
        EXPECT_EQ(img->height(), kHeight);
        return img;
    }
    glm::vec2 screen(glm::vec3 world) { return glm::vec2(rs->worldToScreenPoint(world)); }
};

// Points of the lit scene from its geometry: the shadow is the box's 2 m square footprint
// swept by (2.06, 0, 1.19), the way the sun moves the 2 m top edge along the ground.
struct LitPoints {
    glm::vec3 boxFront{0, 1, -1.0f};
    glm::vec3 shadow{1.8f, 0, 0.8f};
    glm::vec3 litGround{1.8f, 0, -2.5f};  // as far right, out of the shadow
    glm::vec3 litGroundOtherSide{-2.5f, 0, 0};
};

TEST_F(WindowedRender, LitSceneShowsBoxGroundAndShadowWhereTheyBelong) {
    load(kLitScene);
    lookAt("Cam", {0.8f, 0.5f, 0});
    auto img = shoot("lit_scene");
    LitPoints p;
    Rgb box = img->at(screen(p.boxFront)), shadow = img->at(screen(p.shadow)), lit = img->at(screen(p.litGround)),
        litOther = img->at(screen(p.litGroundOtherSide)), sky = img->at({kWidth / 2.0f, 4});
    EXPECT_GT(distance(box, lit), 40) << "the box stands out from the ground";
    EXPECT_GT(box.r, box.b * 1.5f) << "and keeps its orange";
    EXPECT_LT(shadow.luma(), 0.65f * lit.luma()) << "the shadow falls on the ground at +X";
    EXPECT_GT(litOther.luma(), 0.85f * lit.luma()) << "no shadow on the sun's side";
    EXPECT_GT(shadow.luma(), 15) << "ambient light keeps shadows from going black";
    EXPECT_GT(sky.b, sky.r) << "the sky is blue at the top";
    const tv::RenderStats* st = rs->lastStats();
    ASSERT_NE(st, nullptr);
    EXPECT_TRUE(st->shadowPassRan);
    EXPECT_FALSE(st->plainShader);
}

TEST_F(WindowedRender, SwitchingQualityAtRunTimeChangesShadowsAndScale) {
    load(kLitScene);
    lookAt("Cam", {0.8f, 0.5f, 0});
    LitPoints p;
    struct Case {
        int level;
        bool shadowed;
        glm::ivec2 sceneSize;
        int samples;
    };
    const Case cases[] = {{0, false, {384, 216}, 1}, {5, true, {kWidth, kHeight}, 4}, {3, true, {kWidth, kHeight}, 1},
                          {0, false, {384, 216}, 1}};
    for (const Case& c : cases) {
        rs->setQuality(c.level);
        auto img = shoot("quality_" + std::to_string(c.level));
        const tv::RenderStats* st = rs->lastStats();
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(st->shadowPassRan, c.shadowed) << "quality " << c.level;
        EXPECT_EQ(st->sceneSize, c.sceneSize) << "quality " << c.level;
        EXPECT_EQ(st->samples, c.samples) << "quality " << c.level;
        float ratio = img->at(screen(p.shadow)).luma() / img->at(screen(p.litGround)).luma();
        if (c.shadowed)
            EXPECT_LT(ratio, 0.65f) << "quality " << c.level;
        else
            EXPECT_GT(ratio, 0.9f) << "quality " << c.level;
    }
}

// Frames go straight into the window and a screenshot draws the frame again offscreen: the
// player must see the very pixels the screenshot saves, overlay included, at every quality
// (scaled and upscaled, drawn in place, multisampled and resolved).
TEST_F(WindowedRender, TheWindowShowsWhatTheScreenshotSavesAtEveryQuality) {
    load(kLitScene);
    lookAt("Cam", {0.8f, 0.5f, 0});
    tv::Overlay2D ov;
    ov.vertices = {{{20, 30}, {0, 0}, {1, 0, 0, 0.5f}}, {{300, 30}, {1, 0}, {1, 0, 0, 0.5f}}, {{300, 200}, {1, 1}, {1, 0, 0, 0.5f}}};
    ov.indices = {0, 1, 2};
    ov.batches.push_back({0, 0, 3, false});
    rs->setOverlay(&ov);
    for (int level : {tv::kQualityLow, tv::kQualityMedium, tv::kQualityHigh}) {
        rs->setQuality(level);
        auto img = shoot("window_" + std::to_string(level));
        // The frame shown: the software rasteriser keeps it in the back buffer after the swap.
        std::vector<uint8_t> shown(static_cast<size_t>(kWidth) * kHeight * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        tv::flipImageRows(shown.data(), kWidth, kHeight);
        int differing = 0, worst = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Rgb saved = img->at({static_cast<float>(x), static_cast<float>(y)}, 0);
                const uint8_t* w = &shown[(static_cast<size_t>(y) * kWidth + x) * 4];
                int d = static_cast<int>(std::max({std::fabs(saved.r - w[0]), std::fabs(saved.g - w[1]), std::fabs(saved.b - w[2])}));
                worst = std::max(worst, d);
                differing += d > 1;
            }
        EXPECT_EQ(differing, 0) << "quality " << level << ": worst channel difference " << worst;
        Rgb overlay = img->at({100, 60});
        EXPECT_GT(overlay.r, overlay.g + 60) << "quality " << level << ": the overlay is in the image";
    }
    rs->setOverlay(nullptr);
}

// A slow device, by an injected frame clock: 30 ms a frame steps high down to medium after the
// 3 s window, says so once to the game, and a later choice of the player starts a new window.
TEST(WindowedQuality, SlowFramesStepTheQualityDownByItself) {
    auto display = tvtest::ensureDisplay();
    ASSERT_TRUE(display) << display.error().text();
    tv::Log::setEcho(false);
    tv::Runtime slow;
    double clock = 0;
    auto made = tv::RenderSystem::create(
        slow, {.window = {.width = 160, .height = 90, .vsync = false}, .quality = 5, .frameClock = [&] { return clock += 0.030; }});
    ASSERT_TRUE(made) << made.error().text();
    tv::RenderSystem& srs = slow.install(std::move(*made));
    std::vector<int> steps;
    srs.onQualityStepDown([&](int level) { steps.push_back(level); });
    for (int i = 0; i < 130; ++i) slow.frame(1.0f / 60.0f);  // half a second settles, then a 3 s window
    EXPECT_EQ(srs.quality(), tv::kQualityMedium);
    EXPECT_EQ(steps, std::vector<int>{tv::kQualityMedium});
    srs.setQuality(tv::kQualityHigh);  // the player asks for high again
    for (int i = 0; i < 50; ++i) slow.frame(1.0f / 60.0f);
    EXPECT_EQ(srs.quality(), tv::kQualityHigh);
    // A run that must repeat exactly keeps its level however slow it is.
    srs.setAutoQuality(false);
    for (int i = 0; i < 220; ++i) slow.frame(1.0f / 60.0f);
    EXPECT_EQ(srs.quality(), tv::kQualityHigh);
    EXPECT_EQ(steps.size(), 1u);
}

TEST_F(WindowedRender, OverlayDrawsOnTopInWindowPixelsFromTheTopLeft) {
    load(kLitScene);
    lookAt("Cam", {0.8f, 0.5f, 0});
    // A font-atlas-like texture: one channel, covered on the left, empty on the right.
    std::vector<uint8_t> coverage(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) coverage[y * 16 + x] = x < 8 ? 255 : 0;
    uint32_t atlas = rs->uploadTexture(16, 16, 1, coverage.data());
    ASSERT_NE(atlas, 0u);
    tv::Overlay2D ov;
    auto quad = [&](glm::vec2 a, glm::vec2 b, glm::vec4 col, uint32_t tex, bool alphaTex) {
        uint32_t base = static_cast<uint32_t>(ov.vertices.size());
        ov.vertices.push_back({{a.x, a.y}, {0, 0}, col});
        ov.vertices.push_back({{b.x, a.y}, {1, 0}, col});
        ov.vertices.push_back({{b.x, b.y}, {1, 1}, col});
        ov.vertices.push_back({{a.x, b.y}, {0, 1}, col});
        uint32_t first = static_cast<uint32_t>(ov.indices.size());
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) ov.indices.push_back(base + i);
        ov.batches.push_back({tex, first, 6, alphaTex});
    };
    quad({20, 30}, {120, 80}, {1, 0, 0, 1}, 0, false);           // solid red
    quad({60, 40}, {100, 70}, {0, 0, 1, 0.5f}, 0, false);        // half blue over it, drawn later
    quad({400, 20}, {560, 100}, {0, 1, 0, 1}, atlas, true);      // green text-like coverage
    rs->setOverlay(&ov);
    auto img = shoot("overlay");
    Rgb red = img->at({30, 40}), mixed = img->at({80, 55}), below = img->at({30, kHeight - 40});
    EXPECT_GT(red.r, 250);
    EXPECT_LT(red.g + red.b, 5);
    EXPECT_NEAR(mixed.r, 128, 6) << "later batches blend over earlier ones";
    EXPECT_NEAR(mixed.b, 128, 6);
    EXPECT_LT(below.r - below.g, 60) << "y runs down from the top";
    Rgb covered = img->at({420, 60}), empty = img->at({540, 60});
    EXPECT_GT(covered.g, 250);
    EXPECT_LT(covered.r + covered.b, 5);
    EXPECT_LT(empty.g - empty.r, 60) << "uncovered texels let the scene through";
    rs->setOverlay(nullptr);
}

// stb's own file writer says it wrote a screenshot onto a full disk; every byte is checked.
// Before the first frame (a window closed at once) there is nothing to save either.
TEST_F(WindowedRender, AScreenshotOntoAFullDiskIsAnError) {
    load(kLitScene);
    tvtest::TempDir dir{"early"};
    const std::string early = dir.path + "/shot.png";
    auto none = rs->screenshot(early);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().text(), "screenshot: no frame has been drawn yet");
    EXPECT_FALSE(std::filesystem::exists(early));
    rt->frame(1.0f / 60.0f);
    auto r = rs->screenshot("/dev/full");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "screenshot: /dev/full: cannot write: No space left on device");
}

struct BadTextureCase {
    const char* name;
    const char* path;     // as a material names it
    const char* logged;   // the one line says this
};
struct BadTexture : WindowedRender, ::testing::WithParamInterface<BadTextureCase> {};

TEST_P(BadTexture, IsMagentaWithOneLogLine) {
    // A good picture, then damaged copies of it and a link that leads out of the content folder.
    std::ifstream in(tvtest::repoPath("content/ui/star.png"), std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir / "textures/cut.png", std::ios::binary) << png.substr(0, png.size() / 2);
    std::string flipped = png;
    flipped[flipped.size() / 2] ^= 0x10;
    std::ofstream(dir / "textures/flipped.png", std::ios::binary) << flipped;
    const fs::path outside = dir.string() + "-outside";  // the content folder is `dir` itself
    fs::create_directories(outside);
    std::ofstream(outside / "star.png", std::ios::binary) << png;
    fs::create_directory_symlink(outside, dir / "textures/elsewhere");

    load(kLitScene);
    lookAt("Cam", {0.8f, 0.5f, 0});
    rt->scene().find("Box")->getComponent<tv::MeshRenderer>()->material = {.color = {1, 1, 1, 1}, .texture = {GetParam().path}};
    shoot(std::string("bad_texture_1_") + GetParam().name);
    auto img = shoot(std::string("bad_texture_2_") + GetParam().name);
    Rgb box = img->at(screen(LitPoints{}.boxFront));
    EXPECT_GT(box.r, 2 * box.g + 20);
    EXPECT_GT(box.b, 2 * box.g + 20);
    EXPECT_EQ(tv::Log::count(GetParam().logged), 1u);
    fs::remove_all(outside);
}

INSTANTIATE_TEST_SUITE_P(Files, BadTexture,
                         ::testing::Values(BadTextureCase{"missing", "textures/none.png", "none.png"},
                                           BadTextureCase{"truncated", "textures/cut.png", "'textures/cut.png': truncated"},
                                           BadTextureCase{"damaged", "textures/flipped.png", "'textures/flipped.png': damaged"},
                                           BadTextureCase{"linked_out", "textures/elsewhere/star.png", "is not a file inside content/; using magenta"}),
                         [](const ::testing::TestParamInfo<BadTextureCase>& info) { return std::string(info.param.name); });

TEST_F(WindowedRender, TextureIsUprightAndItsOffsetScrolls) {
    // Quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
    const int n = 64;
    std::vector<uint8_t> png(n * n * 3);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            bool top = y < n / 2, left = x < n / 2;
            glm::u8vec3 c = top ? (left ? glm::u8vec3(255, 0, 0) : glm::u8vec3(0, 255, 0))
                                : (left ? glm::u8vec3(0, 0, 255) : glm::u8vec3(255, 255, 255));
            png[(y * n + x) * 3 + 0] = c.r;
            png[(y * n + x) * 3 + 1] = c.g;
            png[(y * n + x) * 3 + 2] = c.b;
        }
    ASSERT_TRUE(stbi_write_png((dir / "textures/quad.png").c_str(), n, n, 3, png.data(), n * 3));
    load(R"({"objects": [
      {"name": "Cam", "transform": {"position": [0, 11, -6]}, "camera": {}},
      {"name": "Sun", "transform": {"rotation": [90, 0, 0]}, "light": {"shadows": false}},
      {"name": "Floor", "mesh": {"mesh": "plane", "material": {"texture": "textures/quad.png"}}}
    ]})");
    lookAt("Cam", {0, 0, 0});
    // The plane's u runs with +X and v with +Z; v = 0 is the image's bottom row.
    const glm::vec3 farLeft{-2.5f, 0, 2.5f}, nearRight{2.5f, 0, -2.5f};
    auto img = shoot("texture");
    Rgb a = img->at(screen(farLeft)), b = img->at(screen(nearRight));
    EXPECT_GT(a.r, a.g + 80) << "top-left quadrant is red";
    EXPECT_GT(a.r, a.b + 80);
    EXPECT_GT(std::min({b.r, b.g, b.b}), 150) << "bottom-right quadrant is white";
    rt->scene().find("Floor")->getComponent<tv::MeshRenderer>()->material.mainTextureOffset = {0.5f, 0};
    img = shoot("texture_offset");
    a = img->at(screen(farLeft));
    EXPECT_GT(a.g, a.r + 80) << "half a repeat along u brings the green quadrant under the same spot";
}

struct BrokenShader : WindowedRender {
    std::string litOverride() const override { return "this is not a shader\n"; }
};

TEST_F(BrokenShader, FallsBackToPlainColoursWithOneLogLine) {
    load(kLitScene);
    lookAt("Cam", {0.8f, 0.5f, 0});
    rt->scene().find("Box")->getComponent<tv::MeshRenderer>()->material.color = {0.2f, 0.4f, 0.8f, 1};
    auto img = shoot("broken_shader");
    EXPECT_EQ(tv::Log::count("lit shader"), 1u);
    const tv::RenderStats* st = rs->lastStats();
    ASSERT_NE(st, nullptr);
    EXPECT_TRUE(st->plainShader);
    Rgb box = img->at(screen(LitPoints{}.boxFront));
    EXPECT_NEAR(box.r, 51, 2);
    EXPECT_NEAR(box.g, 102, 2);
    EXPECT_NEAR(box.b, 204, 2);
}

TEST(WindowWithoutDisplay, FailsWithOneClearMessage) {
    // A fresh process: GL threads of earlier tests must not be forked.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            auto w = tv::Window::open({});
            std::fprintf(stderr, "%s\n", w ? "opened" : w.error().text().c_str());
            _exit(w ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "window: no display available");
}

}  // namespace

// The UI drawn for real: a window under a private Xvfb (Mesa's software GL), read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/RegisterPlatform.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderSystem.h"
#include "support/XvfbDisplay.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiSystem.h"
#include "support/HeadlessScene.h"

namespace {

namespace fs = std::filesystem;

// A dial filled a quarter (radial, from the top, clockwise) over its grey back, a title, a
// wrapped line of text and two labelled buttons, on a dark panel.
const char* kTestCanvas = R"({"objects": [{"name": "Canvas", "canvas": {}, "children": [
  {"name": "Panel", "ui": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
   "image": {"color": [0.12, 0.16, 0.22, 1]}},
  {"name": "Title", "ui": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -60],
                           "sizeDelta": [-200, 120]},
   "text": {"text": "Level 3 — 25 % done", "fontSize": 84, "bold": true, "alignment": "UpperCenter",
            "color": [1, 1, 1, 1]}},
  {"name": "DialBack", "ui": {"anchoredPosition": [-480, -40], "sizeDelta": [420, 420]},
   "image": {"color": [0.32, 0.34, 0.38, 1]}},
  {"name": "Dial", "ui": {"anchoredPosition": [-480, -40], "sizeDelta": [420, 420]},
   "image": {"color": [1, 0.55, 0.1, 1], "fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 0.25}},
  {"name": "Disc", "ui": {"anchoredPosition": [-480, -380], "sizeDelta": [200, 200]},
   "image": {"picture": "ui/disc.png", "color": [1, 0.85, 0.2, 1], "fillMethod": "Radial360", "fillOrigin": 2,
             "fillAmount": 0.625}},
  {"name": "Body", "ui": {"anchoredPosition": [380, 170], "sizeDelta": [760, 200]},
   "text": {"text": "Dig the trench, then lay the three pipes in it.", "fontSize": 52, "color": [0.9, 0.92, 0.95, 1]}},
  {"name": "Next", "ui": {"anchoredPosition": [380, -80], "sizeDelta": [420, 140]}, "image": {"color": [0.2, 0.66, 0.32, 1]},
   "button": {}, "children": [{"name": "Label", "ui": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                 "text": {"text": "Next", "fontSize": 60, "bold": true, "alignment": "MiddleCenter",
                                          "color": [1, 1, 1, 1]}}]},
  {"name": "Replay", "ui": {"anchoredPosition": [380, -280], "sizeDelta": [420, 140]}, "image": {"color": [0.2, 0.45, 0.82, 1]},
   "button": {}, "children": [{"name": "Label", "ui": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                 "text": {"text": "Replay", "fontSize": 60, "bold": true, "alignment": "MiddleCenter",
                                          "color": [1, 1, 1, 1]}}]}
]}]})";

// Channel means on the 0 to 255 scale of the picture, unlike the 0 to 1 colours of the canvas
// JSON.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

// Owns the decoded pixels of one screenshot and frees them when it goes. shoot() hands it out in a
// unique_ptr, so each buffer has a single owner.
class Shot {
public:
    // Asking for 3 channels makes the pixels RGB whatever the file holds, which the `* 3` in the
    // readers relies on. A failed load leaves the pointer null, so check ok() before reading.
    explicit Shot(const std::string& png) { px_ = stbi_load(png.c_str(), &w_, &h_, &n_, 3); }
    ~Shot() { stbi_image_free(px_); }
    bool ok() const { return px_ != nullptr; }
    glm::ivec2 size() const { return {w_, h_}; }
    Rgb at(glm::vec2 p) const {  // window pixels, 5×5 mean
        // Averaging evens out small differences between single pixels. Near an edge only the
        // pixels inside the picture count, and a point wholly outside gives black.
        Rgb s;
        int n = 0;
        for (int y = int(p.y) - 2; y <= int(p.y) + 2; ++y)
            for (int x = int(p.x) - 2; x <= int(p.x) + 2; ++x) {
                if (x < 0 || y < 0 || x >= w_ || y >= h_) continue;
                const unsigned char* c = px_ + (y * w_ + x) * 3;
                s.r += c[0], s.g += c[1], s.b += c[2], ++n;
            }
        return n ? Rgb{s.r / n, s.g / n, s.b / n} : s;
    }
    // Pixels in a window rectangle brighter than `level` in every channel.
    int brightIn(glm::vec2 lo, glm::vec2 hi, float level) const {
        // The rectangle runs from its top-left corner up to but not including its bottom-right
        // one. Unlike at(), this does not clip, so it must lie within the picture.
        int n = 0;
        for (int y = int(lo.y); y < int(hi.y); ++y)
            for (int x = int(lo.x); x < int(hi.x); ++x) {
                const unsigned char* c = px_ + (y * w_ + x) * 3;
                n += c[0] > level && c[1] > level && c[2] > level;
            }
        return n;
    }

private:
    unsigned char* px_ = nullptr;
    int w_ = 0, h_ = 0, n_ = 0;
};

bool near(Rgb c, float r, float g, float b, float tol = 12) {
    // Expected channels come as 0 to 1 and are scaled here: 0.55 becomes 140.25, so readings
    // between 128.25 and 152.25 pass.
    return std::abs(c.r - r * 255) < tol && std::abs(c.g - g * 255) < tol && std::abs(c.b - b * 255) < tol;
}

struct QuietLeakChecker {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler off;  // Mesa and SDL keep allocations for the life of the process
#endif
};

TEST(UiScreenshot, TestCanvasDrawsFillTextAndButtons) {
    // Declared first so that it is destroyed last and also covers the set-up and tear-down of the
    // runtime and window. Without AddressSanitizer it is an empty struct, hence the maybe_unused.
    [[maybe_unused]] QuietLeakChecker quiet;
    // Must come before the render system is created, which opens a window on this display.
    auto display = tvtest::ensureDisplay();
    ASSERT_TRUE(display) << display.error().text();
    // Content of our own: the fonts, and a white disc on a clear ground as a picture.
    char tmpl[] = "/tmp/tarvolin-ui-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array. A
    // fresh directory keeps runs from sharing files.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    fs::create_directories(dir / "fonts");
    fs::create_directories(dir / "ui");
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        fs::copy_file(tvtest::repoPath(std::string("content/fonts/") + f), dir / "fonts" / f);
    {
        const int n = 128;
        std::vector<unsigned char> rgba(n * n * 4, 0);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Measured from the pixel's centre to the middle of the picture. The radius is 62,
                // two pixels short of the border; a corner pixel is 63.5 away on both axes and
                // stays clear.
                float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
                unsigned char* p = &rgba[(y * n + x) * 4];
                // Clear pixels are white too, so blending across the rim when the picture is
                // scaled brings in no dark fringe.
                p[0] = p[1] = p[2] = 255;
                p[3] = dx * dx + dy * dy <= (n / 2.0f - 2) * (n / 2.0f - 2) ? 255 : 0;
            }
        ASSERT_TRUE(stbi_write_png((dir / "ui" / "disc.png").c_str(), n, n, 4, rgba.data(), n * 4));
    }
    tv::Log::setEcho(false);
    tv::RuntimeDesc desc;
    // The runtime reads content from the temporary directory, so the picture path "ui/disc.png" in
    // the canvas resolves to the file just written.
    desc.contentDir = dir.string();
    desc.dataDir = dir.string();
    tv::Runtime rt(desc);
    // The loader builds objects through this registry, so the types must be in it before the
    // canvas is built.
    tv::registerPlatformTypes(rt.registry());
    tv::RenderSystemDesc window;
    window.window.width = 1280;
    window.window.height = 720;
    window.window.vsync = false;
    auto made = tv::RenderSystem::create(rt, window);
    ASSERT_TRUE(made) << made.error().text();
    // The runtime takes ownership; the reference is kept for taking screenshots.
    tv::RenderSystem& rs = rt.install(std::move(*made));
    tv::UiSystem& ui = tv::UiSystem::install(rt);
    tv::SceneLoader loader(rt.registry(), rt.contentDir(), &rt);
    auto staged = loader.build(nlohmann::json::parse(kTestCanvas), "ui_screenshot.json");
    ASSERT_TRUE(staged) << staged.error().text();
    // build() only stages the objects. They join the running scene here, once the result is known
    // to be good.
    rt.scene().adopt(**staged);
    auto object = [&](const char* path) -> tv::SceneObject& { return *rt.scene().find(path); };

    auto shoot = [&](const std::string& name) {
        // One frame first, so that the picture shows whatever changed since the last shot, such as
        // an injected touch.
        rt.frame(1.0f / 60.0f);
        std::string path = (dir / (name + ".png")).string();
        auto r = rs.screenshot(path);
        // An ASSERT cannot be used in a lambda that returns a value, so a failure is only recorded
        // here and the callers assert ok().
        EXPECT_TRUE(r) << r.error().text();
        // Names an existing directory in which to keep copies of the pictures, as the temporary
        // one is deleted at the end.
        if (const char* keep = std::getenv("TARVOLIN_KEEP_SHOTS"))
            fs::copy_file(path, fs::path(keep) / (name + ".png"), fs::copy_options::overwrite_existing);
        return std::make_unique<Shot>(path);
    };

    auto img = shoot("ui_canvas");
    ASSERT_TRUE(img->ok());
    ASSERT_EQ(img->size(), glm::ivec2(1280, 720));
    // 1280×720 against 1920×1080: two thirds of a pixel per unit. The dial is centred at
    // (-480, -40) from the screen centre: window (320, 387), 280 pixels across.
    const glm::vec2 dial{640 - 320, 360 + 40 * 2 / 3.0f};
    // The dial reaches 140 pixels from its centre, so 70 each way is the middle of a quarter, far
    // from the edges of the fill.
    EXPECT_TRUE(near(img->at(dial + glm::vec2(70, -70)), 1, 0.55f, 0.1f)) << "the filled quarter: top right";
    EXPECT_TRUE(near(img->at(dial + glm::vec2(-70, 70)), 0.32f, 0.34f, 0.38f)) << "the rest shows the back";
    EXPECT_TRUE(near(img->at(dial + glm::vec2(-70, -70)), 0.32f, 0.34f, 0.38f));
    EXPECT_TRUE(near(img->at(dial + glm::vec2(70, 70)), 0.32f, 0.34f, 0.38f));
    EXPECT_TRUE(near(img->at({10, 710}), 0.12f, 0.16f, 0.22f)) << "the panel behind";
    // The disc picture, tinted, filled five eighths clockwise from the top: its left half is
    // filled from 7:30 up to 12, its lower left quarter not; its clear corners stay clear.
    const glm::vec2 disc = ui.windowPointOf(object("Canvas/Disc"));
    const float r = 200 / 3.0f;  // window pixels
    // Five eighths of a turn is 225°, clockwise from the top. This point lies at 135° and is
    // filled; the next one, at about 297°, is not, and the one after, at about 207°, is.
    EXPECT_TRUE(near(img->at(disc + glm::vec2(r / 2, r / 2)), 1, 0.85f, 0.2f)) << "lower right: filled";
    EXPECT_TRUE(near(img->at(disc + glm::vec2(-r / 2, -r / 4)), 0.12f, 0.16f, 0.22f)) << "upper left: not yet";
    EXPECT_TRUE(near(img->at(disc + glm::vec2(-r / 4, r / 2)), 1, 0.85f, 0.2f)) << "just past 6: filled";
    EXPECT_TRUE(near(img->at(disc + glm::vec2(r * 0.9f, -r * 0.9f)), 0.12f, 0.16f, 0.22f))
        << "the picture's clear corner shows the panel";

    // A tenth of the way in from the left, at mid height: on the button's own colour, clear of the
    // centred label.
    const glm::vec2 next = ui.windowPointOf(object("Canvas/Next"), {0.1f, 0.5f});
    const glm::vec2 replay = ui.windowPointOf(object("Canvas/Replay"), {0.1f, 0.5f});
    EXPECT_TRUE(near(img->at(next), 0.2f, 0.66f, 0.32f)) << "Next is green";
    EXPECT_TRUE(near(img->at(replay), 0.2f, 0.45f, 0.82f)) << "Replay is blue";
    // White glyphs on the labels and in the title, none on the dial.
    auto box = [&](const char* path, glm::vec2 a, glm::vec2 b) {
        // Points within an element are fractions with y up, so the first corner needs the larger y
        // to be the top left in the window.
        return img->brightIn(ui.windowPointOf(object(path), a), ui.windowPointOf(object(path), b), 200);
    };
    EXPECT_GT(box("Canvas/Next/Label", {0.2f, 0.8f}, {0.8f, 0.2f}), 200);
    EXPECT_GT(box("Canvas/Replay/Label", {0.2f, 0.8f}, {0.8f, 0.2f}), 200);
    EXPECT_GT(box("Canvas/Title", {0.1f, 1}, {0.9f, 0}), 800);
    EXPECT_GT(box("Canvas/Body", {0, 1}, {1, 0}), 300);
    // Neither colour of the dial can count as bright: the orange has a blue of about 26, and the
    // grey stays below 100 in all three channels.
    EXPECT_EQ(box("Canvas/Dial", {0, 1}, {1, 0}), 0);

    // A finger resting on Next darkens it.
    ui.inject({tv::PointerPhase::Down, 0, next.x, next.y, 0});
    auto pressed = shoot("ui_canvas_pressed");
    ASSERT_TRUE(pressed->ok());
    // Green is about 168 at rest, so it has to fall below roughly 143, well beyond the tolerance
    // of near(). Replay must not change with it.
    EXPECT_LT(pressed->at(next).g, img->at(next).g - 25) << "pressed tint";
    EXPECT_TRUE(near(pressed->at(replay), 0.2f, 0.45f, 0.82f));
    ui.inject({tv::PointerPhase::Up, 0, next.x, next.y, 0});
    // Lets the release be handled before the runtime is torn down.
    rt.frame(1.0f / 60.0f);
    // With an error code remove_all reports failure instead of throwing, so a failed clean-up does
    // not fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

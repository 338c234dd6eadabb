/*
 * Runs an interstitial in a real SDL window on a test display and judges it by the pixels of saved
 * screenshots and by what a queued mouse click reaches. The scene puts a Pause button where the
 * ad's close button will appear, so one window point serves for both. The test goes through the
 * ad's states in order: loaded, playing, played, closed. Time moves only through rt.frame and
 * rt.runSeconds, so each wait is chosen against the delays set in the configuration.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "support/AdsWorld.h"
#include "app/RegisterAll.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/EventRecorder.h"
#include "platform/services/LocalSocialSdk.h"
#include "platform/services/OutsideServices.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiSystem.h"
#include "support/XvfbDisplay.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

namespace fs = std::filesystem;

// The early scene's managers and, beneath any ad, a game button that must not hear the tap.
const char* kScene = R"({"objects": [
  {"name": "Managers", "components": [{"type": "AnalyticsEvents"}, {"type": "AdsManager"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Pause", "ui": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                             "anchoredPosition": [-30, -30], "sizeDelta": [120, 120]},
     "components": [{"type": "UiImage", "color": [0.2, 0.6, 0.3, 1]}, {"type": "UiButton"}]}]}
]})";

// Owns the stb image buffer and frees it on destruction; a copy would free it twice, so it is
// handed around by unique_ptr. px is null when the file can't be read, and at needs it set, so
// check it first.
struct Pixels {
    explicit Pixels(const std::string& png) { px = stbi_load(png.c_str(), &w, &h, &n, 3); }
    ~Pixels() { stbi_image_free(px); }
    // 0..1 per channel at a window pixel.
    glm::vec3 at(glm::vec2 p) const {
        // Clamping makes a point outside the image read the nearest edge pixel. The buffer has 3
        // bytes per pixel whatever the file held, as the load asks for 3 channels: in a 1280-wide
        // image (20, 700) starts at byte (700 * 1280 + 20) * 3 = 2688060.
        const unsigned char* c = px + (std::clamp(int(p.y), 0, h - 1) * w + std::clamp(int(p.x), 0, w - 1)) * 3;
        return glm::vec3(c[0], c[1], c[2]) / 255.0f;
    }
    unsigned char* px = nullptr;
    int w = 0, h = 0, n = 0;
};

// Every channel must lie within the tolerance; 0.06 is about 15 steps of 255, which leaves room
// for rounding and blending.
bool near(glm::vec3 c, glm::vec3 want, float tol = 0.06f) { return glm::all(glm::lessThan(glm::abs(c - want), glm::vec3(tol))); }

// A left click as the window system delivers it: SDL's event queue, read by the window's input.
void click(tv::Window& window, glm::vec2 windowPixels) {
    // Press and release are both queued at once and take effect only when later frames read the
    // queue.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window.sdl());
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(std::lround(windowPixels.x));
        e.button.y = static_cast<int>(std::lround(windowPixels.y));
        // SDL copies the event into its queue, so the local may go out of scope.
        SDL_PushEvent(&e);
    }
}

TEST(AdOverlayWindow, AnInterstitialCoversTheWindowAndAClickOnItsCloseButtonEndsIt) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler quiet;  // Mesa and SDL keep allocations for the life of the process
#endif
    auto display = tvtest::ensureDisplay();
    ASSERT_TRUE(display) << display.error().text();
    adstest::TempDir dir{"overlay"};
    tv::Log::setEcho(false);
    // Declared outside the block below, like the data folder, so that both outlive the runtime,
    // which is given only a raw pointer to the preferences.
    auto prefs = tv::PrefsStore::openInMemory();
    {
        tv::RuntimeDesc desc;
        desc.contentDir = tvtest::repoPath("content");
        desc.dataDir = dir.path;
        tv::Runtime rt(desc);
        registerAllTypes(rt.registry());
        rt.setPrefs(prefs.get());
        rt.beginRun();
        auto made = tv::RenderSystem::create(rt, {.window = {.width = 1280, .height = 720, .vsync = false}});
        ASSERT_TRUE(made) << made.error().text();
        tv::RenderSystem& rs = rt.install(std::move(*made));
        tv::UiSystem& ui = tv::UiSystem::install(rt);
        rt.add(std::make_unique<tv::AudioSystem>(rt));
        tv::ServiceConfig cfg = adstest::repoConfig();
        // These values take chance and long waits out of the run: no start-up delay, every ad
        // request filled after 0.2 s, and an ad that plays for 0.5 s.
        cfg.adNetwork.sdkInitDelay = 0;
        cfg.adNetwork.loadLatency = 0.2f;
        cfg.adNetwork.fillRate = 1;
        cfg.adNetwork.interstitialSeconds = 0.5f;
        cfg.socialInitDelay = 0;
        tv::OutsideServices& services = rt.install(std::make_unique<tv::OutsideServices>(rt, cfg, dir.path));
        tv::SceneLoader loader(rt.registry(), rt.contentDir(), &rt);
        auto staged = loader.build(nlohmann::json::parse(kScene), "ad_window.json");
        ASSERT_TRUE(staged) << staged.error().text();
        rt.scene().adopt(**staged);
        // Advances one frame before the capture so that the picture shows the current state.
        // Failures here use EXPECT because ASSERT can't be used in a lambda that returns a value.
        // The environment variable names an existing folder where copies of the pictures are kept
        // after the temporary one is gone.
        auto shoot = [&](const char* name) {
            rt.frame(1.0f / 60);
            const std::string path = (fs::path(dir.path) / (std::string(name) + ".png")).string();
            auto r = rs.screenshot(path);
            EXPECT_TRUE(r) << r.error().text();
            if (const char* keep = std::getenv("TARVOLIN_KEEP_SHOTS"))
                fs::copy_file(path, fs::path(keep) / (std::string(name) + ".png"), fs::copy_options::overwrite_existing);
            return std::make_unique<Pixels>(path);
        };

        // Long enough for the first load: the manager asks 1.5 s after start-up and the answer
        // takes 0.2 s, so the ad is ready at about 1.7 s.
        rt.runSeconds(2.0);
        tv::SimulatedAdNetwork& net = services.localAdNetwork();
        ASSERT_TRUE(net.isInterstitialReady(cfg.interstitialAdUnitId));
        AdsManager::instance->ShowInterstitial();
        rt.frame(1.0f / 60);
        ASSERT_NE(net.overlay(), nullptr);
        // One frame into a 0.5 s ad; the 0.7 s that follow carry it past its end.
        EXPECT_FALSE(net.overlay()->closeButton()->activeInHierarchy()) << "no way out before it has played";
        rt.runSeconds(0.7);  // played: the close button is up
        ASSERT_NE(net.overlay(), nullptr);
        auto covered = shoot("ad_overlay");
        ASSERT_TRUE(covered->px);
        // This point is 20 pixels above the bottom edge, clear of the progress bar, which is
        // sampled at y 716.
        EXPECT_TRUE(near(covered->at({20, 700}), {0.04f, 0.05f, 0.07f})) << "the backdrop fills the window";
        EXPECT_TRUE(near(covered->at({640, 360}), {0.96f, 0.69f, 0.12f})) << "the sponsor panel sits in the middle";
        // The point is asked of the UI rather than written down, so it follows the layout. The
        // same offset from it is sampled again after closing, when it must show the green of
        // Pause.
        const glm::vec2 close = ui.windowPointOf(*net.overlay()->closeButton());
        EXPECT_TRUE(near(covered->at(close + glm::vec2(-30, -30)), {0.92f, 0.92f, 0.92f}, 0.1f)) << "the close button";
        // Played to its end: the progress bar runs full along the bottom edge.
        for (float x : {4.0f, 640.0f, 1276.0f})
            EXPECT_TRUE(near(covered->at({x, 716}), {0.96f, 0.69f, 0.12f})) << "progress bar at x " << x;
        // "Advertisement" in white, in the top-left corner (40, 30 canvas units in: 27, 20 here).
        int white = 0;
        // Counts near-white pixels in a box of 173 by 40, or 6920 pixels, and asks for more than
        // 200 of them. That proves bright text is there without tying the test to exact glyph
        // shapes.
        for (int y = 20; y < 60; ++y)
            for (int x = 27; x < 200; ++x) white += near(covered->at({float(x), float(y)}), glm::vec3(1), 0.1f);
        EXPECT_GT(white, 200) << "the label in the top-left corner";
        EXPECT_TRUE(rt.get<tv::AudioSystem>()->paused());

        // The game's Pause button lies under the close button: the ad takes the click.
        tv::UiButton& pause = *rt.scene().find("Canvas/Pause")->getComponent<tv::UiButton>();
        click(*rs.window(), close);
        // The frames read the queued click and let the overlay go away. Pause must still count 0
        // clicks, which shows that the tap did not pass through.
        for (int i = 0; i < 5; ++i) rt.frame(1.0f / 60);
        EXPECT_EQ(net.overlay(), nullptr);
        EXPECT_EQ(pause.clickCount(), 0);
        EXPECT_FALSE(rt.get<tv::AudioSystem>()->paused());
        EXPECT_EQ(services.localSocial().recorder().count("ad_interstitial_shown"), 1u);
        auto uncovered = shoot("ad_closed");
        EXPECT_TRUE(near(uncovered->at(close + glm::vec2(-30, -30)), {0.2f, 0.6f, 0.3f}, 0.1f)) << "the game shows again";
        // With the ad gone the same click reaches the game.
        click(*rs.window(), close);
        // The control for the check above: the same point does reach Pause, so its earlier zero
        // was due to the ad and not to a click that missed.
        for (int i = 0; i < 2; ++i) rt.frame(1.0f / 60);
        EXPECT_EQ(pause.clickCount(), 1);
    }
}

}  // namespace

// render/RenderSystem.h — the renderer as a part of the frame loop. Owns the window, its
// input device and the GL renderer; keeps the lists of active mesh renderers, cameras and
// lights (they sign in when enabled and out when disabled); each frame, in render(), builds
// the frame on the CPU (gather world matrices, cull, batch) and has the GL renderer draw it
// with the UI overlay on top, then shows it.
//
//   auto rs = RenderSystem::create(rt, {});          // opens the window
//   if (!rs) Log::warning(rs.error().text());         // one line: why there is none
//   rt.add(rs ? std::move(*rs) : RenderSystem::createHeadless(rt));
//
// Headless it opens no window and creates no GL context: it still keeps the quality level,
// the active camera and texture ids for the UI, and can build frames for tests and
// benchmarks, but render() draws nothing and screenshots fail.
#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Result.h"
#include "platform/core/Subsystem.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/Overlay2D.h"
#include "platform/render/Quality.h"
#include "platform/render/QualityGovernor.h"
#include "platform/render/Window.h"

namespace tv {

class Runtime;
class Component;
class Renderer;
class WindowInput;
class MeshRenderer;
class Camera;
class Light;
class SceneLighting;
struct RenderStats;

struct RenderSystemDesc {
    bool headless = false;  // no window, no GL
    WindowDesc window;      // its size is also the headless screen size
    int quality = kQualityMedium;
    std::string litFragmentOverride;  // tests: a lit shader that fails must fall back
    // Seconds on a steady clock, read once per frame shown to judge the frame time; tests
    // inject their own. Empty: the machine's steady clock.
    std::function<double()> frameClock;
};

class RenderSystem : public Subsystem, public TextureUploader {
public:
    static constexpr SubsystemSlot kSlot = SubsystemSlot::Render;
    // With a window, fails when there is no display or no GL 3.3; the error is one line for
    // the caller to log (this logs nothing).
    static Result<std::unique_ptr<RenderSystem>> create(Runtime& runtime, RenderSystemDesc desc = {});
    // No window and no GL, never fails: --headless runs, tests, benchmarks.
    static std::unique_ptr<RenderSystem> createHeadless(Runtime& runtime, int quality = kQualityMedium);
    ~RenderSystem() override;

    bool headless() const { return !window_; }

    // The UI's triangles, drawn over the 3D view every frame until replaced (nullptr: none).
    // The overlay must live until replaced or until this system goes.
    void setOverlay(const Overlay2D* overlay) { overlay_ = overlay; }
    // This frame's particle billboards (the particle system hands them over before render);
    // they must live until replaced.
    void setBillboards(std::span<const Billboard> billboards) { billboards_ = billboards; }
    // Runtime quality level: 0 low, 3 medium, 5 high (Quality.h); takes effect next frame.
    void setQuality(int level);
    // Called with the new level when slow frames made the renderer step down by itself
    // (windowed only; QualityGovernor.h says when).
    void onQualityStepDown(std::function<void(int level)> handler) { onStepDown_ = std::move(handler); }
    // Off for runs that must repeat exactly or show a chosen level (replays, screenshots,
    // a level the player picked).
    void setAutoQuality(bool on) { autoQuality_ = on; }
    bool autoQuality() const { return autoQuality_; }
    // Which frames say how fast this machine plays: while it answers false (a menu, a pause,
    // an ad) frames are not counted and the window so far is forgotten. Empty: every frame.
    void setFrameJudged(std::function<bool()> judged) { judged_ = std::move(judged); }
    // Replaces the frame clock (tests). A run without a window judges frames only on a
    // clock given here, never on the machine's own: it draws nothing to be slow at.
    void setFrameClock(std::function<double()> clock);
    int quality() const { return quality_.level; }
    const QualityPreset& qualityPreset() const { return quality_; }
    // PNG of the last frame shown (3D view and overlay).
    Result<void> screenshot(const std::string& path);

    // Window pixels (the overlay's and pointer events' coordinates).
    glm::ivec2 screenSize() const;
    Camera* activeCamera() const;
    Light* activeLight() const { return lights_.empty() ? nullptr : lights_.front(); }
    // A world point in window pixels through the active camera (z: metres in front).
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;

    // TextureUploader: GL textures with a window; ids only, headless.
    uint32_t uploadTexture(int width, int height, int channels, const uint8_t* pixels) override;

    // The CPU half of a frame; render() calls it. Public for tests and benchmarks.
    const RenderFrame& buildFrame();
    const RenderFrame& lastFrame() const { return builder_.frame(); }
    // What the GL renderer did last frame (nullptr headless).
    const RenderStats* lastStats() const;
    MeshLibrary& meshes() { return meshes_; }
    Window* window() const { return window_.get(); }
    Renderer* renderer() const { return renderer_.get(); }
    WindowInput* windowInput() const { return input_.get(); }
    size_t rendererCount() const { return renderers_.size(); }

    // Subsystem hooks.
    void poll(Input& input) override;
    void render() override;

    // Sign-in and sign-out of the components (their onEnable/onDisable call these).
    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    void add(Camera& c);
    void remove(Camera& c);
    void add(Light& l);
    void remove(Light& l);
    void add(SceneLighting& s);
    void remove(SceneLighting& s);

    // The system a component signs in with (nullptr headless-without-one or outside a runtime).
    static RenderSystem* of(const Component& c);

private:
    explicit RenderSystem(Runtime& runtime);
    void adoptRunningScene();
    void gather();
    // Few cameras and lights: a list in enable order, searched on sign-out.
    template <class T>
    void signIn(std::vector<T*>& list, T& c) {
        if (c.system_) return;
        c.system_ = this;
        list.push_back(&c);
    }
    template <class T>
    void signOut(std::vector<T*>& list, T& c) {
        if (c.system_ != this) return;
        std::erase(list, &c);
        c.system_ = nullptr;
    }
    void resolve(MeshRenderer& r);
    void judgeFrameTime();
    uint32_t textureId(const std::string& path);

    Runtime& runtime_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<WindowInput> input_;
    std::unique_ptr<Renderer> renderer_;
    MeshLibrary meshes_;
    FrameBuilder builder_;
    std::vector<DrawItem> items_;
    CameraView cameraView_;
    QualityPreset quality_ = tv::qualityPreset(kQualityMedium);
    QualityGovernor governor_;
    std::function<double()> frameClock_;
    std::function<bool()> judged_;
    bool clockGiven_ = false;
    double lastFrameShownAt_ = -1;
    std::function<void(int)> onStepDown_;
    bool autoQuality_ = true;
    glm::ivec2 headlessSize_{1280, 720};
    const Overlay2D* overlay_ = nullptr;
    std::span<const Billboard> billboards_;
    bool drewFrame_ = false;

    std::vector<MeshRenderer*> renderers_;
    std::vector<Camera*> cameras_;  // enable order
    std::vector<Light*> lights_;
    std::vector<SceneLighting*> lightings_;
    // Headless texture ids, and path → id so a texture keeps its id.
    uint32_t nextTextureId_ = 1;
    std::vector<std::pair<std::string, uint32_t>> headlessPaths_;
};

}  // namespace tv

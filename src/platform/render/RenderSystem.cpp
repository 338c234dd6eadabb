/*
 * Connects the scene's render components to the frame builder and, when there is a window, to the
 * GL renderer. Components sign in and out of plain pointer lists. Each frame those lists are
 * gathered into draw items, built into a frame, drawn and shown, after which the time between
 * shown frames is judged and may lower the quality. Mesh, texture and bounds lookups are cached on
 * the mesh renderers and redone only when their source changes. Without a window the same
 * gathering and building work, with texture ids taken from a counter.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneLighting.h"
#include "platform/render/WindowInput.h"

namespace tv {

Result<std::unique_ptr<RenderSystem>> RenderSystem::create(Runtime& runtime, RenderSystemDesc desc) {
    std::unique_ptr<RenderSystem> rs(new RenderSystem(runtime));
    rs->quality_ = tv::qualityPreset(desc.quality);
    // Noted before the next statement moves the clock away; a headless run judges frames only when
    // this is set.
    rs->clockGiven_ = static_cast<bool>(desc.frameClock);
    rs->frameClock_ = desc.frameClock ? std::move(desc.frameClock) : [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    // At least one pixel each way, so a headless screen never has an empty side.
    rs->headlessSize_ = {std::max(desc.window.width, 1), std::max(desc.window.height, 1)};
    if (!desc.headless) {
        auto window = Window::open(desc.window);
        if (!window) return window.error();
        rs->window_ = std::move(*window);
        auto renderer = Renderer::create({.contentDir = runtime.contentDir(), .litFragmentOverride = desc.litFragmentOverride});
        if (!renderer) return renderer.error();
        rs->renderer_ = std::move(*renderer);
        rs->renderer_->setQuality(rs->quality_);
        rs->input_ = std::make_unique<WindowInput>(rs->window_.get());
        // The device is registered only after window and renderer have both succeeded, so a failed
        // create leaves nothing behind in the runtime.
        runtime.addInputDevice(rs->input_.get());
    }
    rs->adoptRunningScene();
    return rs;
}

std::unique_ptr<RenderSystem> RenderSystem::createHeadless(Runtime& runtime, int quality) {
    RenderSystemDesc desc;
    desc.headless = true;
    desc.quality = quality;
    // Dereferenced unchecked because create() can fail only while opening a window or renderer,
    // which headless skips.
    return std::move(*create(runtime, desc));
}

RenderSystem::RenderSystem(Runtime& runtime) : runtime_(runtime) {}

RenderSystem::~RenderSystem() {
    // The runtime holds a bare pointer to the device, so it is taken back before the device goes.
    // Clearing system_ below keeps a component that is disabled later from calling into a
    // destroyed system. Members then go in reverse order of declaration: the renderer before the
    // window.
    if (input_) runtime_.removeInputDevice(input_.get());
    for (auto* r : renderers_) r->system_ = nullptr;
    for (auto* c : cameras_) c->system_ = nullptr;
    for (auto* l : lights_) l->system_ = nullptr;
    for (auto* s : lightings_) s->system_ = nullptr;
}

RenderSystem* RenderSystem::of(const Component& c) { return c.hasRuntime() ? c.runtime().get<RenderSystem>() : nullptr; }

// Components enabled before this system existed signed in with nobody.
void RenderSystem::adoptRunningScene() {
    Scene& scene = runtime_.scene();
    for (auto* r : scene.findObjectsOfType<MeshRenderer>())
        if (r->isActiveAndEnabled() && !r->system_) add(*r);
    for (auto* c : scene.findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && !c->system_) add(*c);
    for (auto* l : scene.findObjectsOfType<Light>())
        if (l->isActiveAndEnabled() && !l->system_) add(*l);
    for (auto* s : scene.findObjectsOfType<SceneLighting>())
        if (s->isActiveAndEnabled() && !s->system_) add(*s);
}

// ---- sign-in ----

void RenderSystem::add(MeshRenderer& r) {
    if (r.system_) return;
    r.system_ = this;
    // The slot is the renderer's index in the list, which lets remove() find it without a search.
    r.slot_ = renderers_.size();
    renderers_.push_back(&r);
}

void RenderSystem::remove(MeshRenderer& r) {
    if (r.system_ != this) return;
    // The last renderer fills the gap, so removal costs the same at any list size but does not
    // keep the order: taking A from A, B, C leaves C, B, with C's slot now 0. Removing the last
    // one just writes it over itself before the pop.
    MeshRenderer* last = renderers_.back();
    renderers_[r.slot_] = last;
    last->slot_ = r.slot_;
    renderers_.pop_back();
    r.system_ = nullptr;
}

// These lists keep enable order, unlike the mesh renderers': the first light and first lighting
// are the ones used, and it settles ties between cameras.
void RenderSystem::add(Camera& c) { signIn(cameras_, c); }
void RenderSystem::remove(Camera& c) { signOut(cameras_, c); }
void RenderSystem::add(Light& l) { signIn(lights_, l); }
void RenderSystem::remove(Light& l) { signOut(lights_, l); }
void RenderSystem::add(SceneLighting& s) { signIn(lightings_, s); }
void RenderSystem::remove(SceneLighting& s) { signOut(lightings_, s); }

// ---- settings and queries ----

void RenderSystem::setQuality(int level) {
    quality_ = tv::qualityPreset(level);
    if (renderer_) renderer_->setQuality(quality_);
    // Frames drawn at the old level say nothing about the new one.
    governor_.restart();
    // A negative time means no earlier frame to measure from, so the next frame only starts the
    // clock.
    lastFrameShownAt_ = -1;
}

glm::ivec2 RenderSystem::screenSize() const { return window_ ? window_->drawableSize() : headlessSize_; }

Camera* RenderSystem::activeCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_)
        if (!best || c->depth > best->depth) best = c;
    return best;
}

glm::vec3 RenderSystem::worldToScreenPoint(const glm::vec3& world) const {
    Camera* cam = activeCamera();
    // With no camera, z is -1, which reads as behind the viewer.
    return cam ? cam->worldToScreenPoint(world, glm::vec2(screenSize())) : glm::vec3(0, 0, -1);
}

uint32_t RenderSystem::uploadTexture(int width, int height, int channels, const uint8_t* pixels) {
    if (renderer_) return renderer_->uploadTexture(width, height, channels, pixels);
    // Uploads and paths draw on the same counter, so their ids never clash; it starts at 1 because
    // 0 means white.
    return nextTextureId_++;
}

uint32_t RenderSystem::textureId(const std::string& path) {
    if (path.empty()) return 0;
    if (renderer_) return renderer_->textureForPath(path);
    for (auto& [p, id] : headlessPaths_)
        if (p == path) return id;
    headlessPaths_.emplace_back(path, nextTextureId_);
    return nextTextureId_++;
}

const RenderStats* RenderSystem::lastStats() const { return renderer_ ? &renderer_->stats() : nullptr; }

Result<void> RenderSystem::screenshot(const std::string& path) {
    if (!renderer_) return fail("screenshot: a headless run draws nothing");
    if (!drewFrame_) return fail("screenshot: no frame has been drawn yet");
    // Frames go straight to the window, whose image is gone once shown: the last frame is
    // drawn again, the same way, into an image that can be read back.
    renderer_->draw(builder_.frame(), meshes_, overlay_, window_->drawableSize(), RenderOutput::Image);
    return renderer_->saveScreenshot(path);
}

// ---- the frame ----

void RenderSystem::resolve(MeshRenderer& r) {
    // Marked as resolved before anything can fail, so a bad mesh is logged once and not every
    // frame. Its id stays 0, which gather() skips, until the name changes or the mesh is marked
    // dirty again. The bounds are dropped too, since they depend on the mesh as well as the
    // transform.
    r.meshDirty_ = false;
    r.resolvedMesh_ = r.mesh;
    r.boundsValid_ = false;
    r.meshId_ = 0;
    if (r.mesh == "custom") {
        auto data = makeCustomMesh(r.vertices, r.indices, r.normals, r.uvs);
        if (!data) {
            Log::error("\"" + r.object().path() + "\" MeshRenderer." + data.error().text() + "; not drawn");
            return;
        }
        // The previous custom mesh is removed only once the new data has been accepted, so
        // repeated edits don't pile up meshes.
        if (r.customMeshId_) meshes_.remove(r.customMeshId_);
        r.customMeshId_ = meshes_.add(std::move(*data));
        r.meshId_ = r.customMeshId_;
    } else if (auto kind = builtinMeshFromName(r.mesh)) {
        r.meshId_ = MeshLibrary::builtin(*kind);
    } else {
        Log::error("\"" + r.object().path() + "\" MeshRenderer.mesh: unknown mesh '" + r.mesh + "'; not drawn");
        return;
    }
    r.doubleSided_ = meshes_.get(r.meshId_)->doubleSided;
}

void RenderSystem::gather() {
    items_.clear();
    items_.reserve(renderers_.size());
    for (MeshRenderer* r : renderers_) {
        if (r->meshDirty_ || r->mesh != r->resolvedMesh_) resolve(*r);
        // The flag is needed because an empty path equals the initial empty resolvedTexture_ and
        // would otherwise look already resolved.
        if (!r->textureResolved_ || r->material.texture.path != r->resolvedTexture_) {
            r->resolvedTexture_ = r->material.texture.path;
            r->textureId_ = textureId(r->resolvedTexture_);
            r->textureResolved_ = true;
        }
        if (r->meshId_ == 0) continue;
        const Transform& t = r->transform();
        const glm::mat4& world = t.localToWorld();
        // A renderer that stands still keeps its sphere and winding; only a new transform version
        // or a new mesh recomputes them.
        if (!r->boundsValid_ || r->boundsVersion_ != t.version()) {
            const MeshData* m = meshes_.get(r->meshId_);
            r->bounds_ = boundingSphere(m->boundsMin, m->boundsMax, world);
            // A scale of (-1, 1, 1) gives a negative determinant and flips the winding; (-1, -1,
            // 1) gives a positive one, being just a half turn.
            r->mirrored_ = glm::determinant(glm::mat3(world)) < 0;
            r->boundsVersion_ = t.version();
            r->boundsValid_ = true;
        }
        const Material& mat = r->material;
        // The item points at the world matrix instead of copying it, so transforms must stay put
        // until the builder has read the items.
        items_.push_back({&world, r->bounds_, r->meshId_, r->textureId_, mat.color,
                          glm::vec4(mat.mainTextureScale, mat.mainTextureOffset), r->castShadows, r->mirrored_,
                          r->doubleSided_, r->minQuality});
    }
}

const RenderFrame& RenderSystem::buildFrame() {
    gather();
    FrameInput in;
    in.items = items_;
    in.billboards = billboards_;
    glm::ivec2 size = screenSize();
    if (Camera* cam = activeCamera()) {
        // Kept in a member because the input holds a pointer to it that must outlast this block. A
        // window of zero height gets an aspect of 1 instead of a division by zero.
        cameraView_ = cam->view(size.y > 0 ? static_cast<float>(size.x) / static_cast<float>(size.y) : 1.0f);
        in.camera = &cameraView_;
    }
    if (Light* l = activeLight()) {
        in.sun.present = true;
        in.sun.direction = glm::normalize(l->transform().forward());
        in.sun.color = glm::vec3(l->color);
        in.sun.intensity = l->intensity;
        in.sun.shadows = l->shadows;
    }
    // The first one enabled wins; without any, the Environment defaults stand.
    if (!lightings_.empty()) in.env = lightings_.front()->environment();
    in.shadowMapSize = quality_.shadowMapSize;
    in.quality = quality_.level;
    return builder_.build(in);
}

void RenderSystem::poll(Input&) {
    if (!input_) return;
    // A replay feeds the input in place of the devices; the window must still hear its events.
    if (!input_->takePolled()) {
        input_->pump();
        input_->discardPending();
    }
    // Read after the pump, so a quit or focus change is acted on in the same poll even during a
    // replay.
    if (input_->takeQuitRequest()) runtime_.requestQuit();
    if (auto focus = input_->takeFocusChange()) runtime_.setFocus(*focus);
    input_->takeResize();  // the targets follow the drawable size every frame
}

void RenderSystem::setFrameClock(std::function<double()> clock) {
    frameClock_ = std::move(clock);
    clockGiven_ = true;
    // Times from two clocks cannot be subtracted, so the measuring starts over.
    governor_.restart();
    lastFrameShownAt_ = -1;
}

void RenderSystem::render() {
    if (!renderer_) {
        if (clockGiven_) judgeFrameTime();
        return;
    }
    const RenderFrame& frame = buildFrame();
    renderer_->draw(frame, meshes_, overlay_, window_->drawableSize());
    window_->swap();
    drewFrame_ = true;
    // Judged after the swap, so the measured interval runs from one shown frame to the next,
    // including any wait in the swap.
    judgeFrameTime();
}

void RenderSystem::judgeFrameTime() {
    const double now = frameClock_();
    // Taken before it is overwritten: 10.000 s followed by 10.025 s gives a frame of 25 ms. The
    // time is stored even with automatic quality off, so switching it on does not count the whole
    // stretch since as one frame.
    const double last = lastFrameShownAt_;
    lastFrameShownAt_ = now;
    if (judged_ && !judged_()) {
        // A paused or menu frame's time says nothing, nor does the gap across it.
        governor_.restart();
        lastFrameShownAt_ = -1;
        return;
    }
    if (last < 0 || !autoQuality_) return;
    auto lower = governor_.addFrame(static_cast<float>((now - last) * 1000.0), quality_.level);
    if (!lower) return;
    Log::info("frames stay slow: quality steps down to " + std::to_string(*lower));
    // Set before the handler runs, so the handler already sees the new level. This also restarts
    // the governor, giving the new level its own settling time and window.
    setQuality(*lower);
    if (onStepDown_) onStepDown_(*lower);
}

}  // namespace tv

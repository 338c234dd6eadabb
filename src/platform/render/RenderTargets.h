// render/RenderTargets.h — the framebuffers one frame passes through: the shadow map, the
// 3D view when it cannot be drawn straight into the output (scaled, multisampled, or a window
// without depth), a resolve step when needed, and the output the UI overlay goes on last.
// The output is the window's own back buffer, so a frame costs no full-screen copy beyond
// the resolve or upscale it needs; a screenshot draws the frame again into an offscreen image
// at window size that can be read back (RenderOutput::Image).
// Rebuilt only when the window size or the quality preset changes. Needs a GL context.
#pragma once
#include <glm/glm.hpp>

#include "platform/render/Quality.h"

namespace tv {

enum class RenderOutput { Window, Image };

class RenderTargets {
public:
    RenderTargets();
    ~RenderTargets();
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    // Makes the targets fit and picks the output; cheap when nothing changed.
    void fit(glm::ivec2 windowPixels, const QualityPreset& quality, RenderOutput output = RenderOutput::Window);

    // Where the 3D view draws, and at what size.
    unsigned sceneFramebuffer() const { return scene_.fbo ? scene_.fbo : outputFramebuffer(); }
    glm::ivec2 sceneSize() const { return sceneSize_; }
    int samples() const { return samples_; }
    // Copies the 3D view into the output (resolving and upscaling as needed); nothing to do
    // when it was drawn there.
    void resolveScene();

    // The window (0) or the offscreen image, at window size.
    unsigned outputFramebuffer() const { return output_ == RenderOutput::Image ? image_.fbo : 0; }
    glm::ivec2 outputSize() const { return outputSize_; }
    // The offscreen image of the last draw to RenderOutput::Image (0: none yet).
    unsigned imageFramebuffer() const { return image_.fbo; }

    unsigned shadowFramebuffer() const { return shadowFbo_; }
    unsigned shadowTexture() const { return shadowTex_ ? shadowTex_ : dummyShadow_; }  // 1×1 stand-in
    int shadowSize() const { return shadowSize_; }

private:
    struct Target {
        unsigned fbo = 0, color = 0, depth = 0;
        bool colorIsTexture = false;
    };
    static Target makeTarget(glm::ivec2 size, int samples, bool colorTexture, bool depth);
    static void release(Target& t);
    void fitShadow(int size);

    Target image_, scene_, resolve_;
    glm::ivec2 outputSize_{0}, sceneSize_{0};
    int samples_ = 1;
    float scale_ = 1;
    bool fitted_ = false;
    RenderOutput output_ = RenderOutput::Window;
    bool windowHasDepth_ = false;
    // A multisampled view resolves straight into the window unless the driver refuses (GLES
    // wants identical formats); checked on the first resolve after each rebuild.
    bool windowTakesResolve_ = true, resolveChecked_ = false;
    unsigned shadowFbo_ = 0, shadowTex_ = 0, dummyShadow_ = 0;
    int shadowSize_ = 0;
};

}  // namespace tv

// render/RenderTargets.h — the framebuffers one frame passes through: the shadow map, the
// 3D view (scaled, maybe multisampled), a resolve step when both, and the final image at
// window size that takes the UI overlay, is shown, and is what screenshots read.
// Rebuilt only when the window size or the quality preset changes. Needs a GL context.
#pragma once
#include <glm/glm.hpp>

#include "platform/render/Quality.h"

namespace tv {

class RenderTargets {
public:
    RenderTargets();
    ~RenderTargets();
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    // Makes the targets fit; cheap when nothing changed.
    void fit(glm::ivec2 windowPixels, const QualityPreset& quality);

    // Where the 3D view draws, and at what size.
    unsigned sceneFramebuffer() const { return scene_.fbo ? scene_.fbo : final_.fbo; }
    glm::ivec2 sceneSize() const { return sceneSize_; }
    int samples() const { return samples_; }
    // Copies the 3D view into the final image (resolving and upscaling as needed).
    void resolveScene();

    unsigned finalFramebuffer() const { return final_.fbo; }
    glm::ivec2 finalSize() const { return finalSize_; }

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

    Target final_, scene_, resolve_;
    glm::ivec2 finalSize_{0}, sceneSize_{0};
    int samples_ = 1;
    float scale_ = 1;
    unsigned shadowFbo_ = 0, shadowTex_ = 0, dummyShadow_ = 0;
    int shadowSize_ = 0;
};

}  // namespace tv

/*
 * Builds the GL framebuffers a frame is drawn into and copies the 3D view to its output. The
 * renderer calls fit() first: it clamps the preset to what the driver offers, rebuilds what no
 * longer matches and picks the window or the offscreen image. The 3D view then draws into
 * sceneFramebuffer(), which is the output itself when no separate scene target was needed, and
 * resolveScene() brings a separate one across. A zero fbo in a target means it is not built, and
 * those tests decide the path.
 */
#include "platform/render/RenderTargets.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

namespace tv {

namespace {

// Lookups compare instead of returning depth: the result is 1 where the reference is less than or
// equal to the stored depth, else 0.
GLuint makeDepthTexture(int size) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering with compare mode gives a 2x2 percentage-closer filter per tap.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    return t;
}

}  // namespace

RenderTargets::RenderTargets() {
    dummyShadow_ = makeDepthTexture(1);
    // All bits set is depth 1.0, the farthest value, so a reference depth up to 1 passes the
    // comparison and counts as lit.
    GLuint one = 0xFFFFFFFFu;
    glBindTexture(GL_TEXTURE_2D, dummyShadow_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &one);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depthType = GL_NONE, depthBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    // Asking the size of an attachment that does not exist is a GL error, so its type is read
    // first.
    if (depthType != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    // Drains errors the queries may have raised, so they are not blamed on a later call.
    while (glGetError() != GL_NO_ERROR) {
    }
    windowHasDepth_ = depthBits >= 16;
}

RenderTargets::~RenderTargets() {
    release(image_);
    release(scene_);
    release(resolve_);
    fitShadow(0);
    glDeleteTextures(1, &dummyShadow_);
}

RenderTargets::Target RenderTargets::makeTarget(glm::ivec2 size, int samples, bool colorTexture, bool depth) {
    Target t;
    t.colorIsTexture = colorTexture;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (colorTexture) {
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    } else {
        glGenRenderbuffers(1, &t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        // A count of 0 asks for single-sampled storage. Colour and depth must use the same count,
        // or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    }
    if (depth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH_COMPONENT24, size.x,
                                         size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    return t;
}

void RenderTargets::release(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) {
        if (t.colorIsTexture)
            glDeleteTextures(1, &t.color);
        else
            glDeleteRenderbuffers(1, &t.color);
    }
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    // Zeroed names make a second release do nothing and let fit() see the target as not built.
    t = {};
}

void RenderTargets::fitShadow(int size) {
    if (size == shadowSize_) return;
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    shadowSize_ = size;
    if (size <= 0) return;
    shadowTex_ = makeDepthTexture(size);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading colour are switched off; GL 3.3
    // otherwise calls the framebuffer incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

void RenderTargets::fit(glm::ivec2 window, const QualityPreset& q, RenderOutput output) {
    window = glm::max(window, glm::ivec2(1));
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A preset of 8 samples on a driver that allows 4 gives 4; a preset of 0 gives 1.
    int samples = std::clamp(q.msaaSamples, 1, std::max(1, static_cast<int>(maxSamples)));
    float scale = std::clamp(q.renderScale, 0.1f, 1.0f);
    fitShadow(q.shadowMapSize);
    output_ = output;
    // Compares the clamped values, so two presets that clamp to the same numbers cause no rebuild.
    if (!fitted_ || window != outputSize_ || samples != samples_ || scale != scale_) {
        release(image_);
        release(scene_);
        release(resolve_);
        fitted_ = true;
        outputSize_ = window;
        samples_ = samples;
        scale_ = scale;
        resolveChecked_ = false;
        // A 1280x720 window at scale 0.75 gives a 960x540 view; a tiny window still gets at least
        // one pixel each way.
        sceneSize_ = scale < 1 ? glm::max(glm::ivec2(glm::round(glm::vec2(window) * scale)), glm::ivec2(1)) : window;
        if (samples > 1 || sceneSize_ != outputSize_ || !windowHasDepth_)
            scene_ = makeTarget(sceneSize_, samples, false, true);
        // A multisampled image resolves only at its own size; upscaling is a second copy.
        if (samples > 1 && sceneSize_ != outputSize_) resolve_ = makeTarget(sceneSize_, 1, false, false);
    }
    // Depth only when the 3D view draws straight into it.
    if (output == RenderOutput::Image && !image_.fbo) image_ = makeTarget(outputSize_, 1, true, !scene_.fbo);
    // Building a target leaves its framebuffer bound, so the window is bound again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTargets::resolveScene() {
    if (!scene_.fbo) return;
    const GLuint to = outputFramebuffer();
    if (samples_ > 1 && to == 0 && !windowTakesResolve_ && !resolve_.fbo)
        resolve_ = makeTarget(sceneSize_, 1, false, false);
    // Only a multisampled copy straight into the window is tested, once after each rebuild,
    // because glGetError can stall the driver.
    const bool check = samples_ > 1 && to == 0 && !resolve_.fbo && !resolveChecked_;
    GLuint from = scene_.fbo;
    if (resolve_.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
        glBlitFramebuffer(0, 0, sceneSize_.x, sceneSize_.y, 0, 0, sceneSize_.x, sceneSize_.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        from = resolve_.fbo;
    }
    if (check) {
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // By now a multisampled source has the output's size, as GL demands; linear filtering is used
    // just for scaling.
    glBlitFramebuffer(0, 0, sceneSize_.x, sceneSize_.y, 0, 0, outputSize_.x, outputSize_.y, GL_COLOR_BUFFER_BIT,
                      sceneSize_ == outputSize_ ? GL_NEAREST : GL_LINEAR);
    if (check) {
        resolveChecked_ = true;
        if (glGetError() != GL_NO_ERROR) {
            windowTakesResolve_ = false;  // from now on through a single-sampled copy
            // The second call builds resolve_ first, which makes check false, so it recurses no
            // further.
            resolveScene();
        }
    }
}

}  // namespace tv

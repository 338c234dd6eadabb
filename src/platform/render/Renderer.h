// render/Renderer.h — the OpenGL half of a frame: uploads meshes and textures, then draws a
// RenderFrame: shadow pass (when the frame asks for one and the quality level has a map),
// opaque batches, sky, transparent batches, particle billboards, upscale to window size, and
// the UI overlay last (alpha blended, no depth, in batch order, window pixels from the
// top-left), straight into the window. Drawn into the offscreen image instead
// (RenderOutput::Image), a frame can be read back or saved as a PNG. Needs the window's GL
// context to be current.
// Does not build frames (FrameBuilder does) and knows nothing of scenes or components.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Result.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/Overlay2D.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderTargets.h"
#include "platform/render/OverlayPass.h"
#include "platform/render/Shaders.h"
#include "platform/render/TextureStore.h"

namespace tv {

struct RendererDesc {
    std::string contentDir = "content";  // textures are read relative to this
    // Replaces the lit fragment shader (tests prove that a broken one falls back).
    std::string litFragmentOverride;
};

// What the last draw did, for tests and the debug overlay.
struct RenderStats {
    bool shadowPassRan = false;
    glm::ivec2 sceneSize{0};   // pixels the 3D view was drawn at
    int samples = 1;
    int drawCalls = 0;
    bool plainShader = false;  // the lit shader failed; plain colours only
};

class Renderer : public TextureUploader {
public:
    static Result<std::unique_ptr<Renderer>> create(const RendererDesc& desc);
    ~Renderer() override;

    // Texture of a content file (PNG through stb_image), loaded once. A missing or unreadable
    // file gives the magenta texture and one log line.
    uint32_t textureForPath(const std::string& relativePath) { return textures_->forPath(relativePath); }
    uint32_t magentaTexture() const { return textures_->magenta(); }
    uint32_t uploadTexture(int width, int height, int channels, const uint8_t* pixels) override {
        return textures_->upload(width, height, channels, pixels);
    }

    void setQuality(const QualityPreset& q) { quality_ = q; }
    const QualityPreset& quality() const { return quality_; }

    void draw(const RenderFrame& frame, MeshLibrary& meshes, const Overlay2D* overlay, glm::ivec2 windowPixels,
              RenderOutput output = RenderOutput::Window);
    // The last image drawn to RenderOutput::Image (3D view and overlay), as RGB.
    Result<void> saveScreenshot(const std::string& path) const;
    std::vector<uint8_t> readPixels(glm::ivec2& size) const;  // RGBA, top row first; empty: none
    const RenderStats& stats() const { return stats_; }

private:
    Renderer() = default;
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        uint32_t indexCount = 0;
        uint32_t version = 0;
    };
    struct LitUniforms {
        int viewProj, shadowViewProj, shadowNormalOffset, albedo, shadowMap, shadowTexel, sunDir, sunColor,
            ambientSky, ambientGround, cameraPos, fogColor, fogRange;
    };
    // One build of the lit shader for a ground mode (0 none, 1..3 by quality) with or without
    // shadow taps; built on first use, given this frame's uniforms when first bound in it.
    struct LitVariant {
        ShaderProgram program;
        LitUniforms u{};
        bool tried = false;
        unsigned frameSet = 0;
    };
    // This frame's lit-shader inputs, set on each variant the frame binds.
    struct LitFrame {
        glm::mat4 viewProj{1}, shadowViewProj{1};
        float shadowNormalOffset = 0;
        glm::vec2 shadowTexel{1};
        glm::vec3 sunDir{0, -1, 0}, sunColor{0}, ambientSky{0}, ambientGround{0}, cameraPos{0}, fogColor{0};
        glm::vec2 fogRange{1, 0};
    };

    Result<void> init(const RendererDesc& desc);
    GpuMesh* meshFor(uint32_t id, const MeshLibrary& meshes);
    void uploadInstances(const RenderFrame& frame);
    void pointInstances(uint32_t firstInstance);
    void drawBatches(const std::vector<DrawBatch>& batches, const MeshLibrary& meshes, bool bindTextures,
                     bool bothFaces);
    void shadowPass(const RenderFrame& frame, const MeshLibrary& meshes);
    void scenePass(const RenderFrame& frame, const MeshLibrary& meshes);
    void skyPass(const RenderFrame& frame);
    void particlePass(const RenderFrame& frame);
    void makeQuad();
    LitVariant* litVariant(int ground, bool shadows);
    void useLit(int ground);
    static LitUniforms litUniforms(const ShaderProgram& p);

    std::string contentDir_;
    QualityPreset quality_ = qualityPreset(kQualityMedium);
    std::unique_ptr<RenderTargets> targets_;
    std::unique_ptr<TextureStore> textures_;
    std::unique_ptr<OverlayPass> overlay_;
    ShaderProgram plainProgram_, depth_, particle_;
    ShaderProgram sky_[3];        // by cloud layers: none (low), one, two (high)
    bool skyTried_[3] = {};
    bool plain_ = false;
    std::string litSource_;       // the lit fragment shader every variant is built from
    LitVariant lit_[8];           // by ground mode * 2 + shadows
    LitFrame litFrame_;
    unsigned frameNumber_ = 0;
    bool frameShadows_ = false;   // the lit variants with shadow taps are in use this frame
    LitVariant* boundLit_ = nullptr;
    int groundLevel_ = 1;         // how this frame breaks up ground tiling (GROUND)
    uint32_t cloudTexture_ = 0;   // the sky's cloud cover
    std::unordered_map<uint32_t, GpuMesh> meshes_;
    unsigned instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    unsigned emptyVao_ = 0;
    unsigned quadVao_ = 0, quadVbo_ = 0, quadEbo_ = 0;  // the particles' one quad
    RenderStats stats_;
};

}  // namespace tv

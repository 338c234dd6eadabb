// render/RenderFrame.h — one frame as the GPU will draw it, built on the CPU: view and light
// matrices, the environment, a flat instance buffer and the batches that index into it.
// The GL renderer uploads `instances` as one buffer and issues one instanced draw per batch.
// Nothing here touches GL, so frames can be built, tested and measured headless.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/Frustum.h"

namespace tv {

// Per-instance vertex data, laid out as the lit and depth shaders read it.
struct InstanceData {
    glm::mat4 model{1};
    glm::vec4 color{1};                // straight alpha, sRGB
    glm::vec4 uvTransform{1, 1, 0, 0};  // uv × xy + zw (tiling, then offset)
};

// A run of instances sharing mesh, texture and winding: one draw call.
struct DrawBatch {
    uint32_t mesh = 0;
    uint32_t texture = 0;  // 0 = white
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
    bool mirrored = false;     // negative scale: triangles wind the other way
    bool doubleSided = false;
};

// One mesh renderer as the builder sees it this frame.
struct DrawItem {
    const glm::mat4* world = nullptr;
    Sphere bounds;  // world space
    uint32_t mesh = 0;
    uint32_t texture = 0;
    glm::vec4 color{1};
    glm::vec4 uvTransform{1, 1, 0, 0};
    bool castShadows = true;
    bool mirrored = false;
    bool doubleSided = false;
    int minQuality = 0;  // not drawn, nor casting, at a lower quality level
};

// One camera-facing particle quad (dust, splashes): the particle system hands these over
// each frame; the builder culls them, orders them far to near and turns them to the camera.
struct Billboard {
    glm::vec3 position{0};  // world, metres: the quad's centre
    float size = 1;         // metres across
    glm::vec4 color{1};     // sRGB, straight alpha
    float spin = 0;         // radians about the view axis
    float seed = 0;         // 0..1, varies the puff's outline
};

struct CameraView {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};  // looks along its +Z
    float fieldOfView = 60;          // vertical, degrees
    float nearClip = 0.3f;           // metres
    float farClip = 1000;            // metres
    float aspect = 16.0f / 9.0f;     // width / height
    glm::vec4 background{0.5f, 0.6f, 0.7f, 1};
    bool drawSky = true;
};

struct SunLight {
    bool present = false;
    glm::vec3 direction{0, -1, 0};  // the way the light travels, unit
    glm::vec3 color{1};             // sRGB
    float intensity = 1;
    bool shadows = true;
};

// Sky, ambient and fog: defaults are a warm afternoon on a dusty site.
struct Environment {
    glm::vec3 ambientSky{0.60f, 0.68f, 0.80f};    // ambient from above, sRGB
    glm::vec3 ambientGround{0.50f, 0.42f, 0.34f};  // ambient from below (sunlit dust)
    float ambientIntensity = 0.72f;
    glm::vec3 skyTop{0.27f, 0.50f, 0.86f};
    glm::vec3 skyHorizon{0.78f, 0.86f, 0.94f};
    glm::vec3 skyGround{0.64f, 0.60f, 0.54f};  // below the horizon
    float cloudCover = 0.45f;                  // 0 clear .. 1 overcast (medium and high quality)
    bool fog = true;
    glm::vec3 fogColor{0.78f, 0.85f, 0.92f};  // close to the horizon, so far parts melt into it
    float fogStart = 40;    // metres from the camera
    float fogEnd = 300;     // metres; fully fogged beyond
    float shadowDistance = 60;  // metres of view that receive shadows
};

struct FrameStats {
    uint32_t items = 0;     // renderers offered
    uint32_t visible = 0;   // inside the camera frustum
    uint32_t casters = 0;   // drawn into the shadow map
    uint32_t batches = 0;   // draw calls of all passes
    uint32_t particles = 0; // billboards inside the frustum
};

struct RenderFrame {
    bool hasCamera = false;
    glm::mat4 view{1}, proj{1}, viewProj{1};
    glm::vec3 cameraPosition{0};
    glm::vec4 background{0, 0, 0, 1};
    bool drawSky = false;

    SunLight sun;
    bool shadowPass = false;  // the sun casts and the quality level has a shadow map
    int shadowMapSize = 0;    // texels
    glm::mat4 shadowViewProj{1};
    Environment env;

    std::vector<InstanceData> instances;
    std::vector<DrawBatch> opaque;       // sorted by texture, mesh
    std::vector<DrawBatch> transparent;  // far to near
    std::vector<DrawBatch> shadowCasters;
    // Billboards, far to near, after everything else (mesh unused: the renderer owns the quad).
    DrawBatch particles;
    FrameStats stats;
};

}  // namespace tv

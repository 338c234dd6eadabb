// render/Quality.h — what the quality levels mean. The game uses 0 (low), 3 (medium) and
// 5 (high); levels in between take the preset below them, out-of-range values are clamped.
//   low     no shadows, the 3D view drawn at 0.6 scale and upscaled, no clouds, ground in
//           its textures' average colours, one mip level per pixel, 600 particles and 0.4
//           of each burst
//   medium  1024² shadow map, full scale, one cloud layer, ground textures with a
//           brightness drift, one mip level per pixel
//   high    2048² shadow map, full scale, 4× multisampling, trilinear textures, two cloud
//           layers, ground tiles blended with a turned copy, 4,000 particles
#pragma once
#include <algorithm>

namespace tv {

struct QualityPreset {
    int level = 3;
    int shadowMapSize = 1024;  // texels a side; 0 = no shadow pass
    float renderScale = 1.0f;  // of the window's pixels, for the 3D view only (the UI stays sharp)
    int msaaSamples = 1;
};

constexpr int kQualityLow = 0, kQualityMedium = 3, kQualityHigh = 5;

inline QualityPreset qualityPreset(int level) {
    level = std::clamp(level, kQualityLow, kQualityHigh);
    if (level >= kQualityHigh) return {level, 2048, 1.0f, 4};
    if (level >= kQualityMedium) return {level, 1024, 1.0f, 1};
    return {level, 0, 0.6f, 1};
}

}  // namespace tv

// render/Overlay2D.h — the 2D triangles the UI draws over the 3D view, in window pixels
// (origin top-left). The UI builds it every frame; the renderer draws it last, in batch order,
// with alpha blending and no depth. Texture 0 is plain white (solid colour).
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace tv {

struct Vertex2D {
    glm::vec2 pos{0};    // window pixels
    glm::vec2 uv{0};
    glm::vec4 color{1};  // straight (not premultiplied) alpha
};

struct Batch2D {
    uint32_t texture = 0;        // a renderer texture id, 0 = white
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool alphaTexture = false;   // texture is one channel (font atlas): colour × texel alpha
};

struct Overlay2D {
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch2D> batches;
    void clear() { vertices.clear(); indices.clear(); batches.clear(); }
};

// What the UI needs from a renderer, so it builds and tests without one.
class TextureUploader {
public:
    virtual ~TextureUploader() = default;
    // RGBA8 when channels == 4, A8 when channels == 1. Returns the texture id (never 0).
    virtual uint32_t uploadTexture(int width, int height, int channels, const uint8_t* pixels) = 0;
};

}  // namespace tv

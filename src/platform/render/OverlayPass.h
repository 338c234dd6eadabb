// render/OverlayPass.h — draws the UI's Overlay2D into the bound framebuffer: window pixels
// from the top-left, batches in order, straight-alpha blending, no depth or culling. A batch
// whose indices run past the overlay's arrays is skipped with one log line. Needs a GL context.
#pragma once
#include <glm/glm.hpp>

#include "platform/render/Overlay2D.h"
#include "platform/render/Shaders.h"

namespace tv {

class TextureStore;

class OverlayPass {
public:
    OverlayPass();  // logs one line and draws nothing if its shader fails
    ~OverlayPass();
    OverlayPass(const OverlayPass&) = delete;
    OverlayPass& operator=(const OverlayPass&) = delete;

    // Returns the number of draw calls made.
    int draw(const Overlay2D& overlay, glm::ivec2 size, const TextureStore& textures);

private:
    ShaderProgram program_;
    int screenLoc_ = -1, alphaLoc_ = -1;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    bool warned_ = false;
};

}  // namespace tv

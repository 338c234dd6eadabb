// render/Material.h — how a surface looks: colour, an optional texture and the texture's
// tiling and offset (code may change the offset every frame: flowing water). A plain value;
// a mesh renderer holds its own copy, so changing one renderer's material changes no other.
// Alpha below 1 draws the surface blended, after the opaque ones.
#pragma once
#include <glm/glm.hpp>

#include "platform/scene/AssetPath.h"

namespace tv {

struct Material {
    glm::vec4 color{1};                   // sRGB, straight alpha
    AssetPath texture;                    // PNG under content/; empty = none
    glm::vec2 mainTextureOffset{0};       // in texture repeats
    glm::vec2 mainTextureScale{1};        // tiling

    bool operator==(const Material&) const = default;
};

}  // namespace tv

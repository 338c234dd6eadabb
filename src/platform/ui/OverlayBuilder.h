// ui/OverlayBuilder.h — appends UI shapes to an Overlay2D: convex polygons given in screen
// pixels (bottom-left origin, +y up), clipped to an optional screen rectangle (scroll views),
// flipped to window pixels and merged into one batch while the texture stays the same.
// Draw order is kept: a texture change starts a new batch rather than reordering shapes.
// Does not know about components; images, texts and markers call it.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/render/Overlay2D.h"

namespace tv {

struct ScreenRect {
    glm::vec2 min{0}, max{0};  // screen pixels, bottom-left origin
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

struct OverlayVertex {
    glm::vec2 pos;  // screen pixels, bottom-left origin
    glm::vec2 uv;
};

class OverlayBuilder {
public:
    static constexpr int kMaxPolygon = 12;

    void begin(Overlay2D& out, float windowHeight);
    void setClip(const ScreenRect* clip) {
        clipOn_ = clip != nullptr;
        if (clip) clip_ = *clip;
    }
    bool clipping() const { return clipOn_; }
    const ScreenRect& clip() const { return clip_; }

    // A convex polygon of up to kMaxPolygon vertices, in order (either winding).
    void polygon(uint32_t texture, bool alphaTexture, const OverlayVertex* v, int count, const glm::vec4& color);
    void quad(uint32_t texture, bool alphaTexture, const OverlayVertex (&v)[4], const glm::vec4& color) {
        polygon(texture, alphaTexture, v, 4, color);
    }
    // An axis-aligned screen rectangle with the whole texture on it (v = 0 at the top).
    void rect(uint32_t texture, bool alphaTexture, ScreenRect r, const glm::vec4& color);

private:
    void emit(uint32_t texture, bool alphaTexture, const OverlayVertex* v, int count, const glm::vec4& color);
    Overlay2D* out_ = nullptr;
    float height_ = 0;
    ScreenRect clip_;
    bool clipOn_ = false;
};

}  // namespace tv

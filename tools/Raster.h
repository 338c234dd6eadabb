// tools/Raster.h — the small software rasteriser our content tools draw their PNG files with.
// A Picture is an RGBA8 buffer (straight alpha) that starts either clear or opaque white.
// Shapes are "is this point inside" tests filled with 4×4 supersampling for soft edges; on top
// of that sit a few ready shapes (rect, line, circle, ellipse, ring, polygon, rounded rect),
// glyphs of a tv::Font layout drawn from its baked atlas, and PNG output through stb.
// Same calls, same bytes. It does no gamma, transforms, clipping rectangles or text layout
// (tv::Font does that), and keeps no state beyond the pixels. Header-only because every
// tools/*.cpp builds into its own program.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <stb_image_write.h>

#include "platform/ui/Font.h"

namespace raster {

struct Rgba {
    float r, g, b, a = 1;
};

using Points = std::vector<std::pair<float, float>>;

// Even-odd rule.
inline bool insidePolygon(const Points& pts, float px, float py) {
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        auto [xi, yi] = pts[i];
        auto [xj, yj] = pts[j];
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

enum class Background { Clear, OpaqueWhite };

class Picture {
public:
    Picture(int width, int height, Background background)
        : w_(width), h_(height), opaque_(background == Background::OpaqueWhite),
          px_(static_cast<size_t>(width) * height * 4, opaque_ ? 255 : 0) {}

    int width() const { return w_; }
    int height() const { return h_; }

    // Source-over of `c` covering `cover` of the pixel.
    void blend(int x, int y, const Rgba& c, float cover = 1) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        const float a = std::clamp(c.a * cover, 0.0f, 1.0f);
        if (a <= 0) return;
        uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
        const float src[3] = {c.r, c.g, c.b};
        if (opaque_) {
            // An opaque picture stays opaque, so this is a plain mix. The general formula below
            // gives the same result but for its rounding in a few pixels per million, so the
            // two stay apart to keep each picture's bytes.
            for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(std::lround(p[i] * (1 - a) + src[i] * 255 * a));
            p[3] = 255;
            return;
        }
        const float da = p[3] / 255.0f, oa = a + da * (1 - a);
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<uint8_t>(std::lround((src[i] * a + p[i] / 255.0f * da * (1 - a)) / oa * 255));
        p[3] = static_cast<uint8_t>(std::lround(oa * 255));
    }

    // Any shape given as "is this point inside" within the box (x0, y0)–(x1, y1), 16 samples a pixel.
    void fill(float x0, float y0, float x1, float y1, const Rgba& c, const std::function<bool(float, float)>& inside) {
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
        const int ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1))), iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1)));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
                if (hits) blend(x, y, c, hits / 16.0f);
            }
    }

    void rect(float x, float y, float w, float h, const Rgba& c) {
        fill(x, y, x + w, y + h, c, [=](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; });
    }
    void roundRect(float x, float y, float w, float h, float r, const Rgba& c) {
        fill(x, y, x + w, y + h, c, [=](float px, float py) {
            const float cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
            return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
        });
    }
    void circle(float cx, float cy, float r, const Rgba& c) {
        fill(cx - r, cy - r, cx + r, cy + r, c, [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
    }
    void ellipse(float cx, float cy, float rx, float ry, const Rgba& c) {
        fill(cx - rx, cy - ry, cx + rx, cy + ry, c, [=](float px, float py) {
            const float dx = (px - cx) / rx, dy = (py - cy) / ry;
            return dx * dx + dy * dy <= 1;
        });
    }
    // The band between two radii about (cx, cy).
    void ring(float cx, float cy, float outer, float inner, const Rgba& c) {
        fill(cx - outer, cy - outer, cx + outer, cy + outer, c, [=](float x, float y) {
            const float d = std::hypot(x - cx, y - cy);
            return d <= outer && d >= inner;
        });
    }
    // A segment `width` thick with round ends.
    void line(float ax, float ay, float bx, float by, float width, const Rgba& c) {
        const float half = width / 2;
        fill(std::min(ax, bx) - half, std::min(ay, by) - half, std::max(ax, bx) + half, std::max(ay, by) + half, c,
             [=](float px, float py) {
                 const float vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
                 const float t = len2 > 0 ? std::clamp(((px - ax) * vx + (py - ay) * vy) / len2, 0.0f, 1.0f) : 0;
                 const float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
                 return dx * dx + dy * dy <= half * half;
             });
    }
    void polygon(const Points& pts, const Rgba& c) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto [x, y] : pts) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        fill(x0, y0, x1, y1, c, [&](float px, float py) { return insidePolygon(pts, px, py); });
    }

    // The glyphs of `layout` with its origin at picture point (x, y): the layout's +y is up,
    // picture rows go down. With `spread` > 0 each pixel takes the most ink within that many
    // pixels, which makes a halo to draw beneath the text.
    void glyphs(const tv::TextLayout& layout, float x, float y, const Rgba& c, int spread = 0) {
        if (!layout.atlas) return;
        const tv::FontAtlas& atlas = *layout.atlas;
        for (const tv::GlyphQuad& g : layout.glyphs) {
            const float gx0 = x + g.min.x, gx1 = x + g.max.x, gy0 = y - g.max.y, gy1 = y - g.min.y;
            for (int py = static_cast<int>(std::floor(gy0)) - spread; py <= static_cast<int>(std::ceil(gy1)) + spread; ++py)
                for (int px = static_cast<int>(std::floor(gx0)) - spread; px <= static_cast<int>(std::ceil(gx1)) + spread; ++px) {
                    float cover = 0;
                    for (int oy = -spread; oy <= spread; ++oy)
                        for (int ox = -spread; ox <= spread; ++ox) {
                            if (ox * ox + oy * oy > spread * spread) continue;
                            const float u = (px + ox + 0.5f - gx0) / (gx1 - gx0), v = (py + oy + 0.5f - gy0) / (gy1 - gy0);
                            if (u < 0 || u > 1 || v < 0 || v > 1) continue;
                            cover = std::max(cover, sample(atlas, g.uvMin.x + u * (g.uvMax.x - g.uvMin.x),
                                                           g.uvMin.y + v * (g.uvMax.y - g.uvMin.y)));
                        }
                    blend(px, py, c, cover);
                }
        }
    }

    // Left and right swapped: a box face in the game shows its texture mirrored.
    void mirrorX() {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_ / 2; ++x)
                for (int i = 0; i < 4; ++i)
                    std::swap(px_[(static_cast<size_t>(y) * w_ + x) * 4 + i], px_[(static_cast<size_t>(y) * w_ + (w_ - 1 - x)) * 4 + i]);
    }

    bool write(const std::string& path) const { return stbi_write_png(path.c_str(), w_, h_, 4, px_.data(), w_ * 4) != 0; }

private:
    // Bilinear, at atlas coordinates (u, v) in 0..1.
    static float sample(const tv::FontAtlas& a, float u, float v) {
        const float fx = u * a.width - 0.5f, fy = v * a.height - 0.5f;
        const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        const float tx = fx - x0, ty = fy - y0;
        auto at = [&](int x, int y) {
            x = std::clamp(x, 0, a.width - 1), y = std::clamp(y, 0, a.height - 1);
            return a.pixels[static_cast<size_t>(y) * a.width + x] / 255.0f;
        };
        return (at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx) * (1 - ty) + (at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx) * ty;
    }

    int w_, h_;
    bool opaque_;
    std::vector<uint8_t> px_;
};

}  // namespace raster

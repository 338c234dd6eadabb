/*
 * Turns convex polygons into indexed triangles appended to an Overlay2D. begin() must come first,
 * since it sets the target and the window height that emit() uses. polygon() rejects what cannot
 * be drawn, cuts the shape to the clip rectangle if one is set, and passes the rest to emit(),
 * which flips y and extends or opens a batch. rect() goes through the same path.
 */
#include "platform/ui/OverlayBuilder.h"

namespace tv {

namespace {

// One Sutherland–Hodgman pass: keeps the side where inside(v) >= 0.
template <class Dist>
int clipAgainst(const OverlayVertex* in, int n, OverlayVertex* out, Dist dist) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const OverlayVertex& a = in[i];
        const OverlayVertex& b = in[(i + 1) % n];
        float da = dist(a.pos), db = dist(b.pos);
        if (da >= 0) out[m++] = a;
        if ((da >= 0) != (db >= 0)) {
            // The ends lie on different sides, so da - db is never zero. With da = 6 and db = -2,
            // t is 0.75, and position and uv are both cut three quarters of the way along.
            float t = da / (da - db);
            out[m++] = {a.pos + (b.pos - a.pos) * t, a.uv + (b.uv - a.uv) * t};
        }
    }
    return m;
}

}  // namespace

void OverlayBuilder::begin(Overlay2D& out, float windowHeight) {
    out_ = &out;
    height_ = windowHeight;
    // A clip left from an earlier use must not cut the new overlay's shapes.
    clipOn_ = false;
}

void OverlayBuilder::polygon(uint32_t texture, bool alphaTexture, const OverlayVertex* v, int count,
                             const glm::vec4& color) {
    if (count < 3 || count > kMaxPolygon || color.a <= 0.0f) return;
    if (!clipOn_) {
        emit(texture, alphaTexture, v, count, color);
        return;
    }
    // A convex polygon gains at most one vertex per pass: 12 + 4 fits.
    OverlayVertex a[kMaxPolygon + 8], b[kMaxPolygon + 8];
    const ScreenRect c = clip_;
    // The passes alternate between the two buffers because a pass cannot write over its own input;
    // after the fourth, the result is in `b`.
    int n = clipAgainst(v, count, a, [&](glm::vec2 p) { return p.x - c.min.x; });
    n = clipAgainst(a, n, b, [&](glm::vec2 p) { return c.max.x - p.x; });
    n = clipAgainst(b, n, a, [&](glm::vec2 p) { return p.y - c.min.y; });
    n = clipAgainst(a, n, b, [&](glm::vec2 p) { return c.max.y - p.y; });
    if (n >= 3) emit(texture, alphaTexture, b, n, color);
}

void OverlayBuilder::rect(uint32_t texture, bool alphaTexture, ScreenRect r, const glm::vec4& color) {
    const OverlayVertex v[4] = {{{r.min.x, r.max.y}, {0, 0}},
                                {{r.max.x, r.max.y}, {1, 0}},
                                {{r.max.x, r.min.y}, {1, 1}},
                                {{r.min.x, r.min.y}, {0, 1}}};
    polygon(texture, alphaTexture, v, 4, color);
}

void OverlayBuilder::emit(uint32_t texture, bool alphaTexture, const OverlayVertex* v, int count,
                          const glm::vec4& color) {
    Overlay2D& o = *out_;
    // Only the last batch is compared, so returning to an earlier texture opens a new batch and
    // later shapes stay on top.
    if (o.batches.empty() || o.batches.back().texture != texture || o.batches.back().alphaTexture != alphaTexture) {
        Batch2D b;
        b.texture = texture;
        b.alphaTexture = alphaTexture;
        b.firstIndex = static_cast<uint32_t>(o.indices.size());
        o.batches.push_back(b);
    }
    // Grown once per shape and written in place: this runs for every glyph of every text.
    const size_t vb = o.vertices.size(), ib = o.indices.size();
    const uint32_t base = static_cast<uint32_t>(vb), tris = static_cast<uint32_t>(count - 2);
    o.vertices.resize(vb + count);
    o.indices.resize(ib + tris * 3);
    // Taken after the resize, which may move the storage.
    Vertex2D* out = o.vertices.data() + vb;
    for (int i = 0; i < count; ++i) {
        // With a window 600 high, y = 580 from the bottom becomes 20 from the top.
        out[i].pos = {v[i].pos.x, height_ - v[i].pos.y};
        out[i].uv = v[i].uv;
        out[i].color = color;
    }
    uint32_t* idx = o.indices.data() + ib;
    for (uint32_t t = 0; t < tris; ++t) {
        // A fan around the first vertex, which covers the shape correctly because it is convex: a
        // quad gives 0 1 2 and 0 2 3, offset by `base`.
        idx[t * 3] = base;
        idx[t * 3 + 1] = base + t + 1;
        idx[t * 3 + 2] = base + t + 2;
    }
    o.batches.back().indexCount += tris * 3;
}

}  // namespace tv

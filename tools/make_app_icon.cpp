// tools/make_app_icon.cpp — draws the game's application icon, the backhoe loader side-on in its
// yellow paint (the machine prefab's colour) on a dusk sky over site earth, at each size the
// desktop's hicolor theme looks for, into dist/icons/hicolor/<N>x<N>/apps/tarvolin.png (or the
// folder given as the argument). The drawing is laid out on a 128-unit grid and scaled, so every
// size is drawn afresh rather than shrunk from a large one. Same bytes every run.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Raster.h"

namespace {

using raster::Picture;
using raster::Points;
using raster::Rgba;

constexpr Rgba kPaint{0.95f, 0.72f, 0.10f};   // the machine's paint
constexpr Rgba kTyre{0.16f, 0.16f, 0.17f};
constexpr Rgba kSteel{0.55f, 0.56f, 0.58f};
constexpr Rgba kGlass{0.62f, 0.80f, 0.92f};
constexpr Rgba kSky{0.20f, 0.33f, 0.50f};
constexpr Rgba kEarth{0.45f, 0.31f, 0.19f};
constexpr Rgba kEdge{0.05f, 0.05f, 0.07f};

// Drawing calls in grid units (0..128), scaled to the picture.
class Grid {
public:
    explicit Grid(Picture& pic) : pic_(pic), s_(pic.width() / 128.0f) {}

    void roundRect(float x, float y, float w, float h, float r, const Rgba& c) { pic_.roundRect(x * s_, y * s_, w * s_, h * s_, r * s_, c); }
    void circle(float cx, float cy, float r, const Rgba& c) { pic_.circle(cx * s_, cy * s_, r * s_, c); }
    void line(float ax, float ay, float bx, float by, float w, const Rgba& c) { pic_.line(ax * s_, ay * s_, bx * s_, by * s_, w * s_, c); }
    void polygon(const Points& pts, const Rgba& c) {
        Points scaled;
        for (auto [x, y] : pts) scaled.emplace_back(x * s_, y * s_);
        pic_.polygon(scaled, c);
    }
    // Earth below `top` inside the icon's rounded square.
    void ground(float top, float r, const Rgba& c) {
        const float s = s_, size = 124 * s, x0 = 2 * s, rr = r * s;
        pic_.fill(x0, top * s, x0 + size, x0 + size, c, [=](float px, float py) {
            const float cx = std::clamp(px, x0 + rr, x0 + size - rr), cy = std::clamp(py, x0 + rr, x0 + size - rr);
            return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= rr * rr;
        });
    }

private:
    Picture& pic_;
    float s_;
};

void wheel(Grid& g, float cx, float cy, float r) {
    g.circle(cx, cy, r, kTyre);
    g.circle(cx, cy, r * 0.45f, kSteel);
}

void drawIcon(Picture& pic) {
    Grid g(pic);
    g.roundRect(2, 2, 124, 124, 26, kSky);
    g.ground(92, 26, kEarth);
    // Rear arm (left) and loader (right) behind the body, with a dark edge so they read small.
    g.line(42, 62, 22, 30, 11, kEdge);
    g.line(22, 30, 12, 70, 9, kEdge);
    g.line(42, 62, 22, 30, 8, kPaint);   // boom
    g.line(22, 30, 12, 70, 6, kPaint);   // stick
    g.polygon({{4, 68}, {22, 68}, {20, 86}, {6, 84}}, kSteel);   // bucket
    g.line(86, 64, 106, 76, 8, kPaint);  // loader arm
    g.polygon({{100, 70}, {122, 72}, {120, 94}, {102, 92}}, kSteel);  // loader bucket
    // Body and cab.
    g.roundRect(34, 56, 62, 26, 4, kPaint);
    g.roundRect(46, 24, 32, 34, 4, kPaint);
    g.roundRect(51, 29, 22, 20, 2, kGlass);
    g.roundRect(78, 46, 18, 12, 2, kPaint);  // bonnet
    wheel(g, 50, 88, 16);
    wheel(g, 86, 92, 12);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string root = argc > 1 ? argv[1]
                                      : (std::filesystem::path(TARVOLIN_CONTENT_DIR) / "../dist/icons/hicolor").lexically_normal().string();
    int written = 0;
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string dir = root + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        Picture pic(size, size, raster::Background::Clear);
        drawIcon(pic);
        if (ec || !pic.write(dir + "/tarvolin.png")) {
            std::fprintf(stderr, "make_app_icon: cannot write %s/tarvolin.png\n", dir.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("make_app_icon: %d sizes in %s\n", written, root.c_str());
    return 0;
}

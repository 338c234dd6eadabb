// tools/make_icons.cpp — draws the touch controls' icons and button backgrounds and writes them
// as PNG files into content/ui/icons/ (or the folder given as the argument). Each icon is a
// white pictogram of the machine part it moves, with an arrow for the direction, on a clear
// background and with a soft dark edge, so it reads on any part of the site; the buttons' own
// translucent images sit beneath. Drawn here from lines, arcs and DejaVu Sans. Same bytes
// every run.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Raster.h"
#include "platform/ui/Font.h"

namespace {

// The pictograms use fixed pixel positions on a 128 by 128 grid, so a different kS would crop them
// or leave space, not scale them.
constexpr int kS = 128;  // icons are square
constexpr float kPi = 3.14159265f;

using raster::Rgba;

// A pen: the dark edge pass draws every shape `grow` pixels fatter, then the white pass on top.
struct Pen {
    // Added on each side of a shape, in pixels; 0 draws the shape at its own size and also marks
    // the white pass for the cab icon.
    float grow = 0;
    Rgba c{1, 1, 1, 1};
};

// The icon's picture, every shape drawn with a pen so that one drawing serves both passes.
class Canvas {
public:
    // On a clear background blend uses the full source-over formula, so partly covered edge pixels
    // keep a partial alpha in the file.
    explicit Canvas(int w = kS, int h = kS) : pic_(w, h, raster::Background::Clear) {}

    // The width grows by twice `grow` because it counts both sides: 8 wide with 3.5 becomes 15, a
    // half width of 7.5 instead of 4. The round ends lengthen by 3.5 too.
    void line(float ax, float ay, float bx, float by, float w, const Pen& p) { pic_.line(ax, ay, bx, by, w + 2 * p.grow, p.c); }
    void circle(float cx, float cy, float r, const Pen& p) { pic_.circle(cx, cy, r + p.grow, p.c); }
    // Here r is the middle of the band, while Picture::ring takes its two edges. A radius of 40
    // and width of 10 covers 35 to 45, and 31.5 to 48.5 when grown by 3.5.
    void ring(float cx, float cy, float r, float w, const Pen& p) { pic_.ring(cx, cy, r + w / 2 + p.grow, r - w / 2 - p.grow, p.c); }
    // Grown, a polygon keeps its outline and gains everything within `grow` of it.
    void polygon(const raster::Points& pts, const Pen& p) {
        // The limits start inverted so the first point replaces them. With no points they stay
        // inverted and fill visits no pixel.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto [x, y] : pts) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        const float g = p.grow;
        // The box has to grow with the shape, or the edge would be cut off at the polygon's own
        // bounds. Capturing pts by reference is enough because fill finishes before this returns.
        pic_.fill(x0 - g, y0 - g, x1 + g, y1 + g, p.c, [&, g](float px, float py) {
            return raster::insidePolygon(pts, px, py) || distanceToOutline(pts, px, py) <= g;
        });
    }
    void roundRect(float x, float y, float w, float h, float r, const Pen& p) {
        const float g = p.grow;
        // Growing the radius along with the box keeps the corner centres where they were, as x - g
        // + r + g = x + r, so the edge has the same thickness around the corners as along the
        // sides.
        pic_.roundRect(x - g, y - g, w + 2 * g, h + 2 * g, r + g, p.c);
    }
    // Outline of a rounded rectangle, `lw` wide.
    void roundFrame(float x, float y, float w, float h, float r, float lw, const Pen& p) {
        const float g = p.grow;
        pic_.fill(x - lw - g, y - lw - g, x + w + lw + g, y + h + lw + g, p.c, [=](float px, float py) {
            // (cx, cy) is the nearest point of the inner box whose corners are the rounding
            // centres. That makes d zero on the outline, positive outside and negative within,
            // reaching no lower than -r.
            const float cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
            const float d = std::hypot(px - cx, py - cy) - r;
            const bool insideBox = px > x + r && px < x + w - r && py > y + r && py < y + h - r;
            return std::fabs(d) <= lw / 2 + g && !(insideBox && d < -lw / 2 - g);
        });
    }
    // A filled triangle arrowhead whose tip is at (tx, ty), pointing along angle (radians, y down).
    void head(float tx, float ty, float angle, float size, const Pen& p) {
        // The back of the head lies `size` behind the tip, and its corners 0.62 * size to either
        // side. Size 20 gives a triangle 20 long and 24.8 across.
        const float bx = tx - std::cos(angle) * size, by = ty - std::sin(angle) * size;
        const float nx = -std::sin(angle) * size * 0.62f, ny = std::cos(angle) * size * 0.62f;
        polygon({{tx, ty}, {bx + nx, by + ny}, {bx - nx, by - ny}}, p);
    }
    void arrow(float ax, float ay, float bx, float by, float w, const Pen& p) {
        // The head's length follows the shaft's width: w = 9 gives 21.6. The shaft then ends 13
        // pixels before the tip and its round cap 8.5 before it, so the point stays sharp.
        const float ang = std::atan2(by - ay, bx - ax), size = w * 2.4f;
        line(ax, ay, bx - std::cos(ang) * size * 0.6f, by - std::sin(ang) * size * 0.6f, w, p);
        head(bx, by, ang, size, p);
    }
    // An arc from a0 to a1 (degrees, 0 = right, 90 = down) ending in an arrowhead.
    void arcArrow(float cx, float cy, float r, float a0, float a1, float w, const Pen& p) {
        const int n = 24;
        const float dir = a1 > a0 ? 1.0f : -1.0f;
        // The arc stops early to leave the point to the head. A length of 1.6 * w along the circle
        // is turned into degrees: w = 8 and r = 66 give 11.1, so swing_left, going from -62 to
        // -148, stops at -136.9. An arc shorter than that amount would run backwards.
        const float stop = a1 - dir * (w * 1.6f) / r * 180 / kPi;
        for (int i = 0; i < n; ++i) {
            // The curve is 24 straight pieces. Each begins where the last one ended, and their
            // round ends hide the joints.
            const float t0 = (a0 + (stop - a0) * i / n) * kPi / 180, t1 = (a0 + (stop - a0) * (i + 1) / n) * kPi / 180;
            line(cx + r * std::cos(t0), cy + r * std::sin(t0), cx + r * std::cos(t1), cy + r * std::sin(t1), w, p);
        }
        const float t = a1 * kPi / 180;
        // The tip lies on the circle at a1 and points along the tangent, a quarter turn ahead in
        // the direction of travel. Ending at 0 degrees with rising angles, it sits at the right
        // and points down.
        head(cx + r * std::cos(t), cy + r * std::sin(t), t + dir * kPi / 2, w * 2.4f, p);
    }
    // One line of text centred on (cx, cy); the edge pass takes the most ink within `grow` pixels.
    void text(tv::Font& font, const std::string& s, float cx, float cy, float size, const Pen& p) {
        tv::TextLayoutDesc d;
        d.fontSize = size;
        d.pixelsPerUnit = 1;
        // The box is symmetric about the layout's origin, so middle-centre alignment puts the
        // text's middle on (cx, cy).
        d.rectMin = {-200, -size};
        d.rectMax = {200, size};
        d.alignment = tv::TextAnchor::MiddleCenter;
        d.wrap = false;
        tv::TextLayout layout;
        font.layout(s, d, layout);
        // The glyph spread is a whole number of pixels, so a grow of 3.5 is rounded up to 4. In
        // the white pass it is 0 and the glyphs are drawn plain.
        pic_.glyphs(layout, cx, cy, p.c, static_cast<int>(std::ceil(p.grow)));
    }

    bool write(const std::string& path) const { return pic_.write(path); }

private:
    // Unsigned distance to the nearest edge, so points inside count the same as points outside;
    // polygon pairs it with insidePolygon to fill the middle. Starting j at the last point
    // includes the closing edge.
    static float distanceToOutline(const raster::Points& pts, float px, float py) {
        float best = 1e9f;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            const float dx = xj - xi, dy = yj - yi, len2 = dx * dx + dy * dy;
            // The clamp keeps the nearest point on the segment and off the line beyond it. Two
            // equal neighbouring points have no direction, so t = 0 measures to the point itself.
            const float t = len2 > 0 ? std::clamp(((px - xi) * dx + (py - yi) * dy) / len2, 0.0f, 1.0f) : 0;
            best = std::min(best, std::hypot(px - (xi + t * dx), py - (yi + t * dy)));
        }
        return best;
    }

    raster::Picture pic_;
};

using Glyph = std::function<void(Canvas&, const Pen&)>;

// Drawing functions receive only a canvas and a pen, so the font reaches letter() through this. It
// owns nothing: main sets it before the first icon is drawn and keeps the font alive until the
// end.
tv::Font* gBold = nullptr;

// ---- the parts, drawn side-on with the machine to the right ----

// Rear arm: boom from the machine (right) up and back, stick down to the bucket.
void rearArm(Canvas& c, const Pen& p, float thin = 8) {
    // Boom and stick share the point (70, 40), and the stick's lower end lies inside the bucket,
    // so the arm stays joined at whatever thickness `thin` gives.
    c.line(100, 100, 70, 40, thin + 2, p);  // boom
    c.line(70, 40, 40, 86, thin, p);         // stick
    c.polygon({{30, 82}, {50, 88}, {46, 106}, {28, 102}}, p);  // bucket
    c.circle(100, 100, 7, p);
}
// The machine from above, rear arm pointing up the icon from its pivot.
void topView(Canvas& c, const Pen& p) {
    c.roundRect(40, 100, 48, 24, 5, p);  // the machine's rear
    // The swing icons centre their arcs on this pivot, (64, 96), so moving it means changing them
    // too.
    c.circle(64, 96, 8, p);
    c.line(64, 96, 64, 40, 9, p);
    c.roundRect(53, 20, 22, 22, 4, p);  // the bucket
}
void bucket(Canvas& c, const Pen& p, float cx, float cy) {
    c.polygon({{cx - 20, cy - 20}, {cx + 18, cy - 20}, {cx + 22, cy + 4}, {cx + 4, cy + 22}, {cx - 16, cy + 16}}, p);
}
void loaderArm(Canvas& c, const Pen& p) {
    c.line(24, 92, 80, 62, 10, p);
    // The arm's end at (80, 62) lies within this polygon, so no gap opens between arm and bucket.
    c.polygon({{78, 46}, {106, 52}, {110, 84}, {86, 84}}, p);  // loader bucket
    c.circle(24, 92, 7, p);
}
void leg(Canvas& c, const Pen& p, float x) {
    c.line(x, 28, x, 94, 10, p);
    // The foot reaches 18 to either side of x plus its round ends, so x needs that much room on
    // both sides.
    c.line(x - 18, 100, x + 18, 100, 9, p);
}
// Needs gBold to be set, as it is used without a check.
void letter(Canvas& c, const Pen& p, const std::string& s, float x, float y, float size = 34) { c.text(*gBold, s, x, y, size, p); }
void steeringWheel(Canvas& c, const Pen& p, float cx, float cy, float r) {
    c.ring(cx, cy, r, 10, p);
    c.circle(cx, cy, r * 0.24f, p);
    // The spokes run to r, the middle of the rim's band, so they always meet the rim.
    c.line(cx - r, cy, cx + r, cy, 8, p);
    c.line(cx, cy, cx, cy + r, 8, p);
}
void cameraBody(Canvas& c, const Pen& p, float cx, float cy) {
    c.roundRect(cx - 30, cy - 18, 60, 40, 6, p);
    c.polygon({{cx - 12, cy - 18}, {cx - 6, cy - 28}, {cx + 10, cy - 28}, {cx + 16, cy - 18}}, p);
}
void magnifier(Canvas& c, const Pen& p) {
    c.ring(56, 54, 28, 10, p);
    // The handle starts about 31 pixels from the lens centre, inside the rim's band of 23 to 33,
    // so it joins on without showing in the glass.
    c.line(78, 76, 104, 102, 14, p);
}
void door(Canvas& c, const Pen& p) {
    c.roundFrame(34, 18, 50, 92, 6, 8, p);
    c.circle(74, 66, 6, p);
}
void window(Canvas& c, const Pen& p) {
    c.roundFrame(26, 26, 64, 64, 6, 8, p);
    // The bars run from 26 to 90, the frame's own centre lines, and cross at 58, halfway between.
    c.line(58, 26, 58, 90, 6, p);
    c.line(26, 58, 90, 58, 6, p);
}
void cab(Canvas& c, const Pen& p) {
    c.polygon({{30, 104}, {36, 26}, {84, 26}, {100, 60}, {100, 104}}, p);
}
void cabWindow(Canvas& c) {
    // Source-over can't remove paint already there, so the pane is painted in a dark opaque colour
    // instead of being cut out. It has its own pen because the caller's would make it white on
    // white.
    Pen clear{0, {0.1f, 0.1f, 0.12f, 1}};
    c.polygon({{44, 38}, {78, 38}, {88, 60}, {44, 60}}, clear);
}

// The name becomes the file name without its ending, so two equal names would overwrite one
// another. The draw function runs twice, once per pass, and should draw the same shapes each time.
struct Icon {
    const char* name;
    Glyph draw;
};

std::vector<Icon> icons() {
    using C = Canvas;
    using P = Pen;
    // Shapes must leave room for the dark edge, 3.5 pixels or 4 for text, as anything past the 128
    // pixel border is dropped. The slide rail starts at x = 14; less half its width and the edge,
    // it reaches 6.5.
    return {
        // Rear arm, seen from above for the swing and the slide.
        {"swing_left", [](C& c, const P& p) { topView(c, p); c.arcArrow(64, 96, 66, -62, -148, 8, p); }},
        {"swing_right", [](C& c, const P& p) { topView(c, p); c.arcArrow(64, 96, 66, -118, -32, 8, p); }},
        {"boom_up", [](C& c, const P& p) { rearArm(c, p, 6); c.arrow(108, 70, 108, 14, 9, p); }},
        {"boom_down", [](C& c, const P& p) { rearArm(c, p, 6); c.arrow(108, 14, 108, 70, 9, p); }},
        {"stick_out", [](C& c, const P& p) { rearArm(c, p, 6); c.arcArrow(70, 40, 52, 100, 150, 8, p); }},
        {"stick_in", [](C& c, const P& p) { rearArm(c, p, 6); c.arcArrow(70, 40, 52, 150, 100, 8, p); }},
        {"bucket_open", [](C& c, const P& p) { bucket(c, p, 58, 70); c.arcArrow(58, 70, 44, 200, 290, 8, p); }},
        {"bucket_curl", [](C& c, const P& p) { bucket(c, p, 58, 70); c.arcArrow(58, 70, 44, 290, 200, 8, p); }},
        {"extend_out", [](C& c, const P& p) { c.line(92, 36, 60, 84, 16, p); c.line(64, 78, 44, 108, 8, p); c.arrow(84, 100, 56, 122, 7, p); }},
        {"extend_in", [](C& c, const P& p) { c.line(92, 36, 60, 84, 16, p); c.line(64, 78, 52, 96, 8, p); c.arrow(50, 122, 78, 100, 7, p); }},
        {"slide_left", [](C& c, const P& p) { c.line(14, 92, 114, 92, 8, p); c.roundRect(52, 56, 28, 28, 4, p); c.arrow(64, 28, 16, 28, 9, p); }},
        {"slide_right", [](C& c, const P& p) { c.line(14, 92, 114, 92, 8, p); c.roundRect(48, 56, 28, 28, 4, p); c.arrow(64, 28, 112, 28, 9, p); }},
        {"leg_left_up", [](C& c, const P& p) { leg(c, p, 46); c.arrow(86, 96, 86, 30, 9, p); letter(c, p, "L", 108, 100, 30); }},
        {"leg_left_down", [](C& c, const P& p) { leg(c, p, 46); c.arrow(86, 30, 86, 96, 9, p); letter(c, p, "L", 108, 100, 30); }},
        {"leg_right_up", [](C& c, const P& p) { leg(c, p, 46); c.arrow(86, 96, 86, 30, 9, p); letter(c, p, "R", 108, 100, 30); }},
        {"leg_right_down", [](C& c, const P& p) { leg(c, p, 46); c.arrow(86, 30, 86, 96, 9, p); letter(c, p, "R", 108, 100, 30); }},
        // Front loader.
        {"loader_up", [](C& c, const P& p) { loaderArm(c, p); c.arrow(50, 60, 50, 10, 9, p); }},
        {"loader_down", [](C& c, const P& p) { loaderArm(c, p); c.arrow(50, 30, 50, 80, 9, p); }},
        {"tilt_back", [](C& c, const P& p) { c.polygon({{56, 40}, {92, 46}, {98, 88}, {64, 88}}, p); c.arcArrow(72, 66, 46, 60, -30, 8, p); }},
        {"tilt_dump", [](C& c, const P& p) { c.polygon({{56, 40}, {92, 46}, {98, 88}, {64, 88}}, p); c.arcArrow(72, 66, 46, -30, 60, 8, p); }},
        {"clam_open", [](C& c, const P& p) { c.polygon({{30, 30}, {80, 30}, {80, 58}, {36, 58}}, p); c.polygon({{36, 76}, {80, 76}, {80, 104}, {30, 104}}, p);
                                             // The arrows start near the gap and point away from
                                             // it, up to 18 and down to 116.
                                             c.arrow(104, 60, 104, 18, 7, p); c.arrow(104, 74, 104, 116, 7, p); }},
        {"clam_close", [](C& c, const P& p) { c.polygon({{30, 36}, {80, 36}, {80, 60}, {36, 60}}, p); c.polygon({{36, 70}, {80, 70}, {80, 94}, {30, 94}}, p);
                                              // The jaws stand closer than in clam_open, 10 pixels
                                              // apart instead of 18, and the arrows point inwards.
                                              c.arrow(104, 14, 104, 54, 7, p); c.arrow(104, 116, 104, 78, 7, p); }},
        {"jack_left_up", [](C& c, const P& p) { leg(c, p, 40); c.roundRect(24, 96, 32, 12, 3, p); c.arrow(80, 96, 80, 30, 9, p); letter(c, p, "L", 108, 100, 30); }},
        {"jack_left_down", [](C& c, const P& p) { leg(c, p, 40); c.roundRect(24, 96, 32, 12, 3, p); c.arrow(80, 30, 80, 96, 9, p); letter(c, p, "L", 108, 100, 30); }},
        {"jack_right_up", [](C& c, const P& p) { leg(c, p, 40); c.roundRect(24, 96, 32, 12, 3, p); c.arrow(80, 96, 80, 30, 9, p); letter(c, p, "R", 108, 100, 30); }},
        {"jack_right_down", [](C& c, const P& p) { leg(c, p, 40); c.roundRect(24, 96, 32, 12, 3, p); c.arrow(80, 30, 80, 96, 9, p); letter(c, p, "R", 108, 100, 30); }},
        // Driving.
        {"pedal_go", [](C& c, const P& p) { c.roundFrame(30, 12, 68, 104, 14, 8, p); c.line(48, 64, 64, 46, 9, p); c.line(64, 46, 80, 64, 9, p);
                                            // The second chevron repeats the first 26 pixels
                                            // lower.
                                            c.line(48, 90, 64, 72, 9, p); c.line(64, 72, 80, 90, 9, p); }},
        {"pedal_reverse", [](C& c, const P& p) { c.roundFrame(30, 12, 68, 104, 14, 8, p); letter(c, p, "R", 64, 64, 52); }},
        {"brake", [](C& c, const P& p) { c.roundFrame(18, 30, 92, 68, 14, 8, p); c.line(40, 54, 88, 54, 9, p); c.line(40, 74, 88, 74, 9, p); }},
        {"steer_left", [](C& c, const P& p) { c.polygon({{22, 64}, {72, 24}, {72, 48}, {106, 48}, {106, 80}, {72, 80}, {72, 104}}, p); }},
        {"steer_right", [](C& c, const P& p) { c.polygon({{106, 64}, {56, 24}, {56, 48}, {22, 48}, {22, 80}, {56, 80}, {56, 104}}, p); }},
        {"use_wheel", [](C& c, const P& p) { steeringWheel(c, p, 64, 64, 40); }},
        {"use_buttons", [](C& c, const P& p) { c.polygon({{12, 64}, {52, 34}, {52, 94}}, p); c.polygon({{116, 64}, {76, 34}, {76, 94}}, p); }},
        // Cab drawer.
        {"cab", [](C& c, const P& p) { cab(c, p); if (p.grow == 0) cabWindow(c); }},
        {"door_left", [](C& c, const P& p) { door(c, p); letter(c, p, "L", 104, 100, 30); }},
        {"door_right", [](C& c, const P& p) { door(c, p); letter(c, p, "R", 104, 100, 30); }},
        {"window_left", [](C& c, const P& p) { window(c, p); letter(c, p, "L", 106, 104, 30); }},
        {"window_right", [](C& c, const P& p) { window(c, p); letter(c, p, "R", 106, 104, 30); }},
        {"time_stop", [](C& c, const P& p) { c.roundRect(34, 28, 20, 72, 4, p); c.roundRect(74, 28, 20, 72, 4, p); }},
        {"time_slow20", [](C& c, const P& p) { letter(c, p, "1/20", 64, 66, 40); }},
        {"time_slow3", [](C& c, const P& p) { letter(c, p, "1/3", 64, 66, 44); }},
        {"time_normal", [](C& c, const P& p) { c.polygon({{38, 24}, {100, 64}, {38, 104}}, p); }},
        {"freeze", [](C& c, const P& p) {
             // Three full diameters, 60 degrees apart, make the six arms, each 46 long from the
             // centre.
             for (int i = 0; i < 3; ++i) {
                 const float a = i * kPi / 3, dx = std::cos(a) * 46, dy = std::sin(a) * 46;
                 c.line(64 - dx, 64 - dy, 64 + dx, 64 + dy, 8, p);
                 // s picks the end of the diameter; it flips both the starting point and the
                 // twigs, so they point outwards at either end.
                 for (float s : {-1.0f, 1.0f}) {
                     // Twigs branch off at 0.62 of the arm, 28.5 pixels from the centre, and lean
                     // 0.7 radians (about 40 degrees) to each side of it. For the arm pointing
                     // right they start at x = 92.5.
                     const float ex = 64 + s * dx * 0.62f, ey = 64 + s * dy * 0.62f;
                     const float bx = s * std::cos(a + 0.7f) * 16, by = s * std::sin(a + 0.7f) * 16;
                     const float cx = s * std::cos(a - 0.7f) * 16, cy = s * std::sin(a - 0.7f) * 16;
                     c.line(ex, ey, ex + bx, ey + by, 6, p);
                     c.line(ex, ey, ex + cx, ey + cy, 6, p);
                 }
             }
         }},
        // Camera.
        // Following: the camera trails the machine; free: it orbits either way.
        {"camera_follow", [](C& c, const P& p) { cameraBody(c, p, 64, 44); c.arrow(20, 102, 108, 102, 9, p); }},
        {"camera_free", [](C& c, const P& p) { cameraBody(c, p, 64, 44); c.arcArrow(64, 60, 48, 95, 165, 8, p);
                                               // The two arcs start 5 degrees either side of
                                               // straight down, at 95 and 85, and part to 165 and
                                               // 15, mirror images of each other.
                                               c.arcArrow(64, 60, 48, 85, 15, 8, p); }},
        {"zoom_in", [](C& c, const P& p) { magnifier(c, p); c.line(42, 54, 70, 54, 8, p); c.line(56, 40, 56, 68, 8, p); }},
        {"zoom_out", [](C& c, const P& p) { magnifier(c, p); c.line(42, 54, 70, 54, 8, p); }},
        {"keys", [](C& c, const P& p) {
             c.roundFrame(10, 30, 108, 68, 10, 7, p);
             // Two rows of five 12 pixel keys, 18 apart, so x runs from 22 to 106, inside the
             // frame's 10 to 118.
             for (int r = 0; r < 2; ++r)
                 for (int k = 0; k < 5; ++k) c.roundRect(22 + k * 18, 42 + r * 18, 12, 12, 2, p);
             // The space bar: from 36 to 92, centred on the icon's middle at 64.
             c.roundRect(36, 78, 56, 10, 3, p);
         }},
        // The three sets' tabs.
        {"tab_drive", [](C& c, const P& p) { steeringWheel(c, p, 64, 64, 42); }},
        {"tab_dig", [](C& c, const P& p) { rearArm(c, p, 9); }},
        {"tab_load", [](C& c, const P& p) { loaderArm(c, p); }},
    };
}

// Plain white shapes the buttons tint: a disc and a rounded square, full size.
bool backgrounds(const std::string& folder) {
    // These use pens with no grow and only one pass, so they get no dark edge.
    Canvas disc;
    disc.circle(64, 64, 62, Pen{0, {1, 1, 1, 1}});
    disc.ring(64, 64, 59, 3, Pen{0, {1, 1, 1, 0.6f}});
    Canvas square;
    // A 2 pixel margin on all sides leaves room for the softened edge inside the picture.
    square.roundRect(2, 2, 124, 124, 26, Pen{0, {1, 1, 1, 1}});
    // The second file is only tried once the first has been written.
    return disc.write(folder + "/disc.png") && square.write(folder + "/rounded.png");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string content = TARVOLIN_CONTENT_DIR;
    // Only the output folder can be changed by the argument; it is not created here, and the font
    // still comes from the content folder.
    const std::string folder = argc > 1 ? argv[1] : content + "/ui/icons";
    auto bold = tv::Font::load(content + "/fonts/DejaVuSans-Bold.ttf");
    if (!bold) {
        std::fprintf(stderr, "make_icons: cannot load %s/fonts/DejaVuSans-Bold.ttf\n", content.c_str());
        return 1;
    }
    // `bold` stays the owner and lives to the end of main, past the last use of gBold.
    gBold = bold->get();
    const auto list = icons();
    for (const Icon& icon : list) {
        Canvas c;
        // The dark pass has to come first: the white pass then covers its middle and leaves a rim
        // 3.5 pixels wide. The other way round it would darken the white. Where two dark shapes
        // overlap the edge gets denser, its alpha going from 0.55 to 0.55 + 0.55 * 0.45 = 0.80.
        icon.draw(c, Pen{3.5f, {0.05f, 0.05f, 0.07f, 0.55f}});  // the soft dark edge
        icon.draw(c, Pen{0, {1, 1, 1, 1}});
        const std::string path = folder + "/" + icon.name + ".png";
        // A failed write ends the run at once; icons already written stay in the folder.
        if (!c.write(path)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (!backgrounds(folder)) {
        std::fprintf(stderr, "make_icons: cannot write the backgrounds into %s\n", folder.c_str());
        return 1;
    }
    // The icon count follows the list, but the 2 is fixed and belongs to the two files
    // backgrounds() writes.
    std::printf("make_icons: %zu icons and 2 backgrounds in %s\n", list.size(), folder.c_str());
    return 0;
}

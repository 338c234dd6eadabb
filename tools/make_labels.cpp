// tools/make_labels.cpp — draws the little signs standing at the work areas ("DIG HERE",
// "DUMP HERE", "PICK UP", "PUT DOWN", "CUT HERE", "BREAK HERE") and the face of level 1's dump
// pad, and writes them as PNG files into content/textures/labels/, or into the folder given as
// the argument. Bold white words with a dark rim on a band of the area's colour, so they read on
// dirt, grass and tarmac alike. Same bytes every run.
#include <cstdio>
#include <string>

#include "Raster.h"
#include "platform/ui/Font.h"

namespace {

using raster::Rgba;

constexpr int kW = 512;
constexpr int kH = 128;

struct Label {
    const char* file;
    const char* words;
    Rgba band;
};

bool draw(const Label& l, tv::Font& bold, const std::string& folder) {
    raster::Picture p(kW, kH, raster::Background::Clear);
    p.roundRect(4, 4, kW - 8, kH - 8, 26, {0.1f, 0.1f, 0.12f, 0.9f});
    p.roundRect(12, 12, kW - 24, kH - 24, 20, l.band);
    tv::TextLayoutDesc d;
    d.fontSize = 64;
    d.pixelsPerUnit = 1;
    d.rectMin = {0, -float(kH)};
    d.rectMax = {float(kW), 0};
    d.alignment = tv::TextAnchor::MiddleCenter;
    d.wrap = false;
    tv::TextLayout layout;
    bold.layout(l.words, d, layout);
    for (int dx = -3; dx <= 3; dx += 3)
        for (int dy = -3; dy <= 3; dy += 3) p.glyphs(layout, dx, dy, {0.1f, 0.1f, 0.12f});
    p.glyphs(layout, 0, 0, {1, 1, 1});
    p.mirrorX();  // as the level signs: the box face shows it the right way round
    const std::string path = folder + "/" + l.file;
    if (!p.write(path)) {
        std::fprintf(stderr, "make_labels: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// The dump pad's face: green and white rings round a green middle, a target seen from the
// cab rather than a dark patch the ground shows through.
bool drawPad(const std::string& folder) {
    constexpr int kSide = 256;
    raster::Picture p(kSide, kSide, raster::Background::Clear);
    const Rgba green{0.1f, 0.62f, 0.3f}, white{0.95f, 0.97f, 0.93f};
    const float rings[] = {0, 22, 44, 70, 96};
    for (size_t i = 0; i < std::size(rings); ++i) {
        const float in = rings[i];
        p.roundRect(in, in, kSide - 2 * in, kSide - 2 * in, 12, i % 2 ? white : green);
    }
    const std::string path = folder + "/pad.png";
    if (!p.write(path)) {
        std::fprintf(stderr, "make_labels: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string content = TARVOLIN_CONTENT_DIR;
    const std::string folder = argc > 1 ? argv[1] : content + "/textures/labels";
    auto bold = tv::Font::load(content + "/fonts/DejaVuSans-Bold.ttf");
    if (!bold) {
        std::fprintf(stderr, "make_labels: cannot load %s/fonts/DejaVuSans-Bold.ttf\n", content.c_str());
        return 1;
    }
    const Label labels[] = {
        {"dig.png", "DIG HERE", {0.95f, 0.5f, 0.05f}},
        {"dump.png", "DUMP HERE", {0.1f, 0.62f, 0.3f}},
        {"pickup.png", "PICK UP", {0.95f, 0.5f, 0.05f}},
        {"putdown.png", "PUT DOWN", {0.1f, 0.62f, 0.3f}},
        {"cut.png", "CUT HERE", {0.95f, 0.5f, 0.05f}},
        {"break.png", "BREAK HERE", {0.95f, 0.5f, 0.05f}},
    };
    for (const Label& l : labels)
        if (!draw(l, **bold, folder)) return 1;
    if (!drawPad(folder)) return 1;
    std::printf("make_labels: %zu labels and the dump pad in %s\n", std::size(labels), folder.c_str());
    return 0;
}

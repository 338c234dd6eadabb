// tools/make_briefings.cpp — draws the thirteen mission briefing pictures (one per level, the
// GameManager's instruction list) and writes them as PNG files into content/ui/briefing/, or
// into the folder given as the argument. Each picture is made here from text (DejaVu Sans)
// and simple shapes: a title band, a little scene of the job, three numbered steps that tell
// a new player what to do and with which controls, and the goal. Same bytes every run.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Raster.h"
#include "platform/ui/Font.h"

namespace {

constexpr int kW = 960;
constexpr int kH = 540;

using raster::Rgba;

const Rgba kPaper{0.96f, 0.94f, 0.88f};
const Rgba kInk{0.13f, 0.13f, 0.15f};
const Rgba kBand{0.16f, 0.17f, 0.2f};
const Rgba kYellow{0.98f, 0.76f, 0.1f};
const Rgba kEarth{0.55f, 0.4f, 0.25f};
const Rgba kEarthDark{0.42f, 0.3f, 0.19f};
const Rgba kGrass{0.36f, 0.62f, 0.28f};
const Rgba kLeaf{0.22f, 0.5f, 0.2f};
const Rgba kBark{0.45f, 0.32f, 0.2f};
const Rgba kStone{0.55f, 0.53f, 0.5f};
const Rgba kStoneDark{0.4f, 0.39f, 0.37f};
const Rgba kBrick{0.7f, 0.34f, 0.24f};
const Rgba kBlock{0.68f, 0.66f, 0.62f};
const Rgba kWater{0.25f, 0.5f, 0.78f};
const Rgba kSteel{0.35f, 0.36f, 0.4f};
const Rgba kTyre{0.1f, 0.1f, 0.1f};
const Rgba kGlass{0.62f, 0.8f, 0.9f};
const Rgba kRed{0.8f, 0.15f, 0.12f};
const Rgba kBlue{0.15f, 0.38f, 0.75f};
const Rgba kGreen{0.2f, 0.6f, 0.3f};
const Rgba kWood{0.72f, 0.56f, 0.34f};
const Rgba kCardboard{0.78f, 0.62f, 0.4f};
const Rgba kWhite{1, 1, 1};

// The briefing's picture: opaque paper, plus the few shapes and the wrapped text only the
// briefings draw.
class Canvas : public raster::Picture {
public:
    Canvas() : Picture(kW, kH, raster::Background::OpaqueWhite) {}

    // Upper half of an ellipse standing on y = base (a mound).
    void mound(float cx, float base, float rx, float ry, const Rgba& c) {
        fill(cx - rx, base - ry, cx + rx, base, c, [&](float px, float py) {
            const float dx = (px - cx) / rx, dy = (py - base) / ry;
            return py <= base && dx * dx + dy * dy <= 1;
        });
    }
    void arrow(float ax, float ay, float bx, float by, const Rgba& c, float width = 9) {
        const float len = std::hypot(bx - ax, by - ay);
        const float ux = (bx - ax) / len, uy = (by - ay) / len;
        const float head = width * 2.6f;
        line(ax, ay, bx - ux * head * 0.8f, by - uy * head * 0.8f, width, c);
        polygon({{bx, by}, {bx - ux * head - uy * head * 0.6f, by - uy * head + ux * head * 0.6f},
                 {bx - ux * head + uy * head * 0.6f, by - uy * head - ux * head * 0.6f}},
                c);
    }

    // Text with its top-left at (x, y) in picture pixels, wrapped at `width`.
    void text(tv::Font& font, const std::string& s, float x, float y, float size, float width, const Rgba& c,
              tv::TextAnchor align = tv::TextAnchor::UpperLeft, float height = 0) {
        tv::TextLayoutDesc d;
        d.fontSize = size;
        d.pixelsPerUnit = 1;
        // The layout's frame is +y up: put the box's top at y = 0.
        d.rectMin = {0, -(height > 0 ? height : 4 * size)};
        d.rectMax = {width, 0};
        d.alignment = align;
        d.wrap = true;
        tv::TextLayout layout;
        font.layout(s, d, layout);
        glyphs(layout, x, y, c);
    }
};

// ---- the little things a scene is made of; (x, base) is the middle of what stands on the ground ----

// The backhoe loader seen from the side, front to the right when facing > 0.
void machine(Canvas& c, float x, float base, float s, float facing = 1, bool loaderUp = false) {
    auto X = [&](float dx) { return x + dx * s * facing; };
    auto R = [&](float dx0, float dx1, float y0, float y1, const Rgba& col) {
        c.rect(std::min(X(dx0), X(dx1)), base - y1 * s, std::abs(X(dx1) - X(dx0)), (y1 - y0) * s, col);
    };
    R(-1.6f, 1.5f, 0.45f, 1.05f, kYellow);    // body
    R(-0.9f, 0.4f, 1.05f, 2.2f, kYellow);     // cab
    R(-0.75f, 0.25f, 1.2f, 2.0f, kGlass);     // window
    R(0.5f, 1.4f, 1.05f, 1.35f, kYellow);     // hood
    c.circle(X(-1.0f), base - 0.5f * s, 0.5f * s, kTyre);
    c.circle(X(1.0f), base - 0.42f * s, 0.42f * s, kTyre);
    c.circle(X(-1.0f), base - 0.5f * s, 0.2f * s, kStone);
    c.circle(X(1.0f), base - 0.42f * s, 0.17f * s, kStone);
    // front loader arm and bucket
    const float armTipY = loaderUp ? 2.2f : 0.45f;
    c.line(X(0.6f), base - 1.3f * s, X(2.2f), base - armTipY * s, 0.22f * s, kYellow);
    c.polygon({{X(2.1f), base - (armTipY + 0.35f) * s}, {X(2.75f), base - (armTipY + 0.35f) * s},
               {X(2.75f), base - (armTipY - 0.35f) * s}, {X(2.3f), base - (armTipY - 0.35f) * s}},
              kSteel);
    // rear arm: boom up and out, stick down, bucket
    c.line(X(-1.6f), base - 1.0f * s, X(-2.6f), base - 2.4f * s, 0.2f * s, kYellow);
    c.line(X(-2.6f), base - 2.4f * s, X(-3.3f), base - 0.9f * s, 0.16f * s, kYellow);
    c.polygon({{X(-3.05f), base - 0.9f * s}, {X(-3.65f), base - 0.95f * s}, {X(-3.5f), base - 0.4f * s}}, kSteel);
}

void marker(Canvas& c, float x, float y, float r = 16) {
    c.circle(x, y, r, kYellow);
    c.ring(x, y, r + 5, r + 5 - 3, kInk);
}

void tree(Canvas& c, float x, float base, float s) {
    c.rect(x - 0.18f * s, base - 2.2f * s, 0.36f * s, 2.2f * s, kBark);
    c.circle(x, base - 2.6f * s, 0.9f * s, kLeaf);
    c.circle(x - 0.6f * s, base - 2.1f * s, 0.6f * s, kLeaf);
    c.circle(x + 0.6f * s, base - 2.2f * s, 0.65f * s, kGreen);
}

void car(Canvas& c, float x, float base, float s, const Rgba& col) {
    c.roundRect(x - 1.0f * s, base - 0.95f * s, 2.0f * s, 0.55f * s, 0.12f * s, col);
    c.roundRect(x - 0.55f * s, base - 1.35f * s, 1.1f * s, 0.45f * s, 0.12f * s, col);
    c.rect(x - 0.45f * s, base - 1.28f * s, 0.9f * s, 0.32f * s, kGlass);
    c.circle(x - 0.6f * s, base - 0.32f * s, 0.3f * s, kTyre);
    c.circle(x + 0.6f * s, base - 0.32f * s, 0.3f * s, kTyre);
}

void truck(Canvas& c, float x, float base, float s) {
    c.rect(x - 2.0f * s, base - 1.4f * s, 3.0f * s, 0.55f * s, kBlue);        // bed
    c.rect(x + 1.05f * s, base - 2.0f * s, 1.0f * s, 1.15f * s, kBlue);       // cab
    c.rect(x + 1.25f * s, base - 1.85f * s, 0.65f * s, 0.45f * s, kGlass);
    c.rect(x - 2.0f * s, base - 0.85f * s, 4.05f * s, 0.25f * s, kSteel);
    for (float w : {-1.4f, 0.0f, 1.5f}) c.circle(x + w * s, base - 0.4f * s, 0.4f * s, kTyre);
}

void bricks(Canvas& c, float x, float base, float w, float h, int courses, int per, const Rgba& col) {
    const float bh = h / courses, bw = w / per;
    for (int r = 0; r < courses; ++r) {
        const float off = (r % 2) ? bw / 2 : 0;
        for (float bx = x - off; bx < x + w; bx += bw) {
            const float x0 = std::max(bx, x), x1 = std::min(bx + bw, x + w);
            const float shade = ((r * 7 + static_cast<int>(bx)) % 5) * 0.02f;
            c.rect(x0 + 1.5f, base - (r + 1) * bh + 1.5f, x1 - x0 - 3, bh - 3, {col.r - shade, col.g - shade, col.b - shade});
        }
    }
}

void rock(Canvas& c, float x, float base, float s) {
    c.ellipse(x, base - 0.55f * s, 1.0f * s, 0.6f * s, kStone);
    c.ellipse(x + 0.25f * s, base - 1.0f * s, 0.6f * s, 0.45f * s, kStoneDark);
}

void pallet(Canvas& c, float x, float base, float s) {
    c.rect(x - 0.8f * s, base - 0.2f * s, 1.6f * s, 0.2f * s, kWood);
    c.rect(x - 0.7f * s, base - 1.1f * s, 0.68f * s, 0.88f * s, kCardboard);
    c.rect(x + 0.02f * s, base - 1.1f * s, 0.68f * s, 0.88f * s, kCardboard);
}

void pipe(Canvas& c, float x, float y, float s) {
    c.roundRect(x - 1.5f * s, y - 0.22f * s, 3.0f * s, 0.44f * s, 0.22f * s, kSteel);
    c.ellipse(x + 1.42f * s, y, 0.12f * s, 0.2f * s, kStoneDark);
}

void water(Canvas& c, float x, float y, float w, float h) {
    c.roundRect(x, y, w, h, h * 0.4f, kWater);
    for (int i = 0; i < 4; ++i) c.line(x + 20 + i * w / 4, y + h / 2, x + 45 + i * w / 4, y + h / 2, 3, {0.8f, 0.9f, 1.0f, 0.8f});
}

void ground(Canvas& c, float y, const Rgba& col) { c.rect(40, y, 400, 10, col); }

void house(Canvas& c, float x, float base, float s) {
    c.rect(x - 1.2f * s, base - 1.6f * s, 2.4f * s, 1.6f * s, {0.9f, 0.85f, 0.75f});
    c.polygon({{x - 1.45f * s, base - 1.6f * s}, {x, base - 2.7f * s}, {x + 1.45f * s, base - 1.6f * s}}, kRed);
    c.rect(x - 0.3f * s, base - 0.9f * s, 0.6f * s, 0.9f * s, kWood);
}

// ---- one picture per level ----

struct Briefing {
    std::string title;
    std::vector<std::string> steps;  // three
    std::string goal;
    std::function<void(Canvas&)> scene;  // drawn into x 40..440, y 110..430
};

std::vector<Briefing> briefings() {
    const float g = 400;  // the ground line of the scenes
    return {
        {"Dig and dump",
         {"Drive to the yellow marker with the pedals and the arrows.",
          "Open DIG and lower the rear bucket into the brown dirt by DIG HERE.",
          "Swing over the green dump pad and tip the load out."},
         "Goal: 3 loads on the dump pad",
         [g](Canvas& c) {
             ground(c, g, kEarthDark);
             c.mound(110, g, 60, 40, kEarth);
             marker(c, 110, g - 70);
             machine(c, 250, g, 34, -1);
             c.mound(390, g, 50, 55, kEarth);
             c.arrow(150, g - 130, 360, g - 130, kInk);
         }},
        {"Clear three trees",
         {"Drive the front of the machine up to a tree.",
          "It grips the tree, cuts it up and drops it by itself.",
          "Then drive on to the next marked tree."},
         "Goal: all 3 trees cleared",
         [g](Canvas& c) {
             ground(c, g, kGrass);
             tree(c, 320, g, 42);
             tree(c, 405, g, 32);
             marker(c, 320, g - 180);
             machine(c, 170, g, 34, 1);
             c.arrow(200, g - 150, 270, g - 150, kInk);
         }},
        {"Load six pipes",
         {"Drive to the pipe rack by the marker.",
          "Touch a pipe with the rear bucket: it lifts onto the truck.",
          "The next pipe gets the marker."},
         "Goal: 6 pipes on the truck",
         [g](Canvas& c) {
             ground(c, g, kEarthDark);
             for (int i = 0; i < 3; ++i) pipe(c, 110, g - 20 - i * 22, 26);
             marker(c, 110, g - 110);
             truck(c, 330, g, 38);
             c.arrow(160, g - 150, 290, g - 110, kInk);
         }},
        {"Dig the trench",
         {"Dig at the marked trench spot with the rear bucket.",
          "Tip the earth on the spoil heap beside it.",
          "Dig and dump three times: the pipes slide in."},
         "Goal: 3 loads, then the pipes are laid",
         [g](Canvas& c) {
             ground(c, g, kEarthDark);
             c.rect(70, g - 4, 150, 26, kEarthDark);
             c.rect(80, g - 2, 130, 18, {0.3f, 0.22f, 0.14f});
             pipe(c, 145, g + 6, 22);
             marker(c, 145, g - 50);
             c.mound(370, g, 55, 45, kEarth);
             c.arrow(180, g - 110, 350, g - 90, kInk);
         }},
        {"Pick up the stones",
         {"Drive to a stone by its marker.",
          "Scoop it up with the rear bucket.",
          "Tip it into the truck's bed."},
         "Goal: 3 loads in the truck",
         [g](Canvas& c) {
             ground(c, g, kEarthDark);
             rock(c, 90, g, 22);
             rock(c, 150, g, 16);
             marker(c, 90, g - 70);
             truck(c, 330, g, 38);
             c.arrow(140, g - 120, 290, g - 110, kInk);
         }},
        {"Knock down the wall",
         {"Drive straight into the wall with the front loader.",
          "Open LOAD and raise and lower the loader to knock blocks out.",
          "Back up and hit it again in another place."},
         "Goal: 60 blocks knocked loose",
         [g](Canvas& c) {
             ground(c, g, kStone);
             bricks(c, 250, g, 170, 150, 6, 5, kBlock);
             for (int i = 0; i < 4; ++i) c.rect(215 + i * 9, g - 22 - (i % 2) * 14, 22, 14, kBlock);
             machine(c, 165, g, 34, 1, true);
             c.arrow(150, g - 170, 235, g - 170, kInk);
         }},
        {"Clear the traffic jam",
         {"Drive the lifter under a car on the road: it lifts it.",
          "Carry the car to the car park.",
          "Lower it onto the ground there; it drives off."},
         "Goal: 3 cars in the car park",
         [g](Canvas& c) {
             c.rect(40, g, 400, 10, kSteel);
             car(c, 120, g, 40, kRed);
             car(c, 215, g, 40, kBlue);
             c.rect(310, g - 3, 120, 6, {1, 1, 1});
             c.rect(330, g - 120, 8, 120, kInk);
             c.arrow(150, g - 120, 380, g - 80, kInk);
         }},
        {"Quarry: three rocks",
         {"Break through the quarry wall with the loader.",
          "Open DIG and hold the breaker on a rock for 5 seconds (boom down).",
          "The rock breaks; go on to the next marked rock."},
         "Goal: 3 rocks broken",
         [g](Canvas& c) {
             ground(c, g, kStone);
             bricks(c, 90, g, 70, 110, 4, 2, {0.6f, 0.55f, 0.46f});
             rock(c, 330, g, 34);
             marker(c, 330, g - 90);
             machine(c, 230, g, 30, -1);
             c.line(127, g - 130, 127, g - 80, 4, kInk);
         }},
        {"Car lift",
         {"Drive the front loader gently into a car.",
          "The car rolls up onto the lift by itself.",
          "The next car gets the marker."},
         "Goal: 4 cars on the lift",
         [g](Canvas& c) {
             ground(c, g, kStone);
             c.rect(260, g - 150, 12, 150, kSteel);
             c.rect(420, g - 150, 12, 150, kSteel);
             c.rect(260, g - 100, 172, 12, kSteel);
             car(c, 345, g - 100, 36, kGreen);
             car(c, 150, g, 36, kRed);
             marker(c, 150, g - 80);
             c.arrow(190, g - 120, 300, g - 150, kInk);
         }},
        {"Knock down the big wall",
         {"Drive into the wall with the front loader.",
          "Raise and lower the loader while pushing to knock blocks out.",
          "Back up, turn a little, hit another part of it."},
         "Goal: 95 blocks knocked loose",
         [g](Canvas& c) {
             ground(c, g, kStone);
             bricks(c, 230, g, 200, 180, 8, 6, kBrick);
             machine(c, 160, g, 32, 1, true);
             c.arrow(140, g - 190, 215, g - 190, kInk);
         }},
        {"Break the dam rocks",
         {"Hold the breaker on the marked rock for 5 seconds.",
          "Each broken rock lets the water spread further.",
          "Keep the machine out of the water, or the job fails!"},
         "Goal: 3 dam rocks broken",
         [g](Canvas& c) {
             ground(c, g, kEarthDark);
             water(c, 250, g - 12, 190, 22);
             rock(c, 250, g, 30);
             marker(c, 250, g - 80);
             machine(c, 130, g, 30, -1);
             machine(c, 395, g - 30, 10, 1);  // a machine in the water: not allowed
             c.line(365, g - 75, 425, g - 20, 8, kRed);
             c.line(425, g - 75, 365, g - 20, 8, kRed);
         }},
        {"Forklift: three pallets",
         {"Drive the forks into the marked pallet to pick it up.",
          "Carry it to the lit zone in the warehouse.",
          "Drive in until it is set down; fetch the next one."},
         "Goal: 3 pallets delivered",
         [g](Canvas& c) {
             ground(c, g, kStone);
             pallet(c, 100, g, 40);
             marker(c, 100, g - 80);
             c.rect(290, g - 170, 140, 12, kSteel);
             c.rect(290, g - 170, 10, 170, kSteel);
             c.rect(420, g - 170, 10, 170, kSteel);
             c.rect(320, g - 8, 80, 8, kYellow);
             c.arrow(150, g - 120, 350, g - 60, kInk);
         }},
        {"House foundation",
         {"Dig each marked spot of the house outline with the rear bucket.",
          "Tip the earth into the skip.",
          "After the third load the house goes up."},
         "Goal: 3 loads in the skip",
         [g](Canvas& c) {
             ground(c, g, kEarthDark);
             c.rect(60, g - 2, 160, 16, {0.3f, 0.22f, 0.14f});
             for (float x : {60.0f, 215.0f}) c.rect(x, g - 30, 5, 30, kWood);
             marker(c, 140, g - 50);
             c.polygon({{300, g - 70}, {430, g - 70}, {415, g}, {315, g}}, kYellow);
             house(c, 140, g - 70, 30);
             c.arrow(190, g - 140, 330, g - 100, kInk);
         }},
    };
}

bool drawAll(const std::string& folder, tv::Font& bold, tv::Font& regular) {
    const auto list = briefings();
    for (size_t i = 0; i < list.size(); ++i) {
        const Briefing& b = list[i];
        Canvas c;
        c.rect(0, 0, kW, kH, kPaper);
        c.rect(0, 0, kW, 86, kBand);
        c.rect(0, 86, kW, 6, kYellow);
        const std::string level = "LEVEL " + std::to_string(i + 1);
        c.text(bold, level, 30, 20, 26, 200, kYellow);
        c.text(bold, b.title, 30, 46, 34, 900, kWhite);
        c.roundRect(30, 110, 420, 340, 14, {1, 1, 1});
        b.scene(c);
        float y = 118;
        for (size_t s = 0; s < b.steps.size(); ++s) {
            c.circle(494, y + 22, 20, kYellow);
            c.text(bold, std::to_string(s + 1), 474, y + 7, 28, 40, kInk, tv::TextAnchor::UpperCenter);
            c.text(regular, b.steps[s], 528, y, 27, 410, kInk);
            y += 108;
        }
        c.roundRect(30, 466, 900, 56, 12, kBand);
        c.text(bold, b.goal, 50, 478, 30, 600, kYellow);
        c.text(regular, "Follow the yellow marker", 620, 482, 24, 300, kWhite, tv::TextAnchor::UpperRight);
        char name[32];
        std::snprintf(name, sizeof name, "/level%02zu.png", i + 1);
        if (!c.write(folder + name)) {
            std::fprintf(stderr, "make_briefings: cannot write %s%s\n", folder.c_str(), name);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string content = TARVOLIN_CONTENT_DIR;
    const std::string folder = argc > 1 ? argv[1] : content + "/ui/briefing";
    auto bold = tv::Font::load(content + "/fonts/DejaVuSans-Bold.ttf");
    auto regular = tv::Font::load(content + "/fonts/DejaVuSans.ttf");
    if (!bold || !regular) {
        std::fprintf(stderr, "make_briefings: cannot load the fonts under %s/fonts\n", content.c_str());
        return 1;
    }
    if (!drawAll(folder, **bold, **regular)) return 1;
    std::printf("make_briefings: 13 pictures in %s\n", folder.c_str());
    return 0;
}

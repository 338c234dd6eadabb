// tools/make_briefings.cpp — draws the thirteen mission briefing pictures (one per level, the
// GameManager's instruction list) and writes them as PNG files into content/ui/briefing/, or
// into the folder given as the argument. Each picture is made here from text (DejaVu Sans)
// and the level's own prefabs: a title band, the site seen from above as the player drives
// into it (its work areas outlined, the machine at the way in, the yellow marker), three
// numbered steps that tell a new player what to do and with which controls, and the goal.
// Same bytes every run.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Raster.h"
#include "SitePlan.h"
#include "platform/ui/Font.h"

namespace {

// Builds one picture per entry of the briefing list, whose position gives the level number used
// for the heading, the site lookup and the file name. For each entry the draw loop takes a fresh
// canvas, paints paper, bands, site plan, numbered steps and goal bar in back-to-front order, then
// writes it out before starting the next. The two fonts and the site reader are loaded once in
// main and shared by the whole run. The first picture that cannot be written ends the run with a
// non-zero exit code. Positions are fixed pixels laid out for a 960 by 540 picture, so changing
// the size means moving them too.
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
        // One layout unit is one picture pixel, so sizes and widths here can be given in pixels.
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

// ---- one picture per level ----

struct Briefing {
    std::string title;
    // drawAll places these 108 pixels apart from y = 118. A fourth would start at 442 and run into
    // the goal bar, which begins at 466.
    std::vector<std::string> steps;  // three
    std::string goal;
};

// Order matters: entry 0 is level 1, and the same index picks the site plan and the file name, so
// an entry put in the middle shifts the ones after it. The goal counts are plain words, not read
// from the level, and must be kept in step with it by hand. Step texts wrap at 410 pixels.
std::vector<Briefing> briefings() {
    return {
        {"Dig and dump",
         {"Drive to the yellow marker: hold GO and steer with STEER LEFT / RIGHT.",
          "Open DIG and lower the rear bucket into the brown dirt by DIG HERE.",
          "Swing over the green dump pad and tip the load out."},
         "Goal: 3 loads on the dump pad"},
        {"Clear three trees",
         {"Drive the front of the machine up to a tree.",
          "It grips the tree, cuts it up and drops it by itself.",
          "Then drive on to the next marked tree."},
         "Goal: all 3 trees cleared"},
        {"Load six pipes",
         {"Drive to the pipe rack by the marker.",
          "Touch a pipe with the rear bucket: it lifts onto the truck.",
          "The next pipe gets the marker."},
         "Goal: 6 pipes on the truck"},
        {"Dig the trench",
         {"Dig at the marked trench spot with the rear bucket.",
          "Tip the earth on the green dump pad beside it.",
          "Dig and dump three times: the pipes slide in."},
         "Goal: 3 loads, the pipes laid"},
        {"Pick up the stones",
         {"Drive to a stone by its marker.",
          "Scoop it up with the rear bucket.",
          "Tip it into the truck's bed."},
         "Goal: 3 loads in the truck"},
        {"Knock down the wall",
         {"Drive straight into the wall with the front loader.",
          "Open LOAD and raise and lower the loader to knock blocks out.",
          "Back up and hit it again in another place."},
         "Goal: 60 blocks knocked loose"},
        {"Clear the traffic jam",
         {"Drive the lifter under a car on the road: it lifts it.",
          "Carry the car to the car park.",
          "Lower it onto the ground there; it drives off."},
         "Goal: 3 cars in the car park"},
        {"Quarry: three rocks",
         {"Break through the quarry wall with the loader.",
          "Open DIG and hold the breaker on a rock for 5 seconds (boom down).",
          "The rock breaks; go on to the next marked rock."},
         "Goal: 3 rocks broken"},
        {"Car lift",
         {"Drive the front loader gently into a car.",
          "The car rolls up onto the lift by itself.",
          "The next car gets the marker."},
         "Goal: 4 cars on the lift"},
        {"Knock down the big wall",
         {"Drive into the wall with the front loader.",
          "Raise and lower the loader while pushing to knock blocks out.",
          "Back up, turn a little, hit another part of it."},
         "Goal: 95 blocks knocked loose"},
        {"Break the dam rocks",
         {"Open DIG and hold the breaker on the marked rock for 5 seconds.",
          "Each broken rock lets the water spread further.",
          "Keep the machine out of the water, or the job fails!"},
         "Goal: 3 dam rocks broken"},
        {"Forklift: three pallets",
         {"Drive the forks into the marked pallet to pick it up.",
          "Carry it to the lit zone in the warehouse.",
          "Drive in until it is set down; fetch the next one."},
         "Goal: 3 pallets delivered"},
        {"House foundation",
         {"Dig each marked spot of the house outline with the rear bucket.",
          "Tip the earth into the skip.",
          "After the third load the house goes up."},
         "Goal: 3 loads in the skip"},
    };
}


// The ring's radii, 12 and 9.5, both exceed the disc's 9, so the dark rim does not cover the
// yellow and the marker stands out on light and dark ground.
void marker(Canvas& c, glm::vec2 at) {
    c.circle(at.x, at.y, 9, kYellow);
    c.ring(at.x, at.y, 12, 9.5f, kInk);
}

// The machine from above at the way in, facing north into the site.
void machineFromAbove(Canvas& c, glm::vec2 at, float scale) {
    const float w = 2.4f * scale, l = 4.6f * scale;
    c.roundRect(at.x - w / 2, at.y - l / 2, w, l, 0.3f * scale, kInk);
    // The inset is 2 pixels a side whatever the scale, which leaves an even dark rim: a 24 by 46
    // body gets a 20 by 42 yellow top.
    c.roundRect(at.x - w / 2 + 2, at.y - l / 2 + 2, w - 4, l - 4, 0.3f * scale, kYellow);
    c.rect(at.x - 0.7f * scale, at.y - 0.6f * scale, 1.4f * scale, 1.3f * scale, {0.62f, 0.8f, 0.9f});
}

// `level` counts from 1. The site is drawn first because that call returns the frame mapping site
// positions to picture pixels; the machine and marker go through the same frame, so they line up
// with the work areas.
void plan(Canvas& c, siteplan::Reader& reader, int level) {
    // Laid down before the site, so ground the plan leaves unpainted shows as grass.
    c.rect(40, 118, 400, 324, kGrass);
    const siteplan::Site site = reader.read(level);
    const siteplan::Frame f = siteplan::draw(c, site, siteplan::kPlanLo, siteplan::kPlanHi, 40, 118, 440, 442);
    glm::vec2 spawn = site.spawn;
    // A start further south would fall off the picture. With the edge at -20, say, a spawn at -30
    // is drawn at -17. The 3 units exceed half the machine's 4.6 length, so its tail stays inside
    // the edge as well.
    spawn.y = std::max(spawn.y, siteplan::kPlanLo.y + 3);  // the way in, at the plan's southern edge
    machineFromAbove(c, f(spawn), f.scale);
    // Drawn last so the machine cannot hide it when the target is close to the start.
    marker(c, f(site.target));
}

// Returns false at the first failed write, after reporting it; pictures already written stay in
// the folder.
bool drawAll(const std::string& folder, tv::Font& bold, tv::Font& regular, siteplan::Reader& reader) {
    const auto list = briefings();
    for (size_t i = 0; i < list.size(); ++i) {
        const Briefing& b = list[i];
        // A new canvas each time, so nothing carries over from the previous level.
        Canvas c;
        c.rect(0, 0, kW, kH, kPaper);
        c.rect(0, 0, kW, 86, kBand);
        c.rect(0, 86, kW, 6, kYellow);
        const std::string level = "LEVEL " + std::to_string(i + 1);
        c.text(bold, level, 30, 20, 26, 200, kYellow);
        c.text(bold, b.title, 30, 46, 34, 900, kWhite);
        c.roundRect(30, 110, 420, 340, 14, {1, 1, 1});
        plan(c, reader, static_cast<int>(i) + 1);
        float y = 118;
        for (size_t s = 0; s < b.steps.size(); ++s) {
            c.circle(494, y + 22, 20, kYellow);
            // The box runs from 474 to 514, so centred text falls on the disc's middle at 494.
            c.text(bold, std::to_string(s + 1), 474, y + 7, 28, 40, kInk, tv::TextAnchor::UpperCenter);
            c.text(regular, b.steps[s], 528, y, 27, 410, kInk);
            // Steps start at 118, 226 and 334, and the third one's space ends at 442, level with
            // the bottom of the plan.
            y += 108;
        }
        c.roundRect(30, 466, 900, 56, 12, kBand);
        c.text(bold, b.goal, 50, 478, 30, 600, kYellow);
        c.text(regular, "Follow the yellow marker", 620, 482, 24, 300, kWhite, tv::TextAnchor::UpperRight);
        char name[32];
        // The name brings its own slash and a two-digit level, as in /level01.png. Even a 20-digit
        // number would need only 31 bytes with the terminator, so the buffer holds it.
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
    // The argument moves only the output; fonts and level data still come from the content folder.
    const std::string folder = argc > 1 ? argv[1] : content + "/ui/briefing";
    auto bold = tv::Font::load(content + "/fonts/DejaVuSans-Bold.ttf");
    auto regular = tv::Font::load(content + "/fonts/DejaVuSans.ttf");
    // Must come before the double dereference below, which unwraps the load result and then the
    // font it holds.
    if (!bold || !regular) {
        std::fprintf(stderr, "make_briefings: cannot load the fonts under %s/fonts\n", content.c_str());
        return 1;
    }
    siteplan::Reader reader(content);
    // drawAll has already printed the reason, so only the exit code is set here.
    if (!drawAll(folder, **bold, **regular, reader)) return 1;
    // The count is written out by hand and has to follow the length of the briefing list.
    std::printf("make_briefings: 13 pictures in %s\n", folder.c_str());
    return 0;
}

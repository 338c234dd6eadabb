// tools/SitePlan.h — a level's site seen from above, drawn from its own prefabs (levelNN.json
// and what it includes): every mesh's outline on the ground in its material's colour, lowest
// first (the job's work areas over everything, as a roof would hide a warehouse's zones), so
// the picture is the site the player drives into and cannot drift from it. North (+z)
// is up, east (+x) right; the level's Spawn and Target are returned for the caller to mark.
#pragma once
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "Raster.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshData.h"

namespace siteplan {

struct Shape {
    std::vector<glm::vec2> outline;  // convex, level frame x/z
    float top = 0;                   // highest point: what stands taller is drawn later
    raster::Rgba colour;
    bool workArea = false;           // part of the job's outlined work areas
};

// The part of each level's frame a plan shows, metres: the sites are laid out round the
// origin and entered from the south.
constexpr glm::vec2 kPlanLo{-16, -15}, kPlanHi{16, 17};

struct Site {
    std::vector<Shape> shapes;
    glm::vec2 spawn{0}, target{0};
};

inline nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

inline glm::vec3 vec(const nlohmann::json& t, const char* key, glm::vec3 fallback) {
    if (!t.contains(key) || !t[key].is_array() || t[key].size() < 3) return fallback;  // a colour has alpha too
    return {t[key][0].get<float>(), t[key][1].get<float>(), t[key][2].get<float>()};
}

// Convex hull of the points (monotone chain).
inline std::vector<glm::vec2> hull(std::vector<glm::vec2> p) {
    std::sort(p.begin(), p.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<glm::vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    h.resize(k - 1);
    return h;
}

class Reader {
public:
    explicit Reader(std::string content) : content_(std::move(content)) {}

    Site read(int level) {
        char name[32];
        std::snprintf(name, sizeof name, "level%02d", level);
        site_ = {};
        visit(readJson(content_ + "/prefabs/" + name + ".json"), glm::mat4(1), 0, false);
        return site_;
    }

private:
    void visit(const nlohmann::json& entry, const glm::mat4& parent, int depth, bool area) {
        if (!entry.is_object() || depth > 12) return;
        if (entry.contains("active") && entry["active"].is_boolean() && !entry["active"].get<bool>()) return;
        nlohmann::json o = entry;
        if (entry.contains("prefab") && entry["prefab"].is_string()) {
            o = readJson(content_ + "/prefabs/" + entry["prefab"].get<std::string>() + ".json");
            if (!o.is_object()) return;
            if (entry.contains("transform")) o["transform"] = entry["transform"];
        }
        const nlohmann::json t = o.value("transform", nlohmann::json::object());
        const glm::mat4 local = glm::translate(glm::mat4(1), vec(t, "position", glm::vec3(0))) *
                                glm::mat4_cast(tv::quatFromEuler(vec(t, "rotation", glm::vec3(0)))) *
                                glm::scale(glm::mat4(1), vec(t, "scale", glm::vec3(1)));
        const glm::mat4 world = parent * local;
        const std::string objName = o.value("name", "");
        if (depth == 1 && objName == "Spawn") site_.spawn = glm::vec2(world[3].x, world[3].z);
        if (depth == 1 && objName == "Target") site_.target = glm::vec2(world[3].x, world[3].z);
        // Standing boards (signs, area labels) and markers say nothing from above.
        area = area || objName == "WorkAreas";
        if (objName != "Label" && objName != "Board" && o.contains("mesh")) addMesh(o["mesh"], world, area);
        if (o.contains("children") && o["children"].is_array())
            for (const auto& c : o["children"]) visit(c, world, depth + 1, area);
    }

    void addMesh(const nlohmann::json& mesh, const glm::mat4& world, bool area) {
        const auto kind = tv::builtinMeshFromName(mesh.value("mesh", ""));
        if (!kind) return;
        const tv::MeshData data = tv::makeBuiltinMesh(*kind);
        Shape s;
        s.top = -1e9f;
        std::vector<glm::vec2> pts;
        for (const auto& v : data.vertices) {
            const glm::vec3 p = glm::vec3(world * glm::vec4(v.position, 1));
            pts.emplace_back(p.x, p.z);
            s.top = std::max(s.top, p.y);
        }
        s.outline = hull(pts);
        s.workArea = area;
        if (area) s.top = 1e9f;
        const nlohmann::json m = mesh.value("material", nlohmann::json::object());
        glm::vec3 c = vec(m, "color", glm::vec3(1));
        // A texture on white: the textured things of the sites are rock, dirt and tarmac.
        const std::string texture = m.value("texture", "");
        if (!texture.empty() && c.x > 0.9f && c.y > 0.9f && c.z > 0.9f) c = glm::vec3(0.62f, 0.6f, 0.56f);
        if (texture == "textures/labels/pad.png") c = glm::vec3(0.1f, 0.62f, 0.3f);  // the dump pad's green face
        s.colour = {c.x, c.y, c.z};
        if (s.outline.size() >= 3) site_.shapes.push_back(std::move(s));
    }

    std::string content_;
    Site site_;
};

// Draws the site into the picture rectangle (x0, y0)-(x1, y1), fitting the part of the level
// frame from `lo` to `hi`; returns the mapping from level x/z to picture pixels.
struct Frame {
    glm::vec2 origin, lo;
    float scale;
    glm::vec2 operator()(glm::vec2 p) const { return {origin.x + (p.x - lo.x) * scale, origin.y - (p.y - lo.y) * scale}; }
};

inline Frame draw(raster::Picture& pic, const Site& site, glm::vec2 lo, glm::vec2 hi, float x0, float y0, float x1, float y1) {
    const float scale = std::min((x1 - x0) / (hi.x - lo.x), (y1 - y0) / (hi.y - lo.y));
    const glm::vec2 used = (hi - lo) * scale;
    const Frame f{{x0 + (x1 - x0 - used.x) / 2, y1 - (y1 - y0 - used.y) / 2}, lo, scale};
    std::vector<const Shape*> order;
    for (const Shape& s : site.shapes) order.push_back(&s);
    std::stable_sort(order.begin(), order.end(), [](const Shape* a, const Shape* b) { return a->top < b->top; });
    for (const Shape* s : order) {
        raster::Points pts;
        for (glm::vec2 p : s->outline) {
            const glm::vec2 q = f(glm::clamp(p, lo, hi));
            pts.emplace_back(q.x, q.y);
        }
        pic.polygon(pts, s->colour);
    }
    return f;
}

}  // namespace siteplan

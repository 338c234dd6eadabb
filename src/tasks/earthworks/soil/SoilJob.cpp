#include "tasks/earthworks/soil/SoilJob.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "tasks/earthworks/soil/FreeDigSite.h"
#include "tasks/earthworks/soil/SoilTerrain.h"

namespace {

// Measuring walks every marked node: five times a second is plenty for a bar.
constexpr int kMeasureEverySteps = 10;

}  // namespace

void SoilJob::start() {
    terrain_ = runtime().scene().findObjectOfType<SoilTerrain>();
    site_ = runtime().scene().findObjectOfType<FreeDigSite>();
    if (!terrain_) {
        tv::Log::error("\"" + object().path() + "\" SoilJob: no SoilTerrain in the scene");
        setEnabled(false);
    }
}

void SoilJob::onEnable() { sinceMeasure_ = kMeasureEverySteps; }

void SoilJob::Restart() {
    complete_ = false;
    sinceMeasure_ = kMeasureEverySteps;
}

bool SoilJob::marked(float x, float z) const {
    if (kind == "pad") return std::fabs(x - center.x) <= halfSize.x && std::fabs(z - center.z) <= halfSize.y;
    const glm::vec2 a(from.x, from.z), b(to.x, to.z), p(x, z);
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? glm::dot(p - a, ab) / len2 : 0.0f;
    if (t < 0 || t > 1) return false;
    return glm::length(p - (a + t * ab)) <= 0.5f * width;
}

SoilJob::Progress SoilJob::measure() const {
    Progress out;
    if (!terrain_) return out;
    const soil::SoilGrid& g = terrain_->grid();
    const double area = g.cellArea();
    size_t nodes = 0, finished = 0;
    for (int z = 0; z < g.nodes(); ++z)
        for (int x = 0; x < g.nodes(); ++x) {
            const glm::vec2 at = g.nodePosition(x, z);
            if (!marked(at.x, at.y)) continue;
            ++nodes;
            const float h = g.height(x, z);
            if (kind == "pad") {
                if (std::fabs(h - level) <= tolerance) ++finished;
            } else {
                out.done += area * std::clamp(static_cast<double>(-h), 0.0, static_cast<double>(depth));
                if (h <= -depth + tolerance) ++finished;
            }
        }
    out.share = nodes ? static_cast<double>(finished) / nodes : 0.0;
    if (kind == "pad") {
        out.needed = nodes * area;
        out.done = finished * area;
    } else {
        out.needed = nodes * area * depth;
    }
    return out;
}

std::string SoilJob::barText(const Progress& p) const {
    char buf[96];
    if (kind == "pad")
        std::snprintf(buf, sizeof buf, "%s: %.0f / %.0f m\xC2\xB2 level", title.c_str(), p.done, p.needed);
    else
        std::snprintf(buf, sizeof buf, "%s: %.1f / %.1f m\xC2\xB3 dug", title.c_str(), p.done, p.needed);
    return buf;
}

void SoilJob::fixedUpdate() {
    if (complete_ || !terrain_) return;
    if (++sinceMeasure_ < kMeasureEverySteps) return;
    sinceMeasure_ = 0;
    const Progress p = measure();
    const float fill = static_cast<float>(std::clamp(p.share / std::max(doneAt, 0.01f), 0.0, 1.0));
    if (bar) bar->setFillAmount(fill);
    if (label) label->setText(barText(p));
    if (p.share >= doneAt) {
        complete_ = true;
        tv::Log::info("free dig: " + title + " done");
        if (site_) site_->jobComplete(*this);
    }
}

void SoilJob::registerType(tv::ReflectionRegistry& reg) {
    using J = SoilJob;
    reg.component<J>("SoilJob")
        .field("kind", &J::kind)
        .field("title", &J::title)
        .field("from", &J::from)
        .field("to", &J::to)
        .field("width", &J::width)
        .field("depth", &J::depth)
        .field("center", &J::center)
        .field("halfSize", &J::halfSize)
        .field("level", &J::level)
        .field("tolerance", &J::tolerance)
        .field("doneAt", &J::doneAt)
        .field("bar", &J::bar)
        .field("label", &J::label)
        .op("Restart", &J::Restart)
        .validate([](J& j) -> tv::Result<void> {
            if (j.kind != "trench" && j.kind != "pad") return tv::fail("kind: \"trench\" or \"pad\", got \"" + j.kind + "\"");
            if (!(j.width > 0) || !(j.depth > 0)) return tv::fail("width, depth: must be above 0 m");
            if (!(j.doneAt > 0 && j.doneAt <= 1)) return tv::fail("doneAt: must be in (0, 1]");
            return {};
        });
}

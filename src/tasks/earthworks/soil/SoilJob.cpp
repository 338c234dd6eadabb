/*
 * Measures one dig job against the terrain's height grid and reports when enough of it is
 * finished. While enabled, the job paints its outline through the terrain; `fixedUpdate` calls
 * `measure` every tenth step, updates the bar and label, and tells the site once `share` reaches
 * `doneAt`. `within` is the one test of shape, used both for the painted ring and for choosing the
 * nodes to measure. After completion nothing more is measured until `Restart`.
 */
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

// Looked up on first use and kept, so `start` and `onEnable` can each ask for it whichever runs
// first.
SoilTerrain* SoilJob::terrain() {
    if (!terrain_) terrain_ = runtime().scene().findObjectOfType<SoilTerrain>();
    return terrain_.get();
}

void SoilJob::start() {
    site_ = runtime().scene().findObjectOfType<FreeDigSite>();
    if (!terrain()) {
        tv::Log::error("\"" + object().path() + "\" SoilJob: no SoilTerrain in the scene");
        setEnabled(false);
    }
}

void SoilJob::onEnable() {
    // Starting at the limit makes the next fixed step measure at once instead of ten steps later.
    sinceMeasure_ = kMeasureEverySteps;
    // The ring is the grown shape minus the marked ground itself. The callback holds `this`, so
    // `onDisable` has to clear it under the same key.
    if (SoilTerrain* t = terrain())
        t->setPaint(this, [this](glm::vec2 p) { return within(p.x, p.y, outline) && !within(p.x, p.y, 0); });
}

void SoilJob::onDisable() {
    // Uses the stored reference, so disabling never starts a scene search.
    if (terrain_) terrain_->clearPaint(this);
}

void SoilJob::Restart() {
    complete_ = false;
    sinceMeasure_ = kMeasureEverySteps;
}

bool SoilJob::marked(float x, float z) const { return within(x, z, 0); }

// A trench point is split into metres along the line and metres to its side. For a line from z = 0
// to 8, `width` 0.75 and `by` 0.3, it is inside from -0.3 to 8.3 along and up to 0.675 to either
// side. For a pad, `halfSize.y` runs along z.
bool SoilJob::within(float x, float z, float by) const {
    if (kind == "pad") return std::fabs(x - center.x) <= halfSize.x + by && std::fabs(z - center.z) <= halfSize.y + by;
    const glm::vec2 a(from.x, from.z), b(to.x, to.z), p(x, z);
    const glm::vec2 ab = b - a;
    const float len = glm::length(ab);
    // With `from` equal to `to` there is no direction to normalise; a fixed one avoids dividing by
    // zero.
    const glm::vec2 along = len > 0 ? ab / len : glm::vec2(0, 1);
    const float s = glm::dot(p - a, along);  // metres along the line from `from`
    if (s < -by || s > len + by) return false;
    return std::fabs(glm::dot(p - a, glm::vec2(-along.y, along.x))) <= 0.5f * width + by;
}

// Keeps two measures: `done` is an amount for the text, `share` counts finished nodes and decides
// completion. A trench can therefore be complete with `done` still below `needed`, as `tolerance`
// lets nodes stop short of full depth.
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
                // Each node counts between 0 and `depth`, so digging too deep at one spot cannot
                // make up for another: at depth 1, a height of -1.4 counts 1 m and a heap of 0.2
                // counts 0.
                out.done += area * std::clamp(static_cast<double>(-h), 0.0, static_cast<double>(depth));
                if (h <= -depth + tolerance) ++finished;
            }
        }
    // A job whose shape covers no node stays at 0 and never completes.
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
    char buf[128];
    // Levels within a centimetre of zero get the wording without a number.
    if (kind == "pad" && std::fabs(level) < 0.01f)
        std::snprintf(buf, sizeof buf, "%s, flat with the yard: %.0f / %.0f m\xC2\xB2 level", title.c_str(), p.done,
                      p.needed);
    else if (kind == "pad")
        std::snprintf(buf, sizeof buf, "%s, flat at %+.2f m: %.0f / %.0f m\xC2\xB2 level", title.c_str(),
                      static_cast<double>(level), p.done, p.needed);
    else
        std::snprintf(buf, sizeof buf, "%s %.1f m deep: %.1f / %.1f m\xC2\xB3 dug", title.c_str(),
                      static_cast<double>(depth), p.done, p.needed);
    return buf;
}

void SoilJob::fixedUpdate() {
    if (complete_ || !terrain_) return;
    if (++sinceMeasure_ < kMeasureEverySteps) return;
    sinceMeasure_ = 0;
    const Progress p = measure();
    // Scaled so the bar is full exactly when the job completes: with `doneAt` 0.95, a share of
    // 0.475 fills half.
    const float fill = static_cast<float>(std::clamp(p.share / std::max(doneAt, 0.01f), 0.0, 1.0));
    if (bar) bar->setFillAmount(fill);
    if (label) label->setText(barText(p));
    if (p.share >= doneAt) {
        // Set before the site is told, so the report is made once and a `Restart` called from
        // within it would still hold.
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
        .field("outline", &J::outline)
        .field("bar", &J::bar)
        .field("label", &J::label)
        .op("Restart", &J::Restart)
        .validate([](J& j) -> tv::Result<void> {
            // `within`, `measure` and `barText` treat anything but "pad" as a trench, so a
            // misspelt kind has to be stopped here.
            if (j.kind != "trench" && j.kind != "pad") return tv::fail("kind: \"trench\" or \"pad\", got \"" + j.kind + "\"");
            // Written as negated comparisons so that NaN fails as well.
            if (!(j.width > 0) || !(j.depth > 0)) return tv::fail("width, depth: must be above 0 m");
            if (!(j.doneAt > 0 && j.doneAt <= 1)) return tv::fail("doneAt: must be in (0, 1]");
            return {};
        });
}

#include "platform/ui/MarkerLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tv {

namespace {

constexpr float kSpacing = 4;     // pixels between stacked boxes
constexpr int kMaxStack = 10;     // steps aside, each way
constexpr int kMaxSlide = 48;     // steps in from the edge
constexpr float kSlideStep = 10;  // pixels

bool clearOf(const ScreenRect& box, const std::vector<ScreenRect>& others, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (overlaps(box, others[i])) return false;
    return true;
}

}  // namespace

ScreenRect markerBox(const MarkerSlot& s, glm::vec2 at, bool& labelAbove) {
    ScreenRect box{at - glm::vec2(s.halfIcon), at + glm::vec2(s.halfIcon)};
    labelAbove = false;
    if (s.label.x <= 0 || s.label.y <= 0) return box;
    // With the icon centre at y 40, a half icon of 16, a gap of 4 and a label 30 high, the bottom
    // would be -10, so the label goes above, starting at y 60.
    float bottom = at.y - s.halfIcon - s.labelGap - s.label.y;
    if (bottom < 0) {
        labelAbove = true;
        bottom = at.y + s.halfIcon + s.labelGap;
    }
    const float half = s.label.x * 0.5f;
    box.min = glm::min(box.min, glm::vec2(at.x - half, bottom));
    box.max = glm::max(box.max, glm::vec2(at.x + half, bottom + s.label.y));
    return box;
}

void layOutMarkers(std::vector<MarkerSlot>& slots, glm::vec2 screen, float margin,
                   const std::vector<ScreenRect>& controls, const std::vector<ScreenRect>& keepClear) {
    std::vector<size_t> order(slots.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return slots[a].distance < slots[b].distance; });

    const glm::vec2 centre = screen * 0.5f;
    const glm::vec2 lo = glm::min(glm::vec2(margin), centre), hi = glm::max(screen - glm::vec2(margin), centre);
    std::vector<ScreenRect> placed = keepClear;
    placed.reserve(keepClear.size() + slots.size());
    for (size_t index : order) {
        MarkerSlot& s = slots[index];
        bool above = false;
        const ScreenRect first = markerBox(s, s.centre, above);
        // On the left or right edge a clamped marker stacks up and down; on the top or bottom
        // edge, sideways. In view, up and down.
        const glm::vec2 half = hi - centre;
        const bool sideEdge = !s.onScreen && std::abs(s.bearing.x) * half.y >= std::abs(s.bearing.y) * half.x;
        const glm::vec2 axis = s.onScreen || sideEdge ? glm::vec2(0, 1) : glm::vec2(1, 0);
        const glm::vec2 size = first.max - first.min;
        const float step = (axis.y != 0 ? size.y : size.x) + kSpacing;
        const int slides = s.onScreen ? 1 : kMaxSlide;

        bool found = false;
        for (int k = 0; k <= 2 * kMaxStack && !found; ++k) {
            const int aside = (k + 1) / 2 * (k % 2 ? -1 : 1);  // 0, -1, 1, -2, 2 …: down first
            for (int slide = 0; slide < slides && !found; ++slide) {
                glm::vec2 at = s.centre + axis * (step * static_cast<float>(aside)) - s.bearing * (kSlideStep * slide);
                if (!s.onScreen) at = glm::clamp(at, lo, hi);
                const ScreenRect box = markerBox(s, at, above);
                // Stepping aside never pushes a marker off the screen.
                const bool inside = box.min.x >= 0 && box.min.y >= 0 && box.max.x <= screen.x && box.max.y <= screen.y;
                if (!inside && aside != 0) continue;
                if (!clearOf(box, placed, placed.size())) continue;
                if (!clearOf(box, controls, controls.size())) continue;
                s.placed = at;
                s.labelAbove = above;
                s.box = box;
                found = true;
            }
        }
        if (!found) {
            // Nowhere free: over another marker or a control it would be unreadable, or hide
            // what the player works with.
            s.placed = s.centre;
            s.box = markerBox(s, s.centre, s.labelAbove);
            s.fits = false;
            continue;
        }
        placed.push_back(s.box);
    }
}

}  // namespace tv

// ui/MarkerLayout.h — where a frame's screen markers go so that every one reads. Markers are
// placed nearest first, and the nearest keeps its true place. A marker whose box (icon and
// distance label) would overlap a box already placed steps aside, stacking along the screen
// edge it clings to (or up and down while in view) until it is clear. A marker clamped to the
// edge also keeps off the on-screen controls it is given: it slides in toward the screen's
// centre along its own bearing, then along the edge, until clear, so its arrow still points
// the right way. A marker in view steps up or down off the controls. Boxes to keep clear (the
// bucket and its readout) count as placed before any marker, so every marker steps aside from
// them. A marker with no clear place at all is left out rather than printed over another. Pure geometry in screen pixels (bottom-left origin, +y up).
// Does not draw and does not know what a control is: the caller passes their boxes.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/OverlayBuilder.h"

namespace tv {

// Two boxes share some area (touching edges do not count).
inline bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

struct MarkerSlot {
    // What the projection says (the caller fills these).
    glm::vec2 centre{0};   // icon centre: over the object, or clamped to the inset edge
    bool onScreen = true;  // false: clamped, with `bearing` from the screen centre
    glm::vec2 bearing{0, -1};
    float halfIcon = 0;       // pixels
    glm::vec2 label{0};       // the distance label's width and height, pixels; 0 without one
    float labelGap = 0;       // pixels between the icon and its label
    float distance = 0;       // metres: the nearer keeps its place
    // Where it goes.
    glm::vec2 placed{0};
    bool labelAbove = false;  // the label sits above the icon (near the bottom edge)
    ScreenRect box;            // icon and label as placed
    bool fits = true;          // false: no clear place; not to be drawn
};

// The box of a marker with its icon centred on `at`: the label under the icon, or over it
// when under would leave the screen.
ScreenRect markerBox(const MarkerSlot& slot, glm::vec2 at, bool& labelAbove);

// Places every slot. `margin`: pixels between a clamped icon's centre and the screen edge.
// `keepClear`: boxes no marker may cover, in view or clamped (what the player works with).
void layOutMarkers(std::vector<MarkerSlot>& slots, glm::vec2 screen, float margin,
                   const std::vector<ScreenRect>& controls, const std::vector<ScreenRect>& keepClear = {});

}  // namespace tv

// ui/UiRect.h — the rectangle of a UI element, placed inside its parent's rectangle by
// anchors, pivot, anchored position and size delta (canvas units, +y up). The UI lays it out
// each frame and writes the object's local position (its pivot, relative to the parent's
// pivot); the object's own rotation (about Z, counter-clockwise positive) and scale turn and
// grow it about the pivot. Hidden with its object. An object under a canvas without a UiRect
// fills its parent.
// Does not draw or take input: images, texts and buttons on the same object do.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace tv {

class ReflectionRegistry;

class UiRect : public Component {
public:
    glm::vec2 anchorMin{0.5f};         // fractions of the parent rectangle
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};             // fraction of this rectangle
    glm::vec2 anchoredPosition{0.0f};  // canvas units, pivot from the anchor reference point
    glm::vec2 sizeDelta{100.0f};       // canvas units added to the anchors' span

    static void registerType(ReflectionRegistry& reg);

    void setAnchoredPosition(glm::vec2 p) { anchoredPosition = p; }
    void setAnchoredX(float x) { anchoredPosition.x = x; }
    void setAnchoredY(float y) { anchoredPosition.y = y; }

    // Results of the last layout.
    glm::vec2 size() const { return size_; }  // canvas units
    glm::vec2 localMin() const { return -size_ * pivot; }
    glm::vec2 localMax() const { return size_ * (1.0f - pivot); }
    // Screen pixels (bottom-left origin, +y up) of the pivot: the object's world position.
    glm::vec2 screenPosition() const;
    // Screen pixels of a point given as a fraction of the rectangle ((0.5, 0.5) = centre).
    glm::vec2 screenPoint(glm::vec2 fraction) const;
    // Whether a screen point (bottom-left origin) falls inside the turned rectangle.
    bool containsScreenPoint(glm::vec2 screen) const;

private:
    friend class UiSystem;
    glm::vec2 size_{0.0f};
};

}  // namespace tv

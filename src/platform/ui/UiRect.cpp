/*
 * Converts between a laid-out rectangle and screen pixels through the object's transform, using
 * the size_ that UiSystem's layout writes; until a layout has run that size is zero.
 */
#include "platform/ui/UiRect.h"

#include "platform/core/SceneObject.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

void UiRect::registerType(ReflectionRegistry& reg) {
    reg.component<UiRect>("UiRect")
        .field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("anchoredPosition", &UiRect::anchoredPosition)
        .field("sizeDelta", &UiRect::sizeDelta);
}

glm::vec2 UiRect::screenPosition() const { return glm::vec2(transform().position()); }

glm::vec2 UiRect::screenPoint(glm::vec2 fraction) const {
    glm::vec2 local = localMin() + size_ * fraction;
    return glm::vec2(transform().transformPoint(glm::vec3(local, 0.0f)));
}

bool UiRect::containsScreenPoint(glm::vec2 screen) const {
    // Bringing the point into local space undoes rotation and scale, so a plain box test works on
    // a turned element; the edges count as inside.
    glm::vec2 p = glm::vec2(transform().inverseTransformPoint(glm::vec3(screen, 0.0f)));
    glm::vec2 lo = localMin(), hi = localMax();
    return p.x >= lo.x && p.y >= lo.y && p.x <= hi.x && p.y <= hi.y;
}

}  // namespace tv

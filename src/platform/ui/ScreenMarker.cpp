/*
 * Decides whether a marker's target still needs marking, what its distance is measured from and
 * whether it yields to another marker. Enabling adds it to the runtime's UiSystem and disabling
 * removes it, when there is one.
 */
#include "platform/ui/ScreenMarker.h"

#include <glm/glm.hpp>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiSystem.h"

namespace tv {

void ScreenMarker::registerType(ReflectionRegistry& reg) {
    reg.component<ScreenMarker>("ScreenMarker")
        .field("icon", &ScreenMarker::icon)
        .field("color", &ScreenMarker::color)
        .field("offset", &ScreenMarker::offset)
        .field("iconSize", &ScreenMarker::iconSize)
        .field("showDistance", &ScreenMarker::showDistance)
        .field("shown", &ScreenMarker::shown)
        .field("goneWithin", &ScreenMarker::goneWithin)
        .field("measureFrom", &ScreenMarker::measureFrom)
        .field("measureWhile", &ScreenMarker::measureWhile)
        .op("Show", &ScreenMarker::Show)
        .op("Hide", &ScreenMarker::Hide);
}

bool ScreenMarker::markStands(const SceneObject* player) {
    const SceneObject* marked = &object();
    // A marker object without a renderer stands for its parent, one level up and no further. If
    // neither has a renderer, the drawn test below is skipped and the mark can still stand.
    if (!marked->getComponent<MeshRenderer>() && marked->parent()) marked = marked->parent();
    if (auto* drawn = marked->getComponent<MeshRenderer>(); drawn && !drawn->enabled()) return false;
    if (!player) return true;
    if (marked == player || marked->isDescendantOf(player)) return false;
    if (goneWithin > 0) {
        // Measured from the marker's own place, even when the parent is the marked object. Height
        // is dropped: 3 m along x, 4 m along z and 10 m up counts as 5 m.
        const glm::vec3 d = transform().position() - player->transform().position();
        if (glm::length(glm::vec2(d.x, d.z)) <= goneWithin) {
            // Clears `shown`, so moving away again does not bring the marker back; show() must be
            // called.
            hide();
            return false;
        }
    }
    return true;
}

const SceneObject* ScreenMarker::measuredFrom() const {
    if (!measureFrom || !measureFrom->activeInHierarchy()) return nullptr;
    if (measureWhile && !measureWhile->activeInHierarchy()) return nullptr;
    return measureFrom.get();
}

bool ScreenMarker::givesWayTo(const ScreenMarker& other) const {
    // Only a marker with a reach yields, and only to one without, so two such spots can never give
    // way to each other.
    if (goneWithin <= 0 || &other == this || other.goneWithin > 0) return false;
    const glm::vec3 d = other.transform().position() - transform().position();
    return glm::length(glm::vec2(d.x, d.z)) <= goneWithin;
}

void ScreenMarker::onEnable() {
    if (auto* ui = UiSystem::of(runtime())) ui->addMarker(*this);
}

void ScreenMarker::onDisable() {
    // Reset here so that placement() does not go on reporting a disabled marker as visible.
    placement_.visible = false;
    if (auto* ui = UiSystem::of(runtime())) ui->removeMarker(*this);
}

}  // namespace tv

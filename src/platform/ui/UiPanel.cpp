/*
 * Signs the panel in with the UI while it is enabled and judges whether it counts as open.
 */
#include "platform/ui/UiPanel.h"

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace tv {

void UiPanel::registerType(ReflectionRegistry& reg) {
    reg.component<UiPanel>("UiPanel")
        .field("onBack", &UiPanel::onBack)
        .field("onScreen", &UiPanel::onScreen)
        .field("modal", &UiPanel::modal);
}

void UiPanel::onEnable() {
    // With no UiSystem yet, nothing is lost: UiSystem::install() adds the panels already enabled.
    if (auto* ui = UiSystem::of(runtime())) ui->addPanel(*this);
}

void UiPanel::onDisable() {
    if (auto* ui = UiSystem::of(runtime())) ui->removePanel(*this);
}

bool UiPanel::isOpen() const {
    if (!isActiveAndEnabled()) return false;
    if (!onScreen) return true;
    const UiRect* rect = object().getComponent<UiRect>();
    const UiSystem* ui = UiSystem::of(runtime());
    if (!rect || !ui) return false;
    const glm::vec2 screen = ui->screenSize();
    const glm::vec2 a = rect->screenPoint({0, 0}), b = rect->screenPoint({1, 1});
    const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    // Clamped at zero per axis, or a panel off the screen both ways would multiply two negatives
    // into a positive area.
    const glm::vec2 in = glm::max(glm::min(hi, screen) - glm::max(lo, glm::vec2(0)), glm::vec2(0));
    const float area = (hi.x - lo.x) * (hi.y - lo.y);
    // A 400 by 600 panel showing 200 of its width has 120000 of 240000 pixels on screen, just
    // enough. An empty rectangle is not open.
    return area > 0 && in.x * in.y >= 0.5f * area;
}

}  // namespace tv

/*
 * Lists the marker with the UI system while the component is enabled and takes it off when
 * disabled; with no UI system both steps are skipped.
 */
#include "platform/ui/ScreenMarker.h"

#include "platform/core/Runtime.h"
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
        .op("Show", &ScreenMarker::Show)
        .op("Hide", &ScreenMarker::Hide);
}

void ScreenMarker::onEnable() {
    if (auto* ui = UiSystem::of(runtime())) ui->addMarker(*this);
}

void ScreenMarker::onDisable() {
    // placement() hands out the last result, so without this a disabled marker could still read as
    // drawn.
    placement_.visible = false;
    if (auto* ui = UiSystem::of(runtime())) ui->removeMarker(*this);
}

}  // namespace tv

/*
 * Registers the UI and touch-control components with one registry by handing it to each type's own
 * registerType(). It also hooks in a per-run reset and ties five scene-file section names to
 * components.
 */
#include "platform/ui/RegisterUi.h"

#include "platform/input/AxisButton.h"
#include "platform/input/HoldButton.h"
#include "platform/input/LookArea.h"
#include "platform/input/ControllerSetLabel.h"
#include "platform/input/TouchStick.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/BackKey.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/KeysOverlay.h"
#include "platform/ui/ControlsLayout.h"
#include "platform/ui/FirstUseHints.h"
#include "platform/ui/MarkerLayer.h"
#include "platform/ui/PointerEventTrigger.h"
#include "platform/ui/ScreenMarker.h"
#include "platform/ui/PanelToggle.h"
#include "platform/ui/SnapScrollView.h"
#include "platform/ui/TabGroup.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiTextFile.h"

namespace tv {

void registerUiTypes(ReflectionRegistry& reg) {
    // Passes the function itself for the registry to keep; nothing is hidden at this point.
    reg.perRun(BusyIndicator::hide);  // a spinner left by a run's splash is not the next run's
    // The list is kept by hand: a new component needs its include above and its own call here.
    Canvas::registerType(reg);
    UiRect::registerType(reg);
    UiImage::registerType(reg);
    UiText::registerType(reg);
    UiTextFile::registerType(reg);
    FirstUseHints::registerType(reg);
    UiButton::registerType(reg);
    PointerEventTrigger::registerType(reg);
    SnapScrollView::registerType(reg);
    ScreenMarker::registerType(reg);
    MarkerLayer::registerType(reg);
    // The controls from platform/input are registered here too, since they are components like the
    // rest.
    HoldButton::registerType(reg);
    AxisButton::registerType(reg);
    LookArea::registerType(reg);
    TabGroup::registerType(reg);
    PanelToggle::registerType(reg);
    BackKey::registerType(reg);
    UiPanel::registerType(reg);
    KeysOverlay::registerType(reg);
    TouchStick::registerType(reg);
    ControllerSetLabel::registerType(reg);
    ControlsLayout::registerType(reg);
    // The second argument is a component's name as plain text, so the compiler will not notice if
    // it stops matching the name that component registers under.
    reg.section("canvas", "Canvas");
    reg.section("ui", "UiRect");
    reg.section("image", "UiImage");
    reg.section("text", "UiText");
    reg.section("button", "UiButton");
}

}  // namespace tv

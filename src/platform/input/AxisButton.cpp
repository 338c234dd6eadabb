/*
 * Registers the button's fields for reflection, with a check on the axis name, and adds its value
 * to that axis when feedHeld runs.
 */
#include "platform/input/AxisButton.h"

#include "platform/input/Input.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

void AxisButton::registerType(ReflectionRegistry& reg) {
    reg.component<AxisButton>("AxisButton")
        .field("axis", &AxisButton::axis)
        .field("value", &AxisButton::value)
        .field<glm::vec4>("pressedColor", &AxisButton::pressedColor)
        .validate([](AxisButton& b) -> Result<void> {
            // The member default is "Vertical", so this catches a name set to empty.
            if (b.axis.empty()) return fail("axis: must name an axis");
            return {};
        });
}

void AxisButton::feedHeld(Input& input) { input.addAxis(axis, value); }

}  // namespace tv

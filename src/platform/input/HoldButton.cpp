/*
 * Feeds the button's key list into the frame's input each time feedHeld runs, and registers the
 * list with a check on its key codes.
 */
#include "platform/input/HoldButton.h"

#include "platform/input/Input.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

void HoldButton::registerType(ReflectionRegistry& reg) {
    reg.component<HoldButton>("HoldButton")
        .field("keys", &HoldButton::keys)
        .field<glm::vec4>("pressedColor", &HoldButton::pressedColor)
        .validate([](HoldButton& b) -> Result<void> {
            // An empty list passes; 511 is the highest code accepted.
            for (int k : b.keys)
                if (k < 0 || k >= keys::kCount) return fail("keys: " + std::to_string(k) + " is not a virtual key");
            return {};
        });
}

void HoldButton::feedHeld(Input& input) {
    for (int k : keys) input.holdKey(k);
}

}  // namespace tv

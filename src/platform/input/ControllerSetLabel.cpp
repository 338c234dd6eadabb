/*
 * Keeps a panel on screen naming the gamepad's current control set for as long as a countdown
 * lasts. Each update reads GamepadControls, refills the countdown while the pad is in use and lets
 * it run down otherwise, then touches the text and the panel only where they differ from what is
 * wanted. start() hides the panel until the first controller input.
 */
#include "platform/input/ControllerSetLabel.h"

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/GamepadControls.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiText.h"

namespace tv {

void ControllerSetLabel::registerType(ReflectionRegistry& reg) {
    reg.component<ControllerSetLabel>("ControllerSetLabel")
        .field("panel", &ControllerSetLabel::panel)
        .field("text", &ControllerSetLabel::text)
        .field("linger", &ControllerSetLabel::linger)
        .validate([](ControllerSetLabel& c) -> Result<void> {
            if (!c.panel || !c.text) return fail("panel: needs the panel and its text");
            // Negated so that a NaN, which fails every ordered comparison, is refused too.
            if (!(c.linger >= 0)) return fail("linger: must be 0 or more");
            return {};
        });
}

std::string ControllerSetLabel::textFor(const std::string& setName) { return "STICKS: " + setName + "  (LB / RB)"; }

void ControllerSetLabel::start() {
    if (panel) panel->setActive(false);
}

void ControllerSetLabel::update() {
    const GamepadControls* pad = GamepadControls::of(runtime());
    if (!pad || !panel || !text) return;
    // Unscaled: the label keeps its time while the game is paused.
    if (pad->usedThisFrame()) left_ = linger;
    else left_ -= runtime().time().unscaledDeltaTime();
    // Without sets in the map the name is empty, and the panel stays hidden.
    const bool show = left_ > 0 && !pad->controlSetName().empty();
    if (show) {
        const std::string wanted = textFor(pad->controlSetName());
        if (text->text != wanted) text->setText(wanted);
    }
    if (panel->activeSelf() != show) panel->setActive(show);
}

}  // namespace tv

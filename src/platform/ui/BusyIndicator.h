// ui/BusyIndicator.h — the platform's busy spinner: twelve spokes turning at the screen's
// centre over everything else, in a large or small style. Shown on request from anywhere
// (a splash screen's static helper has no object); the next scene switch ends it, as does
// hide(). One per process, like the device's own indicator.
// Does not block input or pause anything.
#pragma once
#include <glm/glm.hpp>

namespace tv {

class OverlayBuilder;

class BusyIndicator {
public:
    enum class Style { Large, Small };

    static void show(Style style = Style::Large);
    static void hide();
    static bool shown();
    static Style style();

    // Appends the spinner centred at `centre` (screen pixels); `unit` = pixels per canvas unit.
    static void draw(OverlayBuilder& out, glm::vec2 centre, float unit, double seconds);
};

}  // namespace tv

#include "platform/ui/BusyIndicator.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/ui/OverlayBuilder.h"

namespace tv {

namespace {
bool gShown = false;
BusyIndicator::Style gStyle = BusyIndicator::Style::Large;
constexpr int kSpokes = 12;
constexpr double kTurnsPerSecond = 1.0;
}  // namespace

void BusyIndicator::show(Style style) {
    gShown = true;
    gStyle = style;
}

void BusyIndicator::hide() { gShown = false; }
bool BusyIndicator::shown() { return gShown; }
BusyIndicator::Style BusyIndicator::style() { return gStyle; }

void BusyIndicator::draw(OverlayBuilder& out, glm::vec2 centre, float unit, double seconds) {
    if (!gShown) return;
    // Sizes in canvas units of a 1920×1080 reference, large like a phone's large spinner.
    const float radius = (gStyle == Style::Large ? 64.0f : 28.0f) * unit;
    const float inner = radius * 0.45f, halfWidth = radius * 0.09f;
    // The bright spoke steps round once per turn; the others fade behind it.
    const int lead = static_cast<int>(std::floor(seconds * kTurnsPerSecond * kSpokes)) % kSpokes;
    const float pi = glm::pi<float>();
    for (int i = 0; i < kSpokes; ++i) {
        float ang = pi / 2 - 2 * pi * static_cast<float>(i) / kSpokes;  // clockwise from the top
        glm::vec2 d{std::cos(ang), std::sin(ang)}, n{-d.y, d.x};
        int age = (lead - i + kSpokes) % kSpokes;
        float alpha = 1.0f - 0.75f * static_cast<float>(age) / (kSpokes - 1);
        glm::vec2 a = centre + d * inner, b = centre + d * radius;
        const OverlayVertex q[4] = {{a + n * halfWidth, {0, 0}}, {b + n * halfWidth, {1, 0}},
                                    {b - n * halfWidth, {1, 1}}, {a - n * halfWidth, {0, 1}}};
        out.quad(0, false, q, {0.95f, 0.95f, 0.95f, alpha});
    }
}

}  // namespace tv

/*
 * Turns a picture or plain colour into overlay geometry, whole or cut down to its fill. draw()
 * works in the element's local rectangle and maps each vertex through the world matrix, with
 * texture coordinates taken from the full rectangle, so a partial fill reveals the picture and
 * does not squeeze it. Horizontal and vertical fills shrink one quad; a partial radial fill
 * becomes a fan of triangles.
 */
#include "platform/ui/UiImage.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/OverlayBuilder.h"

namespace tv {

void UiImage::registerType(ReflectionRegistry& reg) {
    reg.enumType<FillMethod>("FillMethod",
                             {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Radial360", 3}});
    reg.component<UiImage>("UiImage")
        .field("color", &UiImage::color)
        .field("picture", &UiImage::picture)
        .field("fillMethod", &UiImage::fillMethod)
        .field("fillOrigin", &UiImage::fillOrigin)
        .field("fillClockwise", &UiImage::fillClockwise)
        .field("fillAmount", &UiImage::fillAmount)
        .field("raycastTarget", &UiImage::raycastTarget)
        .validate([](UiImage& i) -> Result<void> {
            // Only the radial fill has four origins; None shares the limit of 1 with the two
            // straight fills.
            int maxOrigin = i.fillMethod == FillMethod::Radial360 ? 3 : 1;
            if (i.fillOrigin < 0 || i.fillOrigin > maxOrigin)
                return fail("fillOrigin: " + std::to_string(i.fillOrigin) + " is not an origin of this fill method");
            return {};
        });
}

void UiImage::setFillAmount(float f) { fillAmount = std::clamp(f, 0.0f, 1.0f); }

void UiImage::draw(OverlayBuilder& out, uint32_t texture, const glm::mat4& world, glm::vec2 lo, glm::vec2 hi) const {
    const glm::vec4 c = color * tint_;
    const glm::vec2 size = hi - lo;
    if (c.a <= 0 || size.x <= 0 || size.y <= 0) return;
    // Local point → screen vertex; v = 0 at the top of the picture.
    auto vert = [&](glm::vec2 p) {
        glm::vec4 w = world * glm::vec4(p, 0.0f, 1.0f);
        return OverlayVertex{{w.x, w.y}, {(p.x - lo.x) / size.x, (hi.y - p.y) / size.y}};
    };
    // fillAmount is a public field that can be set past setFillAmount's clamp, so it is limited
    // again here.
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    glm::vec2 a = lo, b = hi;
    if (fillMethod == FillMethod::Horizontal) {
        if (fillOrigin == 1) a.x = hi.x - size.x * f;
        else b.x = lo.x + size.x * f;
    } else if (fillMethod == FillMethod::Vertical) {
        if (fillOrigin == 1) a.y = hi.y - size.y * f;
        else b.y = lo.y + size.y * f;
    } else if (fillMethod == FillMethod::Radial360 && f < 1.0f) {
        if (f <= 0) return;
        // Sweep in the unit square around the centre; stops at each corner keep every
        // triangle inside one edge, so the fan stays convex piece by piece.
        const float pi = glm::pi<float>();
        const float starts[4] = {-pi / 2, 0, pi / 2, pi};  // bottom, right, top, left
        const float a0 = starts[std::clamp(fillOrigin, 0, 3)];
        const float dir = fillClockwise ? -1.0f : 1.0f;
        const float sweep = 2 * pi * f;
        const glm::vec2 centre = (lo + hi) * 0.5f, half = size * 0.5f;
        auto edgePoint = [&](float t) {
            float ang = a0 + dir * t;
            glm::vec2 d{std::cos(ang), std::sin(ang)};
            // Dividing by the larger component pushes the unit-circle point out to the edge of the
            // square: (0.6, 0.8) becomes (0.75, 1).
            d /= std::max(std::abs(d.x), std::abs(d.y));
            return centre + d * half;
        };
        // Six is the most needed: the start, up to four corners and the end. A fill of 0.5 sweeps
        // pi, giving stops 0, pi/4, 3pi/4, pi and three triangles.
        float stops[6];
        int n = 0;
        stops[n++] = 0;
        for (float t = pi / 4; t < sweep; t += pi / 2) stops[n++] = t;
        stops[n++] = sweep;
        const OverlayVertex mid = vert(centre);
        for (int i = 0; i + 1 < n; ++i) {
            const OverlayVertex tri[3] = {mid, vert(edgePoint(stops[i])), vert(edgePoint(stops[i + 1]))};
            out.polygon(texture, false, tri, 3, c);
        }
        return;
    }
    // A straight fill of 0 ends here, as its two edges meet.
    if (b.x <= a.x || b.y <= a.y) return;
    const OverlayVertex q[4] = {vert({a.x, b.y}), vert({b.x, b.y}), vert({b.x, a.y}), vert({a.x, a.y})};
    out.quad(texture, false, q, c);
}

}  // namespace tv

/*
 * Computes eased progress from closed-form curves without keeping state, and looks curves up by
 * name for data that stores them as text.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace tv {

float applyEase(Ease ease, float t) {
    // Pinning both ends makes every curve start at exactly 0 and finish at exactly 1, whatever
    // rounding its formula has.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        // The halves meet at 0.5 and mirror each other: 0.25 gives 0.125 and 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case Ease::InOutSine: return -(std::cos(3.14159265f * t) - 1) / 2;
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            // Overshoots before settling: t = 0.5 gives about 1.088, so callers must cope with
            // results above 1.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

bool easeFromName(std::string_view n, Ease& out) {
    struct Named { std::string_view name; Ease ease; };
    static constexpr Named kNames[] = {
        {"linear", Ease::Linear},         {"easeInQuad", Ease::InQuad},     {"easeOutQuad", Ease::OutQuad},
        {"easeInOutQuad", Ease::InOutQuad}, {"easeInCubic", Ease::InCubic}, {"easeOutCubic", Ease::OutCubic},
        {"easeInOutCubic", Ease::InOutCubic}, {"easeInOutSine", Ease::InOutSine}, {"easeOutBack", Ease::OutBack},
    };
    // Names must match exactly, case included; on failure `out` keeps its old value.
    for (auto& k : kNames)
        if (k.name == n) {
            out = k.ease;
            return true;
        }
    return false;
}

}  // namespace tv

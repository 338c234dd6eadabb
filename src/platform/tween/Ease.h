// tween/Ease.h — easing curves for tweens: map linear progress t in [0,1] to eased progress.
#pragma once
#include <string_view>

namespace tv {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InOutSine, OutBack };

// What a tween uses unless told otherwise: a gentle start and stop.
constexpr Ease kDefaultEase = Ease::InOutQuad;

float applyEase(Ease ease, float t);
// "linear", "easeInOutQuad", … (scene files); false when unknown.
bool easeFromName(std::string_view name, Ease& out);

}  // namespace tv

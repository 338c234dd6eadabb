// ui/UiTweens.h — tweens of UI values through the core's tween library: a rectangle's
// anchored x or y, an image's alpha or fill amount (a text's alpha too). Each starts from the
// value when its delay has passed and dies with the element's object; if the component goes
// first, the tween just stops writing. Chain .setEase(), .setDelay(), .onComplete() as usual.
#pragma once

namespace tv {

class Tween;
class TweenSystem;
class UiRect;
class UiImage;
class UiText;

Tween& tweenAnchoredX(TweenSystem& tweens, UiRect& rect, float to, float duration);
Tween& tweenAnchoredY(TweenSystem& tweens, UiRect& rect, float to, float duration);
Tween& tweenAlpha(TweenSystem& tweens, UiImage& image, float to, float duration);
Tween& tweenAlpha(TweenSystem& tweens, UiText& text, float to, float duration);
Tween& tweenFill(TweenSystem& tweens, UiImage& image, float to, float duration);

}  // namespace tv

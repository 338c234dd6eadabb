/*
 * Each public function picks a getter and a setter for one float and passes them to tweenOf, which
 * guards both with a Ref and starts the tween under the component's object. The Tween comes back
 * by reference so that the caller can chain settings onto it.
 */
#include "platform/ui/UiTweens.h"

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace tv {

namespace {

// A tween of one float member reached through a Ref, so a destroyed component is skipped.
template <class C, class Get, class Set>
Tween& tweenOf(TweenSystem& tweens, C& c, float to, float duration, Get get, Set set) {
    // The closures copy this Ref because they can run after the call has returned, when the plain
    // reference c may be dangling. Once the component is gone, reads give 0 and writes are
    // dropped.
    Ref<C> ref(&c);
    return tweens.valueFrom(
        c.object(), [ref, get]() { return ref ? get(*ref) : 0.0f; }, to, duration,
        [ref, set](float v) {
            if (C* p = ref.get()) set(*p, v);
        });
}

}  // namespace

// Only x is touched, so a tween of y can run on the same rectangle.
Tween& tweenAnchoredX(TweenSystem& tweens, UiRect& rect, float to, float duration) {
    return tweenOf(tweens, rect, to, duration, [](UiRect& r) { return r.anchoredPosition.x; },
                   [](UiRect& r, float v) { r.anchoredPosition.x = v; });
}

Tween& tweenAnchoredY(TweenSystem& tweens, UiRect& rect, float to, float duration) {
    return tweenOf(tweens, rect, to, duration, [](UiRect& r) { return r.anchoredPosition.y; },
                   [](UiRect& r, float v) { r.anchoredPosition.y = v; });
}

Tween& tweenAlpha(TweenSystem& tweens, UiImage& image, float to, float duration) {
    return tweenOf(tweens, image, to, duration, [](UiImage& i) { return i.alpha(); },
                   [](UiImage& i, float v) { i.setAlpha(v); });
}

Tween& tweenAlpha(TweenSystem& tweens, UiText& text, float to, float duration) {
    return tweenOf(tweens, text, to, duration, [](UiText& t) { return t.alpha(); },
                   [](UiText& t, float v) { t.setAlpha(v); });
}

Tween& tweenFill(TweenSystem& tweens, UiImage& image, float to, float duration) {
    // Reads the field directly but writes through setFillAmount, so each step goes through the
    // image's own setter.
    return tweenOf(tweens, image, to, duration, [](UiImage& i) { return i.fillAmount; },
                   [](UiImage& i, float v) { i.setFillAmount(v); });
}

}  // namespace tv

/*
 * Builds the notice as ordinary scene objects, a canvas holding a strip with a text label, and
 * times it out in preRender. The reference to the canvas object is the state that joins the two:
 * show() sets it and restarts the clock, preRender clears it when time is up.
 */
#include "platform/ui/ScreenNotice.h"

#include <memory>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace tv {

// Asking again returns the subsystem already installed, so repeated set-up calls share one notice.
ScreenNotice& ScreenNotice::install(Runtime& runtime) {
    if (auto* existing = runtime.get<ScreenNotice>()) return *existing;
    return runtime.install(std::make_unique<ScreenNotice>(runtime));
}

void ScreenNotice::show(const std::string& message) {
    // The old strip goes first, because root_ can track only one and a forgotten strip would never
    // time out.
    if (SceneObject* old = root_.get()) runtime_.scene().destroy(*old);
    Scene& scene = runtime_.scene();
    SceneObject& root = scene.createObject(kObjectName);
    runtime_.keepAcrossLoads(root);
    root.addComponent<Canvas>().sortOrder = kSortOrder;
    root_.reset(&root);
    shown_ = 0;

    SceneObject& strip = scene.createObject("Strip", &root);
    UiRect& r = strip.addComponent<UiRect>();
    r.anchorMin = {0.5f, 0.0f};
    r.anchorMax = {0.5f, 0.0f};
    r.pivot = {0.5f, 0.0f};
    r.anchoredPosition = {0, 120};  // above the first-run hint
    r.sizeDelta = {1500, 64};
    UiImage& back = strip.addComponent<UiImage>();
    back.color = {0.1f, 0.1f, 0.12f, 0.8f};
    back.raycastTarget = false;  // a notice, not a button: taps go through to the game

    SceneObject& label = scene.createObject("Text", &strip);
    UiRect& lr = label.addComponent<UiRect>();
    lr.anchorMin = {0, 0};
    lr.anchorMax = {1, 1};
    UiText& text = label.addComponent<UiText>();
    text.text = message;
    text.fontSize = 30;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = {1.0f, 0.86f, 0.45f, 1.0f};
    text.raycastTarget = false;
}

void ScreenNotice::preRender(float unscaledDt) {
    SceneObject* root = root_.get();
    if (!root) return;
    shown_ += unscaledDt;
    // A total of 7.99 seconds stays up; the next frame that brings it to 8 or more removes the
    // strip.
    if (shown_ >= kSeconds) {
        runtime_.scene().destroy(*root);
        root_.reset(nullptr);
    }
}

}  // namespace tv

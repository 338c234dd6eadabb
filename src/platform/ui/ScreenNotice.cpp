/*
 * Builds a small message strip on a canvas of its own and moves it about until its time is up.
 * show() replaces the strip, and root_ is the handle the other methods reach it by; with root_
 * empty, place() and preRender() do nothing. Each preRender() adds real time to shown_ and then
 * either removes the strip or calls place() again. place() reads sizes and scale from the last
 * layout, so a layout has to come before it.
 */
#include "platform/ui/ScreenNotice.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/MarkerLayout.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"

namespace tv {

ScreenNotice& ScreenNotice::install(Runtime& runtime) {
    if (auto* existing = runtime.get<ScreenNotice>()) return *existing;
    return runtime.install(std::make_unique<ScreenNotice>(runtime));
}

void ScreenNotice::show(const std::string& message) {
    // One notice at a time: the old tree goes before the new one is made, and shown_ restarts at 0
    // so that the new message gets its full time.
    if (SceneObject* old = root_.get()) runtime_.scene().destroy(*old);
    Scene& scene = runtime_.scene();
    SceneObject& root = scene.createObject(kObjectName);
    runtime_.keepAcrossLoads(root);
    root.addComponent<Canvas>().sortOrder = kSortOrder;
    root_.reset(&root);
    shown_ = 0;

    SceneObject& strip = scene.createObject("Strip", &root);
    UiRect& r = strip.addComponent<UiRect>();
    // Both anchors are the same point, so sizeDelta is the whole size, and the pivot at the foot
    // makes anchoredPosition.y the height of the lower edge, as place() assumes.
    r.anchorMin = {0.5f, 0.0f};
    r.anchorMax = {0.5f, 0.0f};
    r.pivot = {0.5f, 0.0f};
    r.anchoredPosition = {0, kFootY};
    constexpr float kFontSize = 30, kPadding = 80;
    UiSystem* ui = UiSystem::of(runtime_);
    Font* font = ui ? ui->font(false) : nullptr;
    // Words 400 units wide give a strip of 480; words of 1600 would give 1680 and are held to
    // 1500. With no font to measure by, the strip takes the full width.
    const float words = font ? font->lineWidth(message, kFontSize) + kPadding : kMaxWidth;
    r.sizeDelta = {std::min(words, kMaxWidth), 64};
    UiImage& back = strip.addComponent<UiImage>();
    back.color = {0.1f, 0.1f, 0.12f, 0.8f};
    back.raycastTarget = false;  // a notice, not a button: taps go through to the game

    SceneObject& label = scene.createObject("Text", &strip);
    UiRect& lr = label.addComponent<UiRect>();
    lr.anchorMin = {0, 0};
    lr.anchorMax = {1, 1};
    UiText& text = label.addComponent<UiText>();
    text.text = message;
    text.fontSize = kFontSize;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = {1.0f, 0.86f, 0.45f, 1.0f};
    text.raycastTarget = false;
    if (ui) {
        // Gives the strip its size, which is zero until a layout has run.
        ui->layout();
        place();
    }
}

void ScreenNotice::place() {
    SceneObject* root = root_.get();
    UiSystem* ui = UiSystem::of(runtime_);
    if (!root || !ui || root->children().empty()) return;
    const Canvas* canvas = root->getComponent<Canvas>();
    UiRect* strip = root->children().front()->getComponent<UiRect>();
    const float scale = canvas ? canvas->scaleFactor() : 0;
    if (!strip || scale <= 0) return;
    // What else is drawn, bar a full-screen dimmer or card (over one of those any place will do).
    const glm::vec2 screen = ui->screenSize();
    std::vector<ScreenRect> taken;
    for (const ScreenRect& box : ui->drawnBoxes(canvas))
        if (!box.contains(screen * 0.5f)) taken.push_back(box);
    const glm::vec2 size = strip->size() * scale;
    constexpr float kStep = 20;  // canvas units
    // The search starts from the foot each time, so the strip sinks back once the space is free.
    // At scale 1 on a screen 1080 high, a strip 64 high is tried at 120, 140 and so on up to 1000.
    for (float y = kFootY; (y * scale + size.y) < screen.y; y += kStep) {
        const ScreenRect box{{(screen.x - size.x) * 0.5f, y * scale}, {(screen.x + size.x) * 0.5f, y * scale + size.y}};
        bool clear = true;
        for (const ScreenRect& t : taken) clear = clear && !overlaps(box, t);
        if (clear) {
            strip->setAnchoredY(y);
            return;
        }
    }
    // No height was clear, so the strip covers something at the foot rather than vanish.
    strip->setAnchoredY(kFootY);
}

void ScreenNotice::preRender(float unscaledDt) {
    SceneObject* root = root_.get();
    if (!root) return;
    shown_ += unscaledDt;
    if (shown_ >= kSeconds) {
        runtime_.scene().destroy(*root);
        root_.reset(nullptr);
        return;
    }
    place();  // panels open and close under it
}

}  // namespace tv

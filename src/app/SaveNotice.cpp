/*
 * Turns the state of the preferences store into a line of text and, when there is one, into a
 * strip of UI that removes itself. showIfNeeded gets the text from messageFor and adds the
 * subsystem only if it is not empty; the constructor builds the objects, and preRender counts
 * their time and destroys them. root_ links the two: once it is empty the notice is over.
 */
#include "app/SaveNotice.h"

#include <memory>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

std::string SaveNotice::messageFor(const tv::PrefsStore* store) {
    if (!store) return "";
    // Asked before persistent(), so a store that is both read-only and not persistent gets this
    // text.
    if (store->readOnly()) return "Your saved game is from a newer version of Tarvolin: progress is not saved this time.";
    if (!store->persistent()) return "Progress cannot be saved (the data folder cannot be written): it lasts until you quit.";
    return "";
}

SaveNotice* SaveNotice::showIfNeeded(tv::Runtime& runtime, const tv::PrefsStore* store) {
    std::string message = messageFor(store);
    if (message.empty()) return nullptr;
    return &runtime.add(std::make_unique<SaveNotice>(runtime, message));
}

SaveNotice::SaveNotice(tv::Runtime& runtime, const std::string& message) : runtime_(runtime) {
    tv::Scene& scene = runtime.scene();
    tv::SceneObject& root = scene.createObject("SaveNotice");
    runtime.keepAcrossLoads(root);
    root.addComponent<tv::Canvas>().sortOrder = kSortOrder;
    root_.reset(&root);

    tv::SceneObject& strip = scene.createObject("Strip", &root);
    tv::UiRect& r = strip.addComponent<tv::UiRect>();
    // Anchors and pivot share the bottom centre, so the strip's lower edge sits 16 units above the
    // foot.
    r.anchorMin = {0.5f, 0.0f};
    r.anchorMax = {0.5f, 0.0f};
    r.pivot = {0.5f, 0.0f};
    r.anchoredPosition = {0, 16};
    r.sizeDelta = {1500, 64};
    tv::UiImage& back = strip.addComponent<tv::UiImage>();
    back.color = {0.1f, 0.1f, 0.12f, 0.8f};
    back.raycastTarget = false;  // a notice, not a button: taps go through to the game

    tv::SceneObject& label = scene.createObject("Text", &strip);
    tv::UiRect& lr = label.addComponent<tv::UiRect>();
    lr.anchorMin = {0, 0};
    lr.anchorMax = {1, 1};
    tv::UiText& text = label.addComponent<tv::UiText>();
    text.text = message;
    text.fontSize = 30;
    text.alignment = tv::TextAnchor::MiddleCenter;
    text.color = {1.0f, 0.86f, 0.45f, 1.0f};
    text.raycastTarget = false;
}

void SaveNotice::preRender(float unscaledDt) {
    tv::SceneObject* root = root_.get();
    // After the strip is destroyed the subsystem still gets its frames, and they end here.
    if (!root) return;
    // Unscaled time, so a game paused at time scale 0 does not hold the notice up.
    shown_ += unscaledDt;
    if (shown_ >= kSeconds) {
        runtime_.scene().destroy(*root);
        root_.reset(nullptr);
    }
}

/*
 * Builds a full-screen ad from UI objects in the running scene and drives it on the seconds handed
 * to advance. The constructor creates the whole tree under one root; advance adds time, updates
 * the countdown and bar through refresh, and reveals the close button at the end. Clicks go
 * straight to the two callbacks. The scene holds the objects, so they are reached through Refs
 * that are tested before use, and the destructor destroys the root.
 */
#include "platform/services/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace tv {

namespace {

// The defaults centre an element on its parent. When the anchors differ, size adds to their span:
// anchors 0 to 1 with size 0 fill the parent.
struct Place {
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};  // canvas units from the anchor
    glm::vec2 size{0.0f};      // canvas units beyond the anchors' span
};

SceneObject& element(Scene& scene, const char* name, SceneObject& parent, const Place& p) {
    SceneObject& o = scene.createObject(name, &parent);
    UiRect& r = o.addComponent<UiRect>();
    r.anchorMin = p.anchorMin;
    r.anchorMax = p.anchorMax;
    r.pivot = p.pivot;
    r.anchoredPosition = p.position;
    r.sizeDelta = p.size;
    return o;
}

UiImage& image(SceneObject& o, glm::vec4 color, bool catchesPointers) {
    UiImage& img = o.addComponent<UiImage>();
    img.color = color;
    img.raycastTarget = catchesPointers;
    return img;
}

UiText& text(SceneObject& o, std::string s, float size, bool bold, TextAnchor align, glm::vec4 color) {
    UiText& t = o.addComponent<UiText>();
    t.text = std::move(s);
    t.fontSize = size;
    t.bold = bold;
    t.alignment = align;
    t.color = color;
    // Text lets pointers through, so a tap on the headline or the X reaches the button beneath it.
    t.raycastTarget = false;
    return t;
}

const glm::vec4 kWhite{1.0f}, kInk{0.08f, 0.08f, 0.1f, 1.0f};

}  // namespace

// A length of zero or less becomes 0: the ad counts as played from the start, its close button
// stays visible, and the first advance returns true.
AdOverlay::AdOverlay(Runtime& runtime, Kind kind, float seconds, Callbacks callbacks)
    : runtime_(runtime), kind_(kind), seconds_(seconds > 0 ? seconds : 0) {
    Scene& scene = runtime.scene();
    SceneObject& root = scene.createObject("AdOverlay");
    runtime.keepAcrossLoads(root);
    root.addComponent<Canvas>().sortOrder = kSortOrder;
    root_.reset(&root);

    const Place fill{.anchorMin = {0, 0}, .anchorMax = {1, 1}};
    image(element(scene, "Backdrop", root, fill), {0.04f, 0.05f, 0.07f, 1.0f}, true);

    SceneObject& panel = element(scene, "Panel", root, {.size = {1180, 600}});
    image(panel, {0.96f, 0.69f, 0.12f, 1.0f}, true);
    panel.addComponent<UiButton>().onClick.addListener(std::move(callbacks.click));
    text(element(scene, "Headline", panel, {.position = {0, 130}, .size = {1080, 160}}),
         kind == Kind::Rewarded ? "Watch to earn your bonus" : "Tarvolin Pro Site Pack", 84, true,
         TextAnchor::MiddleCenter, kInk);
    text(element(scene, "Body", panel, {.position = {0, -90}, .size = {1000, 220}}),
         "Thirteen new sites: quarries, harbours and a night shift. Dig deeper.", 44, false,
         TextAnchor::MiddleCenter, kInk);

    text(element(scene, "Label", root, {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1}, .position = {40, -30},
                                        .size = {600, 80}}),
         kind == Kind::Rewarded ? "Rewarded video" : "Advertisement", 40, false, TextAnchor::UpperLeft, kWhite);
    SceneObject& count = element(scene, "Countdown", root, {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .pivot = {0.5f, 1},
                                                            .position = {0, -30}, .size = {700, 80}});
    countdown_.reset(&text(count, "", 48, true, TextAnchor::UpperCenter, kWhite));

    SceneObject& bar = element(scene, "Progress", root, {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0},
                                                         .position = {0, 0}, .size = {0, 16}});
    UiImage& fillImg = image(bar, {0.96f, 0.69f, 0.12f, 1.0f}, false);
    fillImg.fillMethod = FillMethod::Horizontal;
    fillImg.fillAmount = 0;
    progress_.reset(&fillImg);

    // Anchor and pivot both sit at the top right corner, so -30, -30 moves the button 30 units
    // inwards on both axes.
    SceneObject& close = element(scene, "Close", root, {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1},
                                                        .position = {-30, -30}, .size = {120, 120}});
    image(close, {0.92f, 0.92f, 0.92f, 1.0f}, true);
    UiButton& button = close.addComponent<UiButton>();
    button.onClick.addListener(std::move(callbacks.close));
    text(element(scene, "X", close, fill), "X", 64, true, TextAnchor::MiddleCenter, kInk);
    close_.reset(&close);
    // An interstitial can be closed only once it has played.
    if (kind == Kind::Interstitial && seconds_ > 0) close.setActive(false);
    refresh();
}

AdOverlay::~AdOverlay() {
    if (SceneObject* r = root_.get()) runtime_.scene().destroy(*r);
}

bool AdOverlay::advance(float seconds) {
    elapsed_ += seconds;
    refresh();
    // ended_ makes the true result a one-time event. With a length of 5 seconds, reaching 4.9
    // returns false, 5.1 returns true, and later calls return false while elapsed_ keeps growing.
    if (ended_ || !playedToEnd()) return false;
    ended_ = true;
    if (SceneObject* c = close_.get()) c->setActive(true);
    return true;
}

void AdOverlay::refresh() {
    const float left = std::max(0.0f, seconds_ - elapsed_);
    // Rounds up so that 0 is reached only when the time is over: of 5 seconds, 4.2 played leaves
    // 0.8 and shows 1. At 0 an interstitial's text is empty.
    const int whole = static_cast<int>(std::ceil(left));
    if (UiText* t = countdown_.get()) {
        std::string s;
        if (kind_ == Kind::Rewarded) s = whole > 0 ? "Reward in " + std::to_string(whole) : "Reward earned";
        else if (whole > 0) s = "Close in " + std::to_string(whole);
        t->setText(std::move(s));
    }
    // Elapsed time can overshoot the length, hence the cap at 1. A zero length would divide by
    // zero, so the bar is simply full.
    if (UiImage* p = progress_.get()) p->setFillAmount(seconds_ > 0 ? std::min(1.0f, elapsed_ / seconds_) : 1.0f);
}

const std::string& AdOverlay::countdownText() const {
    // Static, so the returned reference stays valid when the text object is gone.
    static const std::string kNone;
    return countdown_ ? countdown_->text : kNone;
}

}  // namespace tv

#include "platform/ui/SnapScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace tv {

void SnapScrollView::registerType(ReflectionRegistry& reg) {
    reg.component<SnapScrollView>("SnapScrollView")
        .field("content", &SnapScrollView::content)
        .field("startPage", &SnapScrollView::startPage)
        .field("snapDuration", &SnapScrollView::snapDuration)
        .field("flingSpeed", &SnapScrollView::flingSpeed)
        .field("clip", &SnapScrollView::clip)
        .field("onPageChanged", &SnapScrollView::onPageChanged)
        .op("GoToPage", &SnapScrollView::GoToPage)
        .op("NextPage", &SnapScrollView::NextPage)
        .op("PreviousPage", &SnapScrollView::PreviousPage);
}

UiRect* SnapScrollView::contentRect() {
    if (!content)
        for (SceneObject* c : object().children())
            if (UiRect* r = c->getComponent<UiRect>()) {
                content.reset(r);
                break;
            }
    return content.get();
}

int SnapScrollView::pageCount() const {
    UiRect* c = content.get();
    if (!c) return 0;
    int n = 0;
    for (SceneObject* e : c->object().children()) n += e->activeSelf() ? 1 : 0;
    return n;
}

bool SnapScrollView::laidOut() {
    UiRect* view = object().getComponent<UiRect>();
    UiRect* c = contentRect();
    return view && c && view->size().y > 0;
}

void SnapScrollView::pageOffsets(std::vector<float>& out) {
    out.clear();
    UiRect* c = contentRect();
    UiRect* view = object().getComponent<UiRect>();
    if (!c || !view) return;
    // In the view's space: the content's pivot sits at its local position, an entry's centre
    // at that plus the entry's own local centre. Moving the anchored y moves both alike.
    const float viewCentre = (view->localMin().y + view->localMax().y) * 0.5f;
    const float contentY = c->transform().localPosition().y;
    for (SceneObject* e : c->object().children()) {
        if (!e->activeSelf()) continue;
        float centre = e->transform().localPosition().y;
        if (UiRect* r = e->getComponent<UiRect>()) centre += (r->localMin().y + r->localMax().y) * 0.5f;
        out.push_back(c->anchoredPosition.y + viewCentre - (contentY + centre));
    }
}

void SnapScrollView::start() {
    // Another component's start may already have asked for a page.
    if (!requested_) goToPage(startPage, false);
}

void SnapScrollView::update() {
    const float dt = runtime().time().unscaledDeltaTime();
    if (pendingJump_ >= 0 && laidOut()) {
        int p = pendingJump_;
        pendingJump_ = -1;
        snapTo(p, false);
    }
    if (dragging_) {
        // Smoothed so one uneven frame does not decide a fling.
        if (dt > 0) velocity_ = velocity_ * 0.4f + (frameDelta_ / dt) * 0.6f;
        frameDelta_ = 0;
    }
    if (animating_) {
        UiRect* c = contentRect();
        if (!c) {
            animating_ = false;
            return;
        }
        t_ = snapDuration > 0 ? std::min(1.0f, t_ + dt / snapDuration) : 1.0f;
        float e = 1.0f - std::pow(1.0f - t_, 3.0f);  // ease out
        c->anchoredPosition.y = from_ + (to_ - from_) * e;
        if (t_ >= 1.0f) animating_ = false;
    }
}

void SnapScrollView::setPage(int page) {
    if (page == page_) return;
    page_ = page;
    onPageChanged.fire();
    for (size_t i = 0; i < listeners_.size(); ++i) {
        auto fn = listeners_[i];
        fn(page);
    }
}

void SnapScrollView::snapTo(int page, bool animate) {
    UiRect* c = contentRect();
    pageOffsets(offsets_);
    if (!c || offsets_.empty()) return;
    page = std::clamp(page, 0, static_cast<int>(offsets_.size()) - 1);
    from_ = c->anchoredPosition.y;
    to_ = offsets_[page];
    t_ = 0;
    animating_ = animate;
    if (!animate) c->anchoredPosition.y = to_;
    setPage(page);
}

void SnapScrollView::goToPage(int page, bool animate) {
    requested_ = true;
    // The page offsets come from the last layout; lay out now, so that a page asked for
    // before the first frame, or right after another jump moved the content, lands on it.
    if (hasRuntime())
        if (UiSystem* ui = UiSystem::of(runtime())) ui->layout();
    if (!laidOut()) {
        // Not on a canvas yet: go there once it is.
        pendingJump_ = std::max(0, page);
        setPage(std::clamp(page, 0, std::max(0, pageCount() - 1)));
        return;
    }
    pendingJump_ = -1;
    snapTo(page, animate);
}

void SnapScrollView::onBeginDrag(const PointerEventData&) {
    dragging_ = true;
    animating_ = false;
    velocity_ = 0;
    frameDelta_ = 0;
}

void SnapScrollView::onDrag(const PointerEventData& e) {
    UiRect* c = contentRect();
    if (!c || !dragging_) return;
    const float unit = std::max(std::abs(transform().lossyScale().y), 1e-6f);  // screen pixels per unit
    const float dy = e.delta.y / unit;
    c->anchoredPosition.y += dy;
    frameDelta_ += dy;
}

void SnapScrollView::onEndDrag(const PointerEventData&) {
    if (!dragging_) return;
    dragging_ = false;
    UiRect* c = contentRect();
    pageOffsets(offsets_);
    if (!c || offsets_.empty()) return;
    const float y = c->anchoredPosition.y;
    int nearest = 0;
    for (size_t i = 1; i < offsets_.size(); ++i)
        if (std::abs(offsets_[i] - y) < std::abs(offsets_[nearest] - y)) nearest = static_cast<int>(i);
    int target = nearest;
    if (std::abs(velocity_) >= flingSpeed) {
        // Flung: the next page in the direction of travel (content moving up shows later pages).
        const int n = static_cast<int>(offsets_.size());
        if (velocity_ > 0) {
            target = n - 1;
            for (int i = 0; i < n; ++i)
                if (offsets_[i] > y + 1.0f) {
                    target = i;
                    break;
                }
        } else {
            target = 0;
            for (int i = n - 1; i >= 0; --i)
                if (offsets_[i] < y - 1.0f) {
                    target = i;
                    break;
                }
        }
    }
    snapTo(target, true);
}

}  // namespace tv

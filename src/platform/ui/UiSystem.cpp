/*
 * Lays out the canvases, finds what lies under a pointer and carries presses, drags and clicks to
 * the components that handle them. layout() flattens the active elements into nodes_ in draw
 * order, and hit-testing, topPanel() and tap() read that list, so it must be fresh when they do.
 * poll() gathers the pointer events, lays out once and sends them on to down(), move() and up(),
 * which share one PointerState per pointer id. Positions are screen pixels with +y up, converted
 * from and to window pixels at the edges. Canvases, markers and panels are held as plain pointers
 * and must be removed before they die.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/ScreenMarker.h"
#include "platform/ui/SnapScrollView.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace tv {

namespace {

// Exact-type tests: layout runs every frame over every element, and dynamic_cast misses
// cost more than the rest of the layout put together.
template <class T>
T* exactly(Component* c) {
    // A class derived from T does not match, so layoutChildren() passes over a subclass of UiRect
    // or UiImage.
    return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
}

bool hasCanvasAncestor(const SceneObject& o) {
    for (SceneObject* p = o.parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return true;
    return false;
}

}  // namespace

UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime), textures_(runtime.contentDir()) {}

UiSystem::~UiSystem() = default;

UiSystem* UiSystem::of(Runtime& runtime) { return runtime.get<UiSystem>(); }

UiSystem& UiSystem::install(Runtime& runtime) {
    if (UiSystem* ui = runtime.get<UiSystem>()) return *ui;
    UiSystem& ui = runtime.install(std::make_unique<UiSystem>(runtime));
    // What was enabled before the system existed had nothing to sign in with, so it is gathered
    // here.
    for (Canvas* c : runtime.scene().findObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) ui.addCanvas(*c);
    for (ScreenMarker* m : runtime.scene().findObjectsOfType<ScreenMarker>())
        if (m->isActiveAndEnabled()) ui.addMarker(*m);
    for (UiPanel* p : runtime.scene().findObjectsOfType<UiPanel>())
        if (p->isActiveAndEnabled()) ui.addPanel(*p);
    return ui;
}

// ---------------------------------------------------------------- screen

void UiSystem::setScreenSize(glm::ivec2 pixels) {
    // At least one pixel each way, because canvas scales are worked out from this size.
    screenSize_ = glm::max(pixels, glm::ivec2(1));
    sizeSet_ = true;
}

glm::ivec2 UiSystem::screenSize() const {
    // The renderer's size wins, except when it is headless and setScreenSize() has been called.
    if (RenderSystem* rs = runtime_.get<RenderSystem>(); rs && (!rs->headless() || !sizeSet_)) return rs->screenSize();
    return screenSize_;
}

glm::vec2 UiSystem::worldToScreenPoint(const Camera* camera, const glm::vec3& world) const {
    // Without a camera the point is taken as lying on an overlay canvas, whose world space is
    // already screen pixels.
    if (!camera) return {world.x, world.y};
    glm::vec2 size = screenSize();
    glm::vec3 w = camera->worldToScreenPoint(world, size);
    // The camera counts y from the top: on a screen 1080 high, 200 becomes 880.
    return {w.x, size.y - w.y};
}

float UiSystem::dragThreshold() const {
    glm::ivec2 s = screenSize();
    // One hundredth of the shorter side: 10.8 pixels at 1920 by 1080. A side of 300 would give 3,
    // so the floor of 4 applies.
    return std::max(4.0f, 0.01f * static_cast<float>(std::min(s.x, s.y)));
}

Font* UiSystem::font(bool bold) {
    int i = bold ? 1 : 0;
    if (!fontTried_[i]) {
        // Set before the attempt, so a font that fails to load is reported once and the built-in
        // one stays in its slot.
        fontTried_[i] = true;
        auto path = runtime_.contentFile(bold ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf");
        auto f = path ? Font::shared(*path) : Result<std::shared_ptr<Font>>(fail("font " + path.error().text()));
        if (f) {
            fonts_[i] = *f;
        } else {
            Log::error(f.error().text() + "; using the built-in font");
            fonts_[i] = Font::builtin();
        }
    }
    return fonts_[i].get();
}

// ---------------------------------------------------------------- sign-in

void UiSystem::addCanvas(Canvas& c) {
    // Signing in twice is harmless to the list: install() and the object's own sign-in may both
    // get here.
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void UiSystem::removeCanvas(Canvas& c) {
    std::erase(canvases_, &c);
    // sorted_ keeps its pointers between layouts, so the canvas has to leave it too.
    std::erase(sorted_, &c);
}

void UiSystem::addMarker(ScreenMarker& m) {
    if (std::find(markers_.begin(), markers_.end(), &m) == markers_.end()) markers_.push_back(&m);
}

void UiSystem::removeMarker(ScreenMarker& m) { std::erase(markers_, &m); }

void UiSystem::addPanel(UiPanel& p) {
    if (std::find(panels_.begin(), panels_.end(), &p) == panels_.end()) panels_.push_back(&p);
}

void UiSystem::removePanel(UiPanel& p) { std::erase(panels_, &p); }

UiPanel* UiSystem::topPanel() {
    // Draw order and the on-screen test in isOpen() both depend on the current layout.
    layout();
    UiPanel* top = nullptr;
    size_t topAt = 0;
    for (UiPanel* p : panels_) {
        if (!p->isOpen()) continue;
        // Later in the draw order is on top; a panel the layout did not reach (no canvas)
        // counts as drawn first.
        const size_t at = drawnAt(p->object());
        // Of panels at 5 and 10, the one at 10 wins. On a tie, as between two the layout did not
        // reach, the first to sign in stays.
        if (!top || at > topAt) top = p, topAt = at;
    }
    return top;
}

size_t UiSystem::drawnAt(const SceneObject& element) const {
    // Counted from 1, which leaves 0 to mean that the layout did not reach the element.
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].object == &element) return i + 1;
    return 0;
}

// Runs no layout itself, so a sliding panel is judged by where the last one put it.
bool UiSystem::modalOpen() const {
    for (const UiPanel* p : panels_)
        if (p->modal && p->isOpen()) return true;
    return false;
}

// ---------------------------------------------------------------- layout

void UiSystem::placeCanvas(Canvas& c) {
    // World space of an overlay canvas is screen pixels: origin bottom-left, one canvas unit
    // = scale pixels. Its parent's pose does not move it.
    Transform& t = c.transform();
    const glm::vec3 scale{c.scale_, c.scale_, 1.0f};
    if (!c.object().parent()) {
        // Each value is written only if it differs, so a canvas at rest leaves its transform
        // untouched.
        if (t.localPosition() != glm::vec3(0)) t.setLocalPosition(glm::vec3(0));
        if (t.localRotation() != glm::quat(1, 0, 0, 0)) t.setLocalRotation(glm::quat(1, 0, 0, 0));
        if (t.localScale() != scale) t.setLocalScale(scale);
        return;
    }
    if (t.position() != glm::vec3(0)) t.setPosition(glm::vec3(0));
    if (t.rotation() != glm::quat(1, 0, 0, 0)) t.setRotation(glm::quat(1, 0, 0, 0));
    glm::vec3 parentScale = c.object().parent()->transform().lossyScale();
    // Cancels the parent's scale: under a parent scaled by 2, a canvas scale of 1.5 needs a local
    // scale of 0.75. The floor avoids dividing by zero.
    glm::vec3 local = scale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f));
    if (t.localScale() != local) t.setLocalScale(local);
}

void UiSystem::layout() {
    const glm::vec2 screen = screenSize();
    nodes_.clear();
    clips_.clear();
    sorted_.clear();
    // A canvas inside another is laid out as an ordinary element of the outer one, so its own
    // sortOrder has no say here.
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && !hasCanvasAncestor(c->object())) sorted_.push_back(c);
    // Stable, so canvases with equal sortOrder keep the order in which they signed in.
    std::stable_sort(sorted_.begin(), sorted_.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (size_t ci = 0; ci < sorted_.size(); ++ci) {
        Canvas& c = *sorted_[ci];
        // The scale comes first, as both the size and placeCanvas() use it. A 1920 by 1080 screen
        // at scale 1.5 is a canvas of 1280 by 720 units.
        c.scale_ = c.scaleFor(screen);
        c.size_ = screen / c.scale_;
        placeCanvas(c);
        SceneObject& o = c.object();
        Node n;
        n.object = &o;
        n.canvasObject = &o;
        n.canvas = static_cast<int>(ci);
        n.lo = {0, 0};
        n.hi = c.size_;
        n.image = o.getComponent<UiImage>();
        n.text = o.getComponent<UiText>();
        if (n.image && !n.image->enabled()) n.image = nullptr;
        if (n.text && !n.text->enabled()) n.text = nullptr;
        n.raycast = (n.image && n.image->raycastTarget) || (n.text && n.text->raycastTarget);
        nodes_.push_back(n);
        layoutChildren(o, n.lo, n.hi, &o, static_cast<int>(ci), -1, c.scale_);
    }
}

// Places each active child inside the parent's rectangle [plo, phi], given relative to the
// parent's pivot, then goes down into it. A parent enters nodes_ before its children and a sibling
// before the next one, which makes the list the draw order.
void UiSystem::layoutChildren(SceneObject& parent, glm::vec2 plo, glm::vec2 phi, SceneObject* canvasObject, int canvas,
                              int clip, float pixelsPerUnit) {
    const glm::vec2 psize = phi - plo;
    for (SceneObject* child : parent.children()) {
        if (!child->activeSelf() || child->destroyed()) continue;
        UiRect* rect = nullptr;
        UiImage* image = nullptr;
        UiText* text = nullptr;
        SnapScrollView* scroll = nullptr;
        for (auto& cu : child->components()) {
            Component* c = cu.get();
            if (c->destroyed()) continue;
            if (auto* r = exactly<UiRect>(c)) rect = r;
            else if (auto* i = exactly<UiImage>(c)) image = i;
            else if (auto* t = exactly<UiText>(c)) text = t;
            else if (auto* s = exactly<SnapScrollView>(c)) scroll = s;
        }
        // No rectangle: fill the parent.
        glm::vec2 aMin{0}, aMax{1}, pivot{0.5f}, pos{0}, delta{0};
        if (rect) aMin = rect->anchorMin, aMax = rect->anchorMax, pivot = rect->pivot, pos = rect->anchoredPosition,
                  delta = rect->sizeDelta;
        const glm::vec2 a0 = plo + psize * aMin, a1 = plo + psize * aMax;
        // With both anchors at 0.5 in a parent 1000 wide, the span is 0 and a delta of 100 is the
        // whole width; with anchors 0 and 1, a delta of -40 gives 960. A delta that would make the
        // size negative gives 0.
        const glm::vec2 size = glm::max(a1 - a0 + delta, glm::vec2(0));
        // For anchors at 0.5, a parent running from 0 to 1000 and a position of 20, the pivot
        // lands at 520; a centred pivot and width 100 then cover 470 to 570.
        const glm::vec2 pivotPos = a0 + (a1 - a0) * pivot + pos;
        Transform& t = child->transform();
        const glm::vec3& lp = t.localPosition();
        if (lp.x != pivotPos.x || lp.y != pivotPos.y || lp.z != 0) t.setLocalPosition({pivotPos.x, pivotPos.y, 0});
        if (rect) rect->size_ = size;

        Node n;
        n.object = child;
        n.canvasObject = canvasObject;
        n.canvas = canvas;
        n.lo = -size * pivot;
        n.hi = size * (1.0f - pivot);
        n.image = image && image->enabled() ? image : nullptr;
        n.text = text && text->enabled() ? text : nullptr;
        // A scroll view is itself cut only by the outer clip; its own box applies to its children.
        n.clip = clip;
        n.raycast = (n.image && n.image->raycastTarget) || (n.text && n.text->raycastTarget);
        nodes_.push_back(n);

        int childClip = clip;
        if (scroll && scroll->enabled() && scroll->clip) {
            // The view's screen box (views are not turned), inside any outer clip.
            const glm::mat4& w = t.localToWorld();
            glm::vec2 c0 = glm::vec2(w * glm::vec4(n.lo, 0, 1)), c1 = glm::vec2(w * glm::vec4(n.hi, 0, 1));
            ScreenRect r{glm::min(c0, c1), glm::max(c0, c1)};
            if (clip >= 0) {
                r.min = glm::max(r.min, clips_[clip].min);
                r.max = glm::min(r.max, clips_[clip].max);
            }
            clips_.push_back(r);
            childClip = static_cast<int>(clips_.size()) - 1;
        }
        if (!child->children().empty())
            layoutChildren(*child, n.lo, n.hi, canvasObject, canvas, childClip, pixelsPerUnit);
    }
}

// ---------------------------------------------------------------- hit-testing

int UiSystem::hitNode(glm::vec2 p) const {
    // Backwards through the draw order, so the topmost element is found first.
    for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
        const Node& n = nodes_[i];
        if (!n.raycast) continue;
        if (n.clip >= 0 && !clips_[n.clip].contains(p)) continue;
        // The point is taken into the element's own space, so turned and scaled elements need no
        // special case.
        glm::vec4 l = glm::inverse(n.object->transform().localToWorld()) * glm::vec4(p, 0, 1);
        if (l.x >= n.lo.x && l.y >= n.lo.y && l.x <= n.hi.x && l.y <= n.hi.y) return i;
    }
    return -1;
}

// Climbs from the element hit to its canvas and takes the first enabled handler of the wanted
// kind. Press and drag are looked up apart, so a button inside a scroll view gets the press while
// the view gets the drag.
Component* UiSystem::findHandler(int node, bool press) const {
    if (node < 0) return nullptr;
    const Node& n = nodes_[node];
    for (SceneObject* o = n.object; o; o = o->parent()) {
        for (auto& cu : o->components()) {
            Component* c = cu.get();
            if (!c->isActiveAndEnabled()) continue;
            auto* h = dynamic_cast<PointerHandler*>(c);
            if (h && (press ? h->handlesPress() : h->handlesDrag())) return c;
        }
        // Tested after the components, so a handler on the canvas object itself still counts.
        if (o == n.canvasObject) break;
    }
    return nullptr;
}

SceneObject* UiSystem::hitTest(glm::vec2 windowPixels) {
    layout();
    int i = hitNode(windowToScreen(windowPixels));
    return i < 0 ? nullptr : nodes_[i].object;
}

bool UiSystem::over(int hit, const Component* target, bool press) const {
    if (!target || hit < 0) return false;
    // For a press, the hit must lead to this very handler: another button nested inside the target
    // does not count as being over it. A drag target accepts any of its descendants.
    if (press) return findHandler(hit, true) == target;
    return nodes_[hit].object == &target->object() || nodes_[hit].object->isDescendantOf(&target->object());
}

// ---------------------------------------------------------------- dispatch

namespace {
// Looked up anew for each call, because an earlier handler may have disabled or destroyed the
// component.
PointerHandler* handlerOf(const Ref<Component>& r) {
    Component* c = r.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<PointerHandler*>(c) : nullptr;
}
}  // namespace

void UiSystem::inject(const PointerEvent& event) { injected_.push_back(event); }

void UiSystem::poll(Input& input) {
    // Comes before the early return, so that a modal panel holds the keys on frames without
    // pointer events too.
    input.holdForPanel(modalOpen());
    const auto& events = input.pointerEvents();
    frameEvents_.assign(events.begin(), events.end());
    frameEvents_.insert(frameEvents_.end(), injected_.begin(), injected_.end());
    // Emptied before dispatch: an event injected by a handler waits for the next poll.
    injected_.clear();
    if (frameEvents_.empty()) return;
    layout();
    for (const PointerEvent& e : frameEvents_) dispatch(e);
}

void UiSystem::dispatch(const PointerEvent& e) {
    const glm::vec2 p = windowToScreen({e.x, e.y});
    switch (e.phase) {
        case PointerPhase::Down: down(e.id, p); break;
        case PointerPhase::Move: move(e.id, p); break;
        case PointerPhase::Up: up(e.id, p); break;
        case PointerPhase::Wheel: break;  // zoom is the touch layer's
    }
}

PointerEventData UiSystem::eventData(int id, const PointerState& s, glm::vec2 p) const {
    PointerEventData d;
    d.pointerId = id;
    d.position = p;
    // Movement since the last event, not since the press. The over flag is left to the callers, as
    // it differs for press and drag.
    d.delta = p - s.lastPos;
    d.pressPosition = s.pressPos;
    return d;
}

void UiSystem::down(int id, glm::vec2 p) {
    // Ends the old gesture where it was last seen, so its handlers get their release before the
    // new press begins.
    if (pointers_.count(id)) up(id, pointers_[id].lastPos);  // its release was lost
    const int hit = hitNode(p);
    PointerState s;
    s.press.reset(findHandler(hit, true));
    s.drag.reset(findHandler(hit, false));
    s.pressPos = s.lastPos = p;
    // Nothing is stored, so later moves and the release of this pointer are ignored as well.
    if (!s.press && !s.drag) return;  // nothing here takes pointers: the 3D view's
    PointerEventData d = eventData(id, s, p);
    d.over = true;
    // Stored before the handler runs, so that a sceneActivated() it sets off clears this pointer
    // too.
    pointers_[id] = s;
    if (PointerHandler* h = handlerOf(s.press)) h->onPointerDown(d);
}

void UiSystem::move(int id, glm::vec2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    PointerState& s = it->second;
    if (p == s.lastPos) return;
    const int hit = hitNode(p);
    PointerEventData d = eventData(id, s, p);
    if (!s.dragging && s.drag) {
        const bool same = s.drag.get() == s.press.get();
        // One component that takes both press and drag starts dragging at the first movement.
        // Otherwise the finger must leave the threshold, which lets a slightly unsteady tap still
        // click.
        if (same || glm::length(p - s.pressPos) >= dragThreshold()) {
            s.dragging = true;
            if (!same && s.press) {
                PointerEventData c = d;
                // The drag takes the pointer over: the pressed handler is told of a cancelled
                // release and then forgotten, so no click can follow.
                c.cancelled = true;
                c.over = over(hit, s.press.get(), true);
                if (PointerHandler* h = handlerOf(s.press)) h->onPointerUp(c);
                s.press.reset();
                s.eligibleForClick = false;
            }
            PointerEventData b = d;
            b.over = over(hit, s.drag.get(), false);
            if (PointerHandler* h = handlerOf(s.drag)) h->onBeginDrag(b);
        }
    }
    if (PointerHandler* h = handlerOf(s.press)) {
        PointerEventData m = d;
        m.over = over(hit, s.press.get(), true);
        h->onPointerMove(m);
    }
    // The first onDrag() comes in the same move as onBeginDrag() and carries only that step. With
    // a threshold of 10.8, moves to 5 and then 12 pixels start the drag with a delta of 7; the
    // first 5 are not passed on.
    if (s.dragging) {
        if (PointerHandler* h = handlerOf(s.drag)) {
            PointerEventData m = d;
            m.over = over(hit, s.drag.get(), false);
            h->onDrag(m);
        }
    }
    s.lastPos = p;
}

void UiSystem::up(int id, glm::vec2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Copied and erased before any handler runs, so the pointer is already free when they are
    // called.
    PointerState s = it->second;
    pointers_.erase(it);
    const int hit = hitNode(p);
    PointerEventData d = eventData(id, s, p);
    if (s.dragging) {
        if (PointerHandler* h = handlerOf(s.drag)) {
            PointerEventData m = d;
            m.over = over(hit, s.drag.get(), false);
            h->onEndDrag(m);
        }
    }
    if (PointerHandler* h = handlerOf(s.press)) {
        PointerEventData m = d;
        m.over = over(hit, s.press.get(), true);
        h->onPointerUp(m);
        if (m.over && s.eligibleForClick) {
            // Fetched again, since onPointerUp() may have disabled or destroyed the component.
            if (PointerHandler* again = handlerOf(s.press)) again->onPointerClick(m);
        }
    }
}

SceneObject* UiSystem::tapAt(glm::vec2 windowPixels) {
    layout();
    const glm::vec2 p = windowToScreen(windowPixels);
    const int hit = hitNode(p);
    // Read before the tap, because a handler may run a layout that rebuilds nodes_.
    SceneObject* hitObject = hit < 0 ? nullptr : nodes_[hit].object;
    down(-1, p);
    up(-1, p);
    return hitObject;
}

glm::vec2 UiSystem::windowPointOf(SceneObject& element, glm::vec2 fraction) {
    layout();
    if (UiRect* r = element.getComponent<UiRect>()) return screenToWindow(r->screenPoint(fraction));
    // Without a rectangle there is no size to take a fraction of, so the object's position serves.
    return screenToWindow(glm::vec2(element.transform().position()));
}

// Taps the screen at the element's place, so whatever lies on top there gets the tap. True means
// that the element was on a laid-out canvas, not that it was clicked.
bool UiSystem::tap(SceneObject& element) {
    if (!element.activeInHierarchy()) return false;
    glm::vec2 w = windowPointOf(element);
    bool onCanvas = false;
    for (const Node& n : nodes_) onCanvas |= n.object == &element;
    if (!onCanvas) return false;
    tapAt(w);
    return true;
}

// ---------------------------------------------------------------- frame hooks

void UiSystem::sceneActivated() {
    // Presses begun in the old scene are dropped without a release, and events still waiting do
    // not reach the new one.
    pointers_.clear();
    injected_.clear();
    frameEvents_.clear();
    cameraCache_.reset();
    BusyIndicator::hide();
}

// Without a RenderSystem the clock still advances and the overlay is still built, but it is handed
// to no one.
void UiSystem::preRender(float unscaledDt) {
    clock_ += unscaledDt;
    RenderSystem* rs = runtime_.get<RenderSystem>();
    if (rs) textures_.setUploader(rs);
    buildOverlay();
    if (rs) rs->setOverlay(&overlay_);
}

}  // namespace tv

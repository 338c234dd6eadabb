#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include <glm/gtc/constants.hpp>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/MarkerLayer.h"
#include "platform/ui/MarkerLayout.h"
#include "platform/ui/ScreenMarker.h"
#include "platform/ui/SnapScrollView.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace tv {

namespace {

// Exact-type tests: layout runs every frame over every element, and dynamic_cast misses
// cost more than the rest of the layout put together.
template <class T>
T* exactly(Component* c) {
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
    for (Canvas* c : runtime.scene().findObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) ui.addCanvas(*c);
    for (ScreenMarker* m : runtime.scene().findObjectsOfType<ScreenMarker>())
        if (m->isActiveAndEnabled()) ui.addMarker(*m);
    return ui;
}

// ---------------------------------------------------------------- screen

void UiSystem::setScreenSize(glm::ivec2 pixels) {
    screenSize_ = glm::max(pixels, glm::ivec2(1));
    sizeSet_ = true;
}

glm::ivec2 UiSystem::screenSize() const {
    if (RenderSystem* rs = runtime_.get<RenderSystem>(); rs && (!rs->headless() || !sizeSet_)) return rs->screenSize();
    return screenSize_;
}

glm::vec2 UiSystem::worldToScreenPoint(const Camera* camera, const glm::vec3& world) const {
    if (!camera) return {world.x, world.y};
    glm::vec2 size = screenSize();
    glm::vec3 w = camera->worldToScreenPoint(world, size);
    return {w.x, size.y - w.y};
}

float UiSystem::dragThreshold() const {
    glm::ivec2 s = screenSize();
    return std::max(4.0f, 0.01f * static_cast<float>(std::min(s.x, s.y)));
}

Font* UiSystem::font(bool bold) {
    int i = bold ? 1 : 0;
    if (!fontTried_[i]) {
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
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void UiSystem::removeCanvas(Canvas& c) {
    std::erase(canvases_, &c);
    std::erase(sorted_, &c);
}

void UiSystem::addMarker(ScreenMarker& m) {
    if (std::find(markers_.begin(), markers_.end(), &m) == markers_.end()) markers_.push_back(&m);
}

void UiSystem::removeMarker(ScreenMarker& m) { std::erase(markers_, &m); }

// ---------------------------------------------------------------- layout

void UiSystem::placeCanvas(Canvas& c) {
    // World space of an overlay canvas is screen pixels: origin bottom-left, one canvas unit
    // = scale pixels. Its parent's pose does not move it.
    Transform& t = c.transform();
    const glm::vec3 scale{c.scale_, c.scale_, 1.0f};
    if (!c.object().parent()) {
        if (t.localPosition() != glm::vec3(0)) t.setLocalPosition(glm::vec3(0));
        if (t.localRotation() != glm::quat(1, 0, 0, 0)) t.setLocalRotation(glm::quat(1, 0, 0, 0));
        if (t.localScale() != scale) t.setLocalScale(scale);
        return;
    }
    if (t.position() != glm::vec3(0)) t.setPosition(glm::vec3(0));
    if (t.rotation() != glm::quat(1, 0, 0, 0)) t.setRotation(glm::quat(1, 0, 0, 0));
    glm::vec3 parentScale = c.object().parent()->transform().lossyScale();
    glm::vec3 local = scale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f));
    if (t.localScale() != local) t.setLocalScale(local);
}

void UiSystem::layout() {
    const glm::vec2 screen = screenSize();
    nodes_.clear();
    clips_.clear();
    sorted_.clear();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && !hasCanvasAncestor(c->object())) sorted_.push_back(c);
    std::stable_sort(sorted_.begin(), sorted_.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (size_t ci = 0; ci < sorted_.size(); ++ci) {
        Canvas& c = *sorted_[ci];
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
        const glm::vec2 size = glm::max(a1 - a0 + delta, glm::vec2(0));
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
    for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
        const Node& n = nodes_[i];
        if (!n.raycast) continue;
        if (n.clip >= 0 && !clips_[n.clip].contains(p)) continue;
        glm::vec4 l = glm::inverse(n.object->transform().localToWorld()) * glm::vec4(p, 0, 1);
        if (l.x >= n.lo.x && l.y >= n.lo.y && l.x <= n.hi.x && l.y <= n.hi.y) return i;
    }
    return -1;
}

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
    if (press) return findHandler(hit, true) == target;
    return nodes_[hit].object == &target->object() || nodes_[hit].object->isDescendantOf(&target->object());
}

// ---------------------------------------------------------------- dispatch

namespace {
PointerHandler* handlerOf(const Ref<Component>& r) {
    Component* c = r.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<PointerHandler*>(c) : nullptr;
}
}  // namespace

void UiSystem::inject(const PointerEvent& event) { injected_.push_back(event); }

void UiSystem::poll(Input& input) {
    const auto& events = input.pointerEvents();
    frameEvents_.assign(events.begin(), events.end());
    frameEvents_.insert(frameEvents_.end(), injected_.begin(), injected_.end());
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
    d.delta = p - s.lastPos;
    d.pressPosition = s.pressPos;
    return d;
}

void UiSystem::down(int id, glm::vec2 p) {
    if (pointers_.count(id)) up(id, pointers_[id].lastPos);  // its release was lost
    const int hit = hitNode(p);
    PointerState s;
    s.press.reset(findHandler(hit, true));
    s.drag.reset(findHandler(hit, false));
    s.pressPos = s.lastPos = p;
    if (!s.press && !s.drag) return;  // nothing here takes pointers: the 3D view's
    PointerEventData d = eventData(id, s, p);
    d.over = true;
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
        if (same || glm::length(p - s.pressPos) >= dragThreshold()) {
            s.dragging = true;
            if (!same && s.press) {
                PointerEventData c = d;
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
            if (PointerHandler* again = handlerOf(s.press)) again->onPointerClick(m);
        }
    }
}

SceneObject* UiSystem::tapAt(glm::vec2 windowPixels) {
    layout();
    const glm::vec2 p = windowToScreen(windowPixels);
    const int hit = hitNode(p);
    SceneObject* hitObject = hit < 0 ? nullptr : nodes_[hit].object;
    down(-1, p);
    up(-1, p);
    return hitObject;
}

glm::vec2 UiSystem::windowPointOf(SceneObject& element, glm::vec2 fraction) {
    layout();
    if (UiRect* r = element.getComponent<UiRect>()) return screenToWindow(r->screenPoint(fraction));
    return screenToWindow(glm::vec2(element.transform().position()));
}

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
    pointers_.clear();
    injected_.clear();
    frameEvents_.clear();
    cameraCache_.reset();
    BusyIndicator::hide();
}

void UiSystem::preRender(float unscaledDt) {
    clock_ += unscaledDt;
    RenderSystem* rs = runtime_.get<RenderSystem>();
    if (rs) textures_.setUploader(rs);
    buildOverlay();
    if (rs) rs->setOverlay(&overlay_);
}

// ---------------------------------------------------------------- drawing

const Overlay2D& UiSystem::buildOverlay() {
    layout();
    const glm::vec2 screen = screenSize();
    overlay_.clear();
    builder_.begin(overlay_, screen.y);
    MarkerLayer* layer = liveLayer();
    Canvas* layerCanvas = layer ? layer->object().getComponentInParent<Canvas>() : nullptr;
    bool markersDrawn = false;
    for (size_t ci = 0; ci < sorted_.size(); ++ci) {
        drawCanvas(ci);
        if (layer && sorted_[ci] == layerCanvas) {
            drawMarkers(*layer);
            markersDrawn = true;
        }
    }
    builder_.setClip(nullptr);
    if (layer && !markersDrawn) drawMarkers(*layer);
    if (!layer)
        for (ScreenMarker* m : markers_) m->placement_.visible = false;
    drawBusy();
    return overlay_;
}

void UiSystem::drawCanvas(size_t ci) {
    const float ppu = sorted_[ci]->scale_;
    int clip = -2;
    for (const Node& n : nodes_) {
        if (n.canvas != static_cast<int>(ci) || (!n.image && !n.text)) continue;
        if (n.clip != clip) {
            clip = n.clip;
            builder_.setClip(clip >= 0 ? &clips_[clip] : nullptr);
        }
        const glm::mat4& world = n.object->transform().localToWorld();
        if (n.image) {
            uint32_t tex = n.image->picture.empty() ? 0 : textures_.picture(n.image->picture.path).texture;
            n.image->draw(builder_, tex, world, n.lo, n.hi);
        }
        if (n.text)
            if (Font* f = font(n.text->bold)) n.text->draw(builder_, *f, textures_, world, n.lo, n.hi, ppu);
    }
    builder_.setClip(nullptr);
}

MarkerLayer* UiSystem::liveLayer() const {
    MarkerLayer* l = MarkerLayer::instance();
    if (!l || !l->hasRuntime() || &l->runtime() != &runtime_ || !l->isDrawing()) return nullptr;
    return l;
}

Camera* UiSystem::markerCamera(MarkerLayer& layer) {
    if (Camera* c = layer.camera.get(); c && c->isActiveAndEnabled()) return c;
    if (RenderSystem* rs = runtime_.get<RenderSystem>()) return rs->activeCamera();
    // Bare headless runtime: the first active camera in the scene, looked up once.
    Camera* c = cameraCache_.get();
    if (!c || !c->isActiveAndEnabled()) {
        c = runtime_.scene().findObjectOfType<Camera>();
        cameraCache_.reset(c);
    }
    return c;
}

std::vector<ScreenRect> UiSystem::controlBoxes() const {
    // Controls a finger can use right now; a surface that spans the middle of the screen (a
    // look area, a full-screen dimmer) is the view itself, not a control to keep clear of.
    std::vector<ScreenRect> boxes;
    const glm::vec2 middle = glm::vec2(screenSize()) * 0.5f;
    for (const Node& n : nodes_) {
        if (!n.raycast) continue;
        bool control = false;
        for (auto& cu : n.object->components()) {
            Component* c = cu.get();
            if (!c->isActiveAndEnabled()) continue;
            auto* h = dynamic_cast<PointerHandler*>(c);
            if (!h || !(h->handlesPress() || h->handlesDrag())) continue;
            if (auto* b = dynamic_cast<UiButton*>(c); b && !b->interactable) continue;
            control = true;
        }
        if (!control) continue;
        const glm::mat4& world = n.object->transform().localToWorld();
        ScreenRect box{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
        for (glm::vec2 corner : {n.lo, n.hi, glm::vec2(n.lo.x, n.hi.y), glm::vec2(n.hi.x, n.lo.y)}) {
            const glm::vec2 p = glm::vec2(world * glm::vec4(corner, 0, 1));
            box.min = glm::min(box.min, p);
            box.max = glm::max(box.max, p);
        }
        if (n.clip >= 0) {
            const ScreenRect& c = clips_[n.clip];
            box.min = glm::max(box.min, c.min);
            box.max = glm::min(box.max, c.max);
            if (box.min.x >= box.max.x || box.min.y >= box.max.y) continue;
        }
        if (box.contains(middle)) continue;
        boxes.push_back(box);
    }
    return boxes;
}

void UiSystem::drawMarkers(MarkerLayer& layer) {
    builder_.setClip(nullptr);
    Camera* cam = markerCamera(layer);
    const glm::vec2 screen = screenSize();
    Canvas* canvas = layer.object().getComponentInParent<Canvas>();
    const float unit = canvas && canvas->scale_ > 0 ? canvas->scale_ : Canvas::matchScale(screen, {1920.0f, 1080.0f}, 0.5f);
    Font* f = font(false);
    CameraView view;
    glm::mat4 viewM{1};
    float focal = 1;
    const float aspect = screen.x / screen.y;
    if (cam) {
        view = cam->view(aspect);
        viewM = FrameBuilder::viewMatrix(view);
        focal = 1.0f / std::tan(glm::radians(view.fieldOfView) * 0.5f);
    }
    // Distances are the player's: from the layer's chosen object (the machine), else the camera.
    const SceneObject* from = layer.distanceFrom.get();
    const glm::vec3 origin = from && from->activeInHierarchy() ? from->transform().position() : view.position;
    const glm::vec2 centre = screen * 0.5f;
    const float margin = layer.edgeMargin * unit;
    const glm::vec2 halfInner = glm::max(centre - glm::vec2(margin), glm::vec2(1));

    // Where each marker points, and the size of its label.
    std::vector<ScreenMarker*> drawn;
    std::vector<MarkerSlot> slots;
    for (ScreenMarker* m : markers_) {
        MarkerPlacement& pl = m->placement_;
        pl = {};
        if (!cam || !m->shown || !m->isActiveAndEnabled()) continue;
        const glm::vec3 world = m->transform().position() + m->offset;
        const glm::vec3 eye = glm::vec3(viewM * glm::vec4(world, 1));  // +x right, +y up, +z ahead
        pl.distance = glm::length(world - origin);
        // Direction on screen from the centre, in pixels per unit depth.
        glm::vec2 dir{eye.x * focal / aspect * centre.x, eye.y * focal * centre.y};
        const bool ahead = eye.z > view.nearClip;
        glm::vec2 pos = ahead ? centre + dir / eye.z : centre;
        pl.onScreen = ahead && std::abs(pos.x - centre.x) <= halfInner.x && std::abs(pos.y - centre.y) <= halfInner.y;
        MarkerSlot slot;
        if (!pl.onScreen) {
            // Behind the camera the projection flips; the unprojected direction still says
            // which side the object lies on. Straight behind: bottom edge.
            glm::vec2 d = ahead ? pos - centre : dir;
            if (glm::length(d) < 1e-4f) d = {0, -1};
            float t = std::min(halfInner.x / std::max(std::abs(d.x), 1e-6f), halfInner.y / std::max(std::abs(d.y), 1e-6f));
            pos = centre + d * t;
            pl.arrowAngle = glm::degrees(std::atan2(d.y, d.x));
            slot.bearing = glm::normalize(d);
        }
        pl.visible = true;
        if (m->showDistance && f) {
            const int metres = static_cast<int>(std::lround(pl.distance));
            if (metres != m->textMetres_ || !m->text_.atlas) {
                TextLayoutDesc d;
                d.fontSize = layer.textSize;
                d.pixelsPerUnit = unit;
                d.rectMin = {-200, -100};
                d.rectMax = {200, 0};
                d.alignment = TextAnchor::UpperCenter;
                d.wrap = false;
                f->layout(std::to_string(metres) + " m", d, m->text_);
                m->textMetres_ = metres;
            }
            slot.label = m->text_.extent * unit;  // centred on the icon
        }
        slot.centre = pos;
        slot.onScreen = pl.onScreen;
        slot.halfIcon = m->iconSize * 0.5f * unit;
        slot.labelGap = 4 * unit;
        slot.distance = pl.distance;
        slots.push_back(slot);
        drawn.push_back(m);
    }
    layOutMarkers(slots, screen, margin, controlBoxes());

    // Panels that show over the markers' places (an open card): screen rectangles.
    std::vector<ScreenRect> covers;
    for (const auto& c : layer.covers)
        if (c && c->object().activeInHierarchy()) {
            const glm::vec2 a = c->screenPoint({0, 0}), b = c->screenPoint({1, 1});
            covers.push_back({glm::min(a, b), glm::max(a, b)});
        }
    auto covered = [&](const ScreenRect& box) {
        for (const ScreenRect& c : covers)
            if (box.min.x < c.max.x && box.max.x > c.min.x && box.min.y < c.max.y && box.max.y > c.min.y) return true;
        return false;
    };

    for (size_t i = 0; i < drawn.size(); ++i) {
        ScreenMarker* m = drawn[i];
        const MarkerSlot& slot = slots[i];
        MarkerPlacement& pl = m->placement_;
        if (covered(slot.box)) {
            pl.visible = false;
            continue;
        }
        const glm::vec2 pos = slot.placed;
        pl.screen = pos;
        pl.boundsMin = slot.box.min;
        pl.boundsMax = slot.box.max;

        // Icon: the picture, or a round dot.
        const float half = slot.halfIcon;
        glm::vec4 col = m->color;
        if (!m->icon.empty()) {
            uint32_t tex = textures_.picture(m->icon.path).texture;
            builder_.rect(tex, false, {pos - glm::vec2(half), pos + glm::vec2(half)}, col);
        } else {
            OverlayVertex ring[12];
            for (int k = 0; k < 12; ++k) {
                float a = glm::two_pi<float>() * static_cast<float>(k) / 12.0f;
                ring[k] = {pos + glm::vec2(std::cos(a), std::sin(a)) * half * 0.8f, {0, 0}};
            }
            builder_.polygon(0, false, ring, 12, col);
        }
        if (!pl.onScreen) {
            // Arrow just outside the icon, pointing at the object.
            const float a = glm::radians(pl.arrowAngle);
            const glm::vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
            const glm::vec2 base = pos + d * half * 1.05f, tip = pos + d * half * 1.6f;
            const OverlayVertex tri[3] = {{tip, {0, 0}}, {base + n * half * 0.45f, {0, 0}}, {base - n * half * 0.45f, {0, 0}}};
            builder_.polygon(0, false, tri, 3, col);
        }
        if (slot.label.y > 0) {
            const uint32_t tex = m->text_.atlas ? textures_.atlas(*m->text_.atlas) : 0;
            // Below the icon; above it when the icon hugs the bottom edge.
            const glm::vec2 origin = slot.labelAbove ? pos + glm::vec2(0, half + slot.labelGap + slot.label.y)
                                                     : pos - glm::vec2(0, half + slot.labelGap);
            for (const GlyphQuad& g : m->text_.glyphs) {
                glm::vec2 a = origin + g.min * unit, b = origin + g.max * unit;
                const OverlayVertex q[4] = {{{a.x, b.y}, {g.uvMin.x, g.uvMin.y}},
                                            {{b.x, b.y}, {g.uvMax.x, g.uvMin.y}},
                                            {{b.x, a.y}, {g.uvMax.x, g.uvMax.y}},
                                            {{a.x, a.y}, {g.uvMin.x, g.uvMax.y}}};
                builder_.quad(tex, true, q, layer.textColor);
            }
        }
    }
}

void UiSystem::drawBusy() {
    if (!BusyIndicator::shown()) return;
    const glm::vec2 screen = screenSize();
    BusyIndicator::draw(builder_, screen * 0.5f, Canvas::matchScale(screen, {1920.0f, 1080.0f}, 0.5f), clock_);
}

}  // namespace tv

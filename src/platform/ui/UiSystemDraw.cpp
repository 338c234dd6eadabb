// ui/UiSystemDraw.cpp — UiSystem's drawing half: the Overlay2D of the canvases, the screen
// markers (placed clear of the controls a finger can use) and the busy spinner. Layout and
// the pointer path live in UiSystem.cpp; this half only reads the nodes layout left.
#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

#include "platform/core/Component.h"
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
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"

namespace tv {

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

std::vector<ScreenRect> UiSystem::drawnBoxes(const Canvas* except) const {
    std::vector<ScreenRect> boxes;
    for (const Node& n : nodes_) {
        if (except && n.canvas >= 0 && static_cast<size_t>(n.canvas) < sorted_.size() && sorted_[n.canvas] == except) continue;
        const bool image = n.image && n.image->color.a * n.image->tint().a > kDrawnAlpha;
        const bool text = n.text && !n.text->text.empty() && n.text->color.a > kDrawnAlpha;
        if (!image && !text) continue;
        ScreenRect box = screenBox(n);
        if (n.clip >= 0) {
            box.min = glm::max(box.min, clips_[n.clip].min);
            box.max = glm::min(box.max, clips_[n.clip].max);
        }
        if (box.min.x < box.max.x && box.min.y < box.max.y) boxes.push_back(box);
    }
    return boxes;
}

ScreenRect UiSystem::screenBox(const Node& n) const {
    const glm::mat4& world = n.object->transform().localToWorld();
    ScreenRect box{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
    for (glm::vec2 corner : {n.lo, n.hi, glm::vec2(n.lo.x, n.hi.y), glm::vec2(n.hi.x, n.lo.y)}) {
        const glm::vec2 p = glm::vec2(world * glm::vec4(corner, 0, 1));
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    return box;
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
        ScreenRect box = screenBox(n);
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

    // Which marks still stand; a spot to drive to gives way to the job's own marker there.
    std::vector<ScreenMarker*> standing;
    for (ScreenMarker* m : markers_) {
        m->placement_ = {};
        if (cam && m->shown && m->isActiveAndEnabled() && m->markStands(from)) standing.push_back(m);
    }
    for (ScreenMarker* m : standing)
        for (const ScreenMarker* other : standing)
            if (m->shown && m->givesWayTo(*other)) m->hide();

    // Where each marker points, and the size of its label.
    std::vector<ScreenMarker*> drawn;
    std::vector<MarkerSlot> slots;
    for (ScreenMarker* m : standing) {
        MarkerPlacement& pl = m->placement_;
        if (!m->shown) continue;
        const glm::vec3 world = m->transform().position() + m->offset;
        const glm::vec3 eye = glm::vec3(viewM * glm::vec4(world, 1));  // +x right, +y up, +z ahead
        // Its own measure (the bucket) runs to the thing itself, not to the icon above it.
        const SceneObject* own = m->measuredFrom();
        pl.distance = own ? glm::length(m->transform().position() - own->transform().position()) : glm::length(world - origin);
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
    // What the player works with stays uncovered: the layer's keep-clear elements and objects.
    std::vector<ScreenRect> keepClear;
    for (const auto& ref : layer.keepClear) {
        const SceneObject* o = ref.get();
        if (!o || !o->activeInHierarchy()) continue;
        if (const auto* rect = o->getComponent<UiRect>()) {
            ScreenRect box{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
            for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(1, 1)}) {
                box.min = glm::min(box.min, rect->screenPoint(corner));
                box.max = glm::max(box.max, rect->screenPoint(corner));
            }
            keepClear.push_back(box);
        } else if (cam) {
            const glm::vec3 eye = glm::vec3(viewM * glm::vec4(o->transform().position(), 1));
            if (eye.z <= view.nearClip) continue;
            const glm::vec2 at = centre + glm::vec2(eye.x * focal / aspect * centre.x, eye.y * focal * centre.y) / eye.z;
            const glm::vec2 r(layer.keepClearRadius * unit);
            keepClear.push_back({at - r, at + r});
        }
    }
    // Clamped markers slide clear of the controls and of whatever else the UI draws there
    // (a bar, a hint); a full-screen dimmer or card over the middle is no place to slide to.
    const std::vector<ScreenRect> drawnBoxes = this->drawnBoxes();
    std::vector<ScreenRect> obstacles = controlBoxes();
    for (const ScreenRect& box : drawnBoxes)
        if (!box.contains(centre)) obstacles.push_back(box);
    layOutMarkers(slots, screen, margin, obstacles, keepClear);

    // A marker is drawn on the bare view only: never over anything the UI draws (an open
    // panel or its dimmer, a bar, a notice, a control, a word), whichever canvas holds it.
    auto covered = [&](const ScreenRect& box) {
        for (const ScreenRect& c : drawnBoxes)
            if (overlaps(box, c)) return true;
        return false;
    };

    for (size_t i = 0; i < drawn.size(); ++i) {
        ScreenMarker* m = drawn[i];
        const MarkerSlot& slot = slots[i];
        MarkerPlacement& pl = m->placement_;
        if (!slot.fits || covered(slot.box)) {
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

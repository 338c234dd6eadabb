/*
 * Lets the player drag and resize on-screen controls and keeps the arrangement as JSON in the
 * player preferences. At start the designer's places are recorded first, then the stored ones are
 * laid over them. An edit stops game time, lets one pointer at a time move or resize the picked
 * control, and ends by restoring time and saving. Defaults and stored places are both keyed by
 * object path, so a control whose path changed falls back to the designer's place. Positions are
 * measured in screen pixels after a layout pass and written back in canvas units.
 */
#include "platform/ui/ControlsLayout.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace tv {

namespace {

// Tests the components by dynamic_cast, so whatever type handles presses qualifies, with no list
// of widgets to maintain.
bool takesPresses(const SceneObject& o) {
    for (const auto& c : o.components())
        if (auto* h = dynamic_cast<const PointerHandler*>(c.get()); h && h->handlesPress()) return true;
    return false;
}

// Walks depth first, parent before children, which is the order pick relies on. Stretched
// rectangles are left out because place writes a single anchor point and treats sizeDelta as the
// whole size, which holds only when both anchors coincide.
void collect(SceneObject& o, std::vector<UiRect*>& out) {
    if (auto* r = o.getComponent<UiRect>(); r && r->anchorMin == r->anchorMax && takesPresses(o)) out.push_back(r);
    for (SceneObject* ch : o.children()) collect(*ch, out);
}

// Far beyond any screen, in canvas units: a stored number past it is damage, not a place.
constexpr float kFarthest = 20000;

// Screen pixels per canvas unit of the space a rectangle is placed in (its parent's).
float unitOf(const UiRect& r) {
    // Divides pixel distances elsewhere: at a scale of 0.5 a drag of 10 pixels is 20 units. A
    // missing parent or a scale near zero gives 1, so those divisions stay finite.
    const SceneObject* parent = r.object().parent();
    const float u = parent ? std::abs(parent->transform().lossyScale().x) : 1.0f;
    return u > 1e-6f ? u : 1.0f;
}

}  // namespace

void ControlsLayout::registerType(ReflectionRegistry& reg) {
    reg.component<ControlsLayout>("ControlsLayout")
        .field("roots", &ControlsLayout::roots)
        .field("editPanel", &ControlsLayout::editPanel)
        .field("selection", &ControlsLayout::selection)
        .field("storeKey", &ControlsLayout::storeKey)
        .field("minSize", &ControlsLayout::minSize)
        .field("maxSize", &ControlsLayout::maxSize)
        .field("handle", &ControlsLayout::handle)
        .op("beginEdit", &ControlsLayout::beginEdit)
        .op("endEdit", &ControlsLayout::endEdit)
        .op("resetLayout", &ControlsLayout::resetLayout)
        .op("resetPicked", &ControlsLayout::resetPicked)
        .validate([](ControlsLayout& c) -> Result<void> {
            if (c.minSize <= 0) return fail("minSize: expected more than 0");
            // Written as a negation so that a NaN maxSize fails too. The clamps to minSize and
            // maxSize need this order.
            if (!(c.maxSize >= c.minSize)) return fail("maxSize: expected minSize or more");
            if (c.handle < 0 || c.handle > 1) return fail("handle: expected 0 to 1");
            if (c.storeKey.empty()) return fail("storeKey: expected a name");
            return {};
        });
}

std::vector<UiRect*> ControlsLayout::movables() const {
    std::vector<UiRect*> out;
    for (const auto& root : roots)
        if (SceneObject* o = root.get()) collect(*o, out);
    // Press-taking objects below this one are dropped, so editor buttons placed there cannot be
    // dragged or stored as controls.
    std::erase_if(out, [&](UiRect* r) { return r->object().isDescendantOf(&object()); });
    return out;
}

void ControlsLayout::start() {
    // Must come before applyStored, which overwrites these same fields; otherwise a reset would
    // bring back the player's layout. A control missing from this map is left alone by the resets.
    for (UiRect* r : movables()) defaults_[r->object().path()] = {r->anchoredPosition, r->sizeDelta, r->anchorMin};
    started_ = true;
    applyStored();
    if (SceneObject* p = editPanel.get()) p->setActive(false);
}

void ControlsLayout::applyStored() {
    const std::string text = PlayerPrefs::getString(storeKey, "");
    if (text.empty()) return;
    // With exceptions turned off, broken text yields a discarded value, which is not an object and
    // so takes the warning path below.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        Log::warning(object().path() + " ControlsLayout: the stored layout is damaged; the designer's layout stays");
        return;
    }
    for (UiRect* r : movables()) {
        auto it = doc.find(r->object().path());
        // Four numbers (older layouts: the designer's anchor) or six (with the anchor).
        if (it == doc.end() || !it->is_array() || (it->size() != 4 && it->size() != 6)) continue;
        bool numbers = true;
        // The type is tested first because get would throw on a string or null. Finiteness is
        // tested after narrowing to float, so a number like 1e300 also rejects the entry.
        for (const auto& v : *it) numbers &= v.is_number() && std::isfinite(v.get<float>());
        if (!numbers) continue;
        auto at = [&](size_t i) { return (*it)[i].get<float>(); };
        Place p{{at(0), at(1)}, {at(2), at(3)}, r->anchorMin};
        if (it->size() == 6) p.anchor = glm::clamp(glm::vec2(at(4), at(5)), glm::vec2(0), glm::vec2(1));
        place(*r, p);
    }
    keepAllOnScreen();
}

// Stored and default places both go through here, so a designer's size outside minSize to maxSize
// is clamped as well when it is reset.
void ControlsLayout::place(UiRect& r, const Place& p) {
    r.anchorMin = r.anchorMax = p.anchor;
    r.anchoredPosition = glm::clamp(p.position, glm::vec2(-kFarthest), glm::vec2(kFarthest));
    r.sizeDelta = glm::clamp(p.size, glm::vec2(minSize), glm::vec2(maxSize));  // never to nothing nor the whole screen
}

void ControlsLayout::lateUpdate() {
    if (editing_ || !started_) return;
    UiSystem* ui = UiSystem::of(runtime());
    if (!ui) return;
    size_t visible = 0;
    for (UiRect* r : movables()) visible += r->object().activeInHierarchy() ? 1 : 0;
    const glm::vec2 screen = ui->screenSize();
    // A full check runs only when the screen size or the number of active controls changes. The
    // count matters because keepAllOnScreen skips inactive controls, which may be off screen when
    // they appear.
    if (screen == checkedScreen_ && visible == checkedVisible_) return;
    checkedScreen_ = screen;
    checkedVisible_ = visible;
    keepAllOnScreen();
}

void ControlsLayout::keepAllOnScreen() {
    UiSystem* ui = UiSystem::of(runtime());
    if (!ui) return;
    ui->layout();
    const glm::vec2 screen = ui->screenSize();
    bool moved = false;
    for (UiRect* r : movables()) {
        if (!r->object().activeInHierarchy()) continue;
        const glm::vec2 lo = glm::min(r->screenPoint({0, 0}), r->screenPoint({1, 1}));
        const glm::vec2 hi = glm::max(r->screenPoint({0, 0}), r->screenPoint({1, 1}));
        glm::vec2 shift{0};
        for (int a = 0; a < 2; ++a) {
            // On a screen 1920 wide, a control spanning -30 to 70 shifts by 30, and one spanning
            // 1900 to 1960 shifts by -40. The low edge is tested first, so a control overhanging
            // both sides is aligned to 0.
            if (lo[a] < 0) shift[a] = -lo[a];
            else if (hi[a] > screen[a]) shift[a] = screen[a] - hi[a];
        }
        if (shift == glm::vec2(0)) continue;
        r->anchoredPosition += shift / unitOf(*r);
        moved = true;
    }
    if (moved) ui->layout();
}

void ControlsLayout::anchorToNearestEdge(UiRect& r) {
    UiSystem* ui = UiSystem::of(runtime());
    const SceneObject* parentObject = r.object().parent();
    const UiRect* parent = parentObject ? parentObject->getComponent<UiRect>() : nullptr;
    if (!ui || !parent) return;
    ui->layout();
    const glm::vec2 plo = parent->screenPoint({0, 0}), phi = parent->screenPoint({1, 1});
    const glm::vec2 extent = phi - plo;
    // A parent thinner than a pixel would make the fractions below meaningless or divide by zero.
    if (std::abs(extent.x) < 1 || std::abs(extent.y) < 1) return;
    // Measured before the anchor changes, so the position computed from it leaves the control
    // where it is on screen.
    const glm::vec2 pivot = r.screenPoint(r.pivot);
    const glm::vec2 centre = 0.5f * (r.screenPoint({0, 0}) + r.screenPoint({1, 1}));
    glm::vec2 anchor;
    for (int a = 0; a < 2; ++a) {
        const float f = (centre[a] - plo[a]) / extent[a];
        // With a parent from 0 to 1920 and both centre and pivot at 1700, f is about 0.89, so the
        // anchor becomes 1 and the offset -220 pixels. A wider window then keeps that distance to
        // the right edge.
        anchor[a] = f < 1.0f / 3 ? 0.0f : f > 2.0f / 3 ? 1.0f : 0.5f;
    }
    const glm::vec2 anchorAt = plo + anchor * extent;
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = (pivot - anchorAt) / unitOf(r);
    ui->layout();
}

// Writes inactive and untouched controls too, in the order applyStored reads them. From then on
// the stored places hide later changes to the designer's layout until resetLayout deletes the key.
void ControlsLayout::save() {
    nlohmann::json doc = nlohmann::json::object();
    for (UiRect* r : movables())
        doc[r->object().path()] = {r->anchoredPosition.x, r->anchoredPosition.y, r->sizeDelta.x,
                                   r->sizeDelta.y,        r->anchorMin.x,         r->anchorMin.y};
    PlayerPrefs::setString(storeKey, doc.dump());
    PlayerPrefs::save();
}

void ControlsLayout::beginEdit() {
    // Only the first call records the scale: a repeated call would record the 0 set below, and
    // endEdit would then leave the game stopped.
    if (!editing_) {
        // The game waits while the player arranges the controls.
        timeScaleBefore_ = runtime().time().timeScale();
        runtime().time().setTimeScale(0);
    }
    editing_ = true;
    picked_ = nullptr;
    if (SceneObject* p = editPanel.get()) p->setActive(true);
    showSelection();
}

void ControlsLayout::endEdit() {
    if (!editing_) return;
    editing_ = false;
    runtime().time().setTimeScale(timeScaleBefore_);
    picked_ = nullptr;
    pointer_ = -100;
    if (SceneObject* p = editPanel.get()) p->setActive(false);
    save();
}

void ControlsLayout::resetLayout() {
    // Before start there are no defaults to return to, so the call is ignored rather than deleting
    // the stored layout.
    if (!started_) return;
    for (UiRect* r : movables()) {
        auto it = defaults_.find(r->object().path());
        if (it == defaults_.end()) continue;
        place(*r, it->second);
    }
    picked_ = nullptr;
    // During an edit this is not final, since endEdit saves the whole layout again.
    PlayerPrefs::deleteKey(storeKey);
    PlayerPrefs::save();
    showSelection();
}

// Changes only the control itself; the result is stored when endEdit saves.
void ControlsLayout::resetPicked() {
    if (!started_ || !picked_) return;
    auto it = defaults_.find(picked_->object().path());
    if (it == defaults_.end()) return;
    place(*picked_, it->second);
    keepOnScreen(*picked_);
    showSelection();
}

UiRect* ControlsLayout::pick(glm::vec2 screen) const {
    UiRect* best = nullptr;
    for (UiRect* r : movables())  // later in the tree draws on top: the last hit wins
        if (r->object().activeInHierarchy() && r->containsScreenPoint(screen)) best = r;
    return best;
}

void ControlsLayout::onPointerDown(const PointerEventData& e) {
    // The value -100 marks that no pointer holds a control. While one does, further presses are
    // ignored, so a second finger cannot take over the drag.
    if (!editing_ || pointer_ != -100) return;
    if (UiSystem* ui = UiSystem::of(runtime())) ui->layout();
    picked_ = pick(e.position);
    if (!picked_) return;
    pointer_ = e.pointerId;
    const glm::vec2 corner = picked_->screenPoint({1, 0});
    const glm::vec2 extent = picked_->screenPoint({1, 1}) - picked_->screenPoint({0, 0});
    // Distance from the bottom-right corner as a fraction of the control's size. With handle at
    // 0.25, a control of 200 by 100 pixels resizes within 50 across and 25 up from that corner,
    // and moves elsewhere.
    const glm::vec2 fromCorner = glm::abs(e.position - corner) / glm::max(glm::abs(extent), glm::vec2(1));
    resizing_ = fromCorner.x <= handle && fromCorner.y <= handle;
    showSelection();
}

void ControlsLayout::onPointerMove(const PointerEventData& e) {
    if (!editing_ || e.pointerId != pointer_ || !picked_) return;
    if (resizing_)
        resizeBy(*picked_, e.delta);
    else
        moveBy(*picked_, e.delta);
    showSelection();
}

void ControlsLayout::onPointerUp(const PointerEventData& e) {
    // Also drops the release of a drag that endEdit cut short, since it has already cleared
    // pointer_.
    if (e.pointerId != pointer_) return;
    pointer_ = -100;
    resizing_ = false;
    // Left here: kept by the edge it is nearest at any other window shape.
    if (picked_) anchorToNearestEdge(*picked_);
    showSelection();
}

void ControlsLayout::moveBy(UiRect& r, glm::vec2 d) {
    r.anchoredPosition += d / unitOf(r);
    keepOnScreen(r);
}

void ControlsLayout::resizeBy(UiRect& r, glm::vec2 d) {
    // Dragging the bottom-right corner right and down grows the control.
    const float unit = unitOf(r);
    // Screen y points up, so a downward drag is negative: (30, -20) pixels at a unit of 0.5 grows
    // the control by 60 by 40.
    const glm::vec2 grow = glm::vec2(d.x, -d.y) / unit;
    const glm::vec2 before = r.size();
    glm::vec2 size = glm::clamp(before + grow, glm::vec2(minSize), glm::vec2(maxSize));
    // Applied after the clamp, so on a screen smaller than minSize the screen wins; a larger
    // control could not be brought fully into view.
    if (UiSystem* ui = UiSystem::of(runtime())) size = glm::min(size, glm::vec2(ui->screenSize()) / unit);
    // Adds only the growth that survived the limits, so dragging past maxSize changes nothing.
    r.sizeDelta += size - before;
    // Keep the top-left corner where it was while the size changes about the pivot.
    const glm::vec2 change = size - before;
    // With a centred pivot, growth of 60 by 40 moves the pivot by (30, -20), which cancels the 30
    // and 20 gained at the left and top.
    r.anchoredPosition += glm::vec2(change.x * r.pivot.x, -change.y * (1 - r.pivot.y));
    keepOnScreen(r);
}

void ControlsLayout::keepOnScreen(UiRect& r) {
    UiSystem* ui = UiSystem::of(runtime());
    if (!ui) return;
    // The callers have just changed the rectangle, so its corners are measured only after a new
    // layout.
    ui->layout();
    const glm::vec2 screen = ui->screenSize();
    const glm::vec2 lo = glm::min(r.screenPoint({0, 0}), r.screenPoint({1, 1}));
    const glm::vec2 hi = glm::max(r.screenPoint({0, 0}), r.screenPoint({1, 1}));
    glm::vec2 shift{0};
    for (int a = 0; a < 2; ++a) {
        if (lo[a] < 0) shift[a] = -lo[a];
        else if (hi[a] > screen[a]) shift[a] = screen[a] - hi[a];
    }
    if (shift != glm::vec2(0)) {
        r.anchoredPosition += shift / unitOf(r);
        ui->layout();
    }
}

void ControlsLayout::showSelection() {
    UiRect* frame = selection.get();
    if (!frame) return;
    frame->object().setActive(editing_ && picked_);
    if (!editing_ || !picked_) return;
    if (UiSystem* ui = UiSystem::of(runtime())) ui->layout();
    // The frame sits on the editor's full-screen canvas, anchored bottom-left.
    const float unit = unitOf(*frame);
    const glm::vec2 lo = glm::min(picked_->screenPoint({0, 0}), picked_->screenPoint({1, 1}));
    const glm::vec2 hi = glm::max(picked_->screenPoint({0, 0}), picked_->screenPoint({1, 1}));
    frame->anchorMin = frame->anchorMax = {0, 0};
    frame->pivot = {0, 0};
    // Uses the frame's own unit, since the picked control may sit under a different scale. Corners
    // at (100, 50) and (300, 150) with a unit of 0.5 give position (200, 100) and size (400, 200).
    frame->anchoredPosition = lo / unit;
    frame->sizeDelta = (hi - lo) / unit;
}

}  // namespace tv

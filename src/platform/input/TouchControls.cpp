/*
 * Gathers what on-screen controls, the mouse wheel and the keyboard map contribute, and adds it to
 * the Input on each poll. Controls enter the list through signIn, or through install's scan of the
 * scene. The list holds plain pointers and owns nothing, so a control has to sign out before it is
 * destroyed.
 */
#include "platform/input/TouchControls.h"

#include <algorithm>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControl.h"
#include "platform/ui/UiSystem.h"

namespace tv {

TouchControls::TouchControls(Runtime& runtime) : runtime_(runtime) {}

TouchControls* TouchControls::of(Runtime& runtime) { return runtime.get<TouchControls>(); }

TouchControls& TouchControls::install(Runtime& runtime) {
    if (TouchControls* t = of(runtime)) return *t;
    TouchControls& t = runtime.install(std::make_unique<TouchControls>(runtime));
    auto path = runtime.contentFile(kKeyboardMapFile);
    // A failed path lookup and a failed load end in the same log line, and the layer carries on
    // with an empty map.
    if (auto r = path ? t.loadKeyboardMap(*path) : Result<void>(path.error()); !r)
        Log::error("keyboard map " + r.error().text() + "; keys drive no axes");
    // Controls enabled before the layer existed found none in signIn and were not recorded, so
    // they are picked up here.
    for (TouchControl* c : runtime.scene().findObjectsOfType<TouchControl>())
        if (auto* owner = dynamic_cast<Component*>(c); owner && owner->isActiveAndEnabled()) t.controls_.push_back({owner, c});
    return t;
}

Result<void> TouchControls::loadKeyboardMap(const std::string& path) {
    auto m = KeyboardMap::load(path);
    if (!m) return m.error();
    // Replaced only after a successful load; on failure the previous map stays in use.
    keyboard_ = std::move(*m);
    return {};
}

void TouchControls::signIn(Component& owner, TouchControl& control) {
    if (!owner.hasRuntime()) return;
    TouchControls* t = of(owner.runtime());
    if (!t) return;
    // Signing in twice keeps one entry, so a control is not fed twice per poll.
    for (const Entry& e : t->controls_)
        if (e.control == &control) return;
    t->controls_.push_back({&owner, &control});
}

void TouchControls::signOut(Component& owner, TouchControl& control) {
    if (!owner.hasRuntime()) return;
    if (TouchControls* t = of(owner.runtime()))
        std::erase_if(t->controls_, [&](const Entry& e) { return e.control == &control; });
}

void TouchControls::poll(Input& input) {
    // The UI's poll (its slot comes first) has dispatched this frame's pointers already.
    UiSystem* ui = UiSystem::of(runtime_);
    // Indexing stays valid if a feed signs in another control and the vector reallocates.
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].owner->isActiveAndEnabled()) controls_[i].control->feed(input);
    for (const PointerEvent& e : ui ? ui->framePointers() : input.pointerEvents())
        if (e.phase == PointerPhase::Wheel && e.wheel != 0) input.addAxis(Input::kScroll, e.wheel * wheelScale);
    keyboard_.feed(input);
}

}  // namespace tv

/*
 * Null-tolerant helpers over engine objects: each looks up the component it needs, acts on it, and
 * reports by false or null that something was missing. The two tween helpers guard their callbacks
 * with a Ref, because a tween can outlast the object or component it serves.
 */
#include "tasks/special/SpecialActions.h"

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/KeyframeAnimation.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/ScreenMarker.h"

namespace special {

namespace {

tv::KeyframeAnimation* animationOf(tv::SceneObject* obj) {
    return obj ? obj->getComponent<tv::KeyframeAnimation>() : nullptr;
}

}  // namespace

bool playAnimation(tv::SceneObject* obj) {
    tv::KeyframeAnimation* a = animationOf(obj);
    if (!a) return false;
    // An animation already running is left alone, so calls on every frame do not restart it.
    // Otherwise the play time decides: stopped at 0.4 s of 2 s it resumes, at 0 s or 2 s it starts
    // over.
    if (a->isPlaying()) return true;
    // Called every frame while drilling: a paused shake goes on, it does not jump to its start.
    if (a->playTime() > 0 && a->playTime() < a->length())
        a->Resume();
    else
        a->Play();
    return true;
}

bool pauseAnimation(tv::SceneObject* obj) {
    tv::KeyframeAnimation* a = animationOf(obj);
    if (!a) return false;
    a->Pause();
    return true;
}

// Unlike playAnimation, this does not look at the play time and never starts the animation over
// itself.
bool resumeAnimation(tv::SceneObject* obj) {
    tv::KeyframeAnimation* a = animationOf(obj);
    if (!a) return false;
    a->Resume();
    return true;
}

bool showMarker(tv::SceneObject* obj, bool shown) {
    // Both arms of the conditional give a ScreenMarker pointer, so this picks the other overload,
    // which handles null.
    return showMarker(obj ? obj->getComponent<tv::ScreenMarker>() : nullptr, shown);
}

bool showMarker(tv::ScreenMarker* m, bool shown) {
    if (!m) return false;
    if (shown)
        m->show();
    else
        m->hide();
    return true;
}

bool setMeshShown(tv::SceneObject* obj, bool shown) {
    tv::MeshRenderer* r = obj ? obj->getComponent<tv::MeshRenderer>() : nullptr;
    if (!r) return false;
    r->setEnabled(shown);
    return true;
}

bool reparent(tv::SceneObject* obj, tv::SceneObject* parent) {
    // Both objects are checked before detaching, so a missing parent leaves obj where it was.
    if (!obj || !parent) return false;
    obj->setParent(nullptr);
    obj->setParent(parent);
    return true;
}

tv::Tween* moveLocalY(tv::SceneObject* obj, float y, float seconds) {
    if (!obj || !obj->runtime()) return nullptr;
    tv::Ref<tv::SceneObject> target(obj);
    tv::Tween& t = obj->runtime()->tweens().valueFrom(
        *obj, [target] { return target ? target->transform().localPosition().y : 0.0f; }, y, seconds,
        [target](float v) {
            if (!target) return;
            // The position is read afresh at each step and only y is replaced, so x and z changes
            // made during the move survive.
            glm::vec3 p = target->transform().localPosition();
            p.y = v;
            target->transform().setLocalPosition(p);
        });
    t.setEase(tv::Ease::Linear);
    return &t;
}

std::function<void()> whileAlive(tv::Component& owner, std::function<void()> fn) {
    // The owner is tested when the returned function runs, not now, so fn may hold a plain pointer
    // to it.
    tv::Ref<tv::Component> alive(&owner);
    return [alive, fn = std::move(fn)] {
        if (alive) fn();
    };
}

}  // namespace special

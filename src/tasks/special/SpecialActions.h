// tasks/special/SpecialActions.h — small deeds the special tasks share: playing and pausing an
// object's designer-placed animation, showing a screen marker, switching one kind of collider
// or the mesh renderer of an object, re-parenting a carried object, and timed moves of one
// local coordinate. Free functions over engine objects; they keep no state.
// Each returns false when what it needs is missing, so a caller can end its step there.
// The bar, level completion and the marker switch come from the earthworks helpers.
#pragma once
#include <functional>

#include <glm/glm.hpp>

#include "platform/core/SceneObject.h"
#include "platform/tween/Ease.h"

namespace tv {
class Component;
class ScreenMarker;
class Tween;
}  // namespace tv

namespace special {

// The object's animation (a KeyframeAnimation) plays on: a paused one resumes where it
// stopped, one that never ran or has ended starts from its first key. Playing stays playing.
bool playAnimation(tv::SceneObject* obj);
bool pauseAnimation(tv::SceneObject* obj);
bool resumeAnimation(tv::SceneObject* obj);

// The ScreenMarker on obj shown or hidden (the marker layer's switch is separate).
bool showMarker(tv::SceneObject* obj, bool shown);
bool showMarker(tv::ScreenMarker* marker, bool shown);

// The first collider of type C on obj enabled or disabled.
template <class C>
bool setColliderEnabled(tv::SceneObject* obj, bool on) {
    if (!obj) return false;
    C* c = obj->getComponent<C>();
    if (!c) return false;
    c->setEnabled(on);
    return true;
}

// Destroys the first collider of type C on obj; false when it has none.
template <class C>
bool removeCollider(tv::SceneObject* obj) {
    if (!obj) return false;
    C* c = obj->getComponent<C>();
    if (!c) return false;
    c->destroy();
    return true;
}

bool setMeshShown(tv::SceneObject* obj, bool shown);

// Detaches obj from its parent, then makes it a child of `parent`, keeping its world pose.
bool reparent(tv::SceneObject* obj, tv::SceneObject* parent);

// Local y of obj to `y` over `seconds`, linear (x and z as they are when it begins).
tv::Tween* moveLocalY(tv::SceneObject* obj, float y, float seconds);

// Runs fn only while `owner` lives (for tween completions that outlast a component).
std::function<void()> whileAlive(tv::Component& owner, std::function<void()> fn);

}  // namespace special

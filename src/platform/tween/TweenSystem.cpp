/*
 * Runs timed changes to objects and values. The factories get a Tween from make() and fill in two
 * closures: begin_ fixes the starting value and apply_ writes the value for eased progress k.
 * update() calls begin_ once the delay has passed, then apply_ on every step, and finally the
 * completion callback. Cancelling only sets a flag; flagged tweens are dropped at the end of
 * update().
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace tv {

// Callers must set both begin_ and apply_ before the next update(), which calls them without
// testing for empty functions.
Tween& TweenSystem::make(SceneObject& target, float duration) {
    auto t = std::make_unique<Tween>();
    t->target_ = &target;
    t->duration_ = duration < 0 ? 0 : duration;
    t->id_ = nextId_++;
    // Taken before the pointer is moved into a list. The Tween itself stays put on the heap, so
    // the reference holds until update() removes it, even when it passes from added_ to tweens_.
    Tween& ref = *t;
    (updating_ ? added_ : tweens_).push_back(std::move(t));
    return ref;
}

Tween& TweenSystem::moveLocal(SceneObject& target, const glm::vec3& to, float duration) {
    Tween& t = make(target, duration);
    // Shared between the two closures: begin_ fills it and apply_ reads it. The start is therefore
    // the position when the delay ends, not when the tween was made.
    auto from = std::make_shared<glm::vec3>();
    Transform* tr = &target.transform();
    t.begin_ = [tr, from] { *from = tr->localPosition(); };
    t.apply_ = [tr, from, to](float k) { tr->setLocalPosition(glm::mix(*from, to, k)); };
    return t;
}

Tween& TweenSystem::move(SceneObject& target, const glm::vec3& to, float duration) {
    Tween& t = make(target, duration);
    auto from = std::make_shared<glm::vec3>();
    Transform* tr = &target.transform();
    t.begin_ = [tr, from] { *from = tr->position(); };
    t.apply_ = [tr, from, to](float k) { tr->setPosition(glm::mix(*from, to, k)); };
    return t;
}

Tween& TweenSystem::rotateLocal(SceneObject& target, const glm::quat& to, float duration) {
    Tween& t = make(target, duration);
    auto from = std::make_shared<glm::quat>();
    Transform* tr = &target.transform();
    t.begin_ = [tr, from] { *from = tr->localRotation(); };
    t.apply_ = [tr, from, to](float k) {
        // Worked out on each step because *from is unknown until begin_ has run.
        glm::quat end = to;
        if (glm::dot(*from, end) < 0) end = -end;  // the shortest way
        tr->setLocalRotation(glm::slerp(*from, end, k));
    };
    return t;
}

Tween& TweenSystem::rotateLocalEuler(SceneObject& target, const glm::vec3& eulerDeg, float duration) {
    return rotateLocal(target, quatFromEuler(eulerDeg), duration);
}

// Blends the angles themselves, so 0 to 360 on one axis makes a full turn, where rotateLocal()
// would see the same orientation at both ends.
Tween& TweenSystem::eulerLocal(SceneObject& target, const glm::vec3& from, const glm::vec3& to, float duration) {
    Tween& t = make(target, duration);
    Transform* tr = &target.transform();
    t.begin_ = [] {};
    t.apply_ = [tr, from, to](float k) { tr->setLocalEulerAngles(glm::mix(from, to, k)); };
    return t;
}

Tween& TweenSystem::scaleLocal(SceneObject& target, const glm::vec3& to, float duration) {
    Tween& t = make(target, duration);
    auto from = std::make_shared<glm::vec3>();
    Transform* tr = &target.transform();
    t.begin_ = [tr, from] { *from = tr->localScale(); };
    t.apply_ = [tr, from, to](float k) { tr->setLocalScale(glm::mix(*from, to, k)); };
    return t;
}

Tween& TweenSystem::value(SceneObject& owner, float from, float to, float duration, std::function<void(float)> set) {
    Tween& t = make(owner, duration);
    t.begin_ = [] {};
    // k may pass 1 with OutBack, so `set` can briefly receive values beyond `to`.
    t.apply_ = [from, to, set = std::move(set)](float k) { set(from + (to - from) * k); };
    return t;
}

Tween& TweenSystem::valueFrom(SceneObject& owner, std::function<float()> get, float to, float duration,
                              std::function<void(float)> set) {
    Tween& t = make(owner, duration);
    auto from = std::make_shared<float>(0.0f);
    // `get` is called once, after any delay, so the change starts from the value current at that
    // moment.
    t.begin_ = [from, get = std::move(get)] { *from = get(); };
    t.apply_ = [from, to, set = std::move(set)](float k) { set(*from + (to - *from) * k); };
    return t;
}

Tween& TweenSystem::value(SceneObject& owner, const glm::vec3& from, const glm::vec3& to, float duration,
                          std::function<void(const glm::vec3&)> set) {
    Tween& t = make(owner, duration);
    t.begin_ = [] {};
    t.apply_ = [from, to, set = std::move(set)](float k) { set(glm::mix(from, to, k)); };
    return t;
}

// An empty tween whose duration is the wait. `fn` is dropped uncalled if the owner goes away or
// the tween is cancelled before its time is up.
Tween& TweenSystem::delayedCall(SceneObject& owner, float duration, std::function<void()> fn) {
    Tween& t = make(owner, duration);
    t.begin_ = [] {};
    t.apply_ = [](float) {};
    t.ease_ = Ease::Linear;
    t.onComplete_ = std::move(fn);
    return t;
}

// Flags rather than erases, because a callback may call this while update() is walking tweens_.
void TweenSystem::cancel(SceneObject& target) {
    for (auto* list : {&tweens_, &added_})
        for (auto& t : *list)
            if (t->target_.get() == &target) t->cancelled_ = true;
}

bool TweenSystem::isTweening(const SceneObject& target) const {
    for (auto* list : {&tweens_, &added_})
        for (auto& t : *list)
            if (!t->cancelled_ && t->target_.get() == &target) return true;
    return false;
}

void TweenSystem::objectFreed(SceneObject& target) { cancel(target); }

void TweenSystem::update(float dt) {
    updating_ = true;
    // Completion callbacks often start the next step of a sequence; those tweens go to
    // added_ and begin on the next update, so each step gets whole frames.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // This reference stays valid through the callbacks, since make() adds to added_ while
        // updating_ is set.
        Tween& t = *tweens_[i];
        if (t.cancelled_) continue;
        if (!t.target_) {
            t.cancelled_ = true;
            continue;
        }
        t.elapsed_ += dt;
        if (t.elapsed_ < t.delay_) continue;
        if (!t.begun_) {
            t.begun_ = true;
            t.begin_();
        }
        // Time beyond the delay counts: with a delay of 0.5 and steps of 0.2, the third step
        // starts the tween with run at 0.1.
        float run = t.elapsed_ - t.delay_;
        // Testing for a zero duration first avoids dividing by it, and the last step uses exactly
        // 1, so the end value is reached even after a long frame.
        bool done = t.duration_ <= 0 || run >= t.duration_;
        float k = done ? 1.0f : applyEase(t.ease_, run / t.duration_);
        t.apply_(k);
        if (done) {
            // Set before the callback, so isTweening() no longer counts this tween when the
            // callback asks.
            t.cancelled_ = true;  // finished; removed below
            // target_ is tested again because apply_ runs caller code that may have removed the
            // object.
            if (t.onComplete_ && t.target_) {
                // Moved into a local so that whatever the callback captured is released right
                // after the call.
                auto fn = std::move(t.onComplete_);
                fn();
            }
        }
    }
    updating_ = false;
    // Sweeps before added_ is appended; a new tween that was already cancelled is skipped and
    // removed by the next update.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->cancelled_; }), tweens_.end());
    for (auto& t : added_) tweens_.push_back(std::move(t));
    added_.clear();
}

}  // namespace tv

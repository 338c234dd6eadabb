// tween/TweenSystem.h — timed property animations on scene objects: local position, local
// rotation (slerp, the shortest way), local Euler angles (as numbers), local scale, and any
// float or vec3 through a setter (UI anchored x/y, alpha, fill amount use that). Each tween
// has a duration, a start delay, an easing and a completion callback. Starting values are
// taken when the delay has passed. Duration 0 sets the value and completes on the next
// update. A tween dies silently with its target object. Advances on scaled time.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Ref.h"
#include "platform/tween/Ease.h"

namespace tv {

class SceneObject;

class Tween {
public:
    Tween& setDelay(float seconds) {
        delay_ = seconds < 0 ? 0 : seconds;
        return *this;
    }
    Tween& setEase(Ease e) {
        ease_ = e;
        return *this;
    }
    Tween& onComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }
    void cancel() { cancelled_ = true; }
    uint64_t id() const { return id_; }
    float duration() const { return duration_; }

private:
    friend class TweenSystem;
    Ref<SceneObject> target_;
    std::function<void()> begin_;       // captures the starting value
    std::function<void(float)> apply_;  // eased progress 0..1
    std::function<void()> onComplete_;
    float duration_ = 0;
    float delay_ = 0;
    float elapsed_ = 0;
    Ease ease_ = kDefaultEase;
    bool begun_ = false;
    bool cancelled_ = false;
    uint64_t id_ = 0;
};

class TweenSystem {
public:
    Tween& moveLocal(SceneObject& target, const glm::vec3& to, float duration);
    Tween& move(SceneObject& target, const glm::vec3& worldTo, float duration);
    Tween& rotateLocal(SceneObject& target, const glm::quat& to, float duration);
    // Slerp to the orientation of these Euler degrees (the shortest way round).
    Tween& rotateLocalEuler(SceneObject& target, const glm::vec3& eulerDeg, float duration);
    // Animates the three Euler numbers from `from` to `to` (no wrapping; 350→10 goes back 340).
    Tween& eulerLocal(SceneObject& target, const glm::vec3& from, const glm::vec3& to, float duration);
    Tween& scaleLocal(SceneObject& target, const glm::vec3& to, float duration);
    // Any float owned by `owner` (the tween dies with it).
    Tween& value(SceneObject& owner, float from, float to, float duration, std::function<void(float)> set);
    // From a getter read when the delay has passed.
    Tween& valueFrom(SceneObject& owner, std::function<float()> get, float to, float duration,
                     std::function<void(float)> set);
    Tween& value(SceneObject& owner, const glm::vec3& from, const glm::vec3& to, float duration,
                 std::function<void(const glm::vec3&)> set);
    // Nothing but a wait: completes after duration (plus delay).
    Tween& delayedCall(SceneObject& owner, float duration, std::function<void()> fn);

    void cancel(SceneObject& target);  // no callbacks
    bool isTweening(const SceneObject& target) const;
    size_t activeCount() const { return tweens_.size(); }

    // Called by the runtime each frame with scaled seconds.
    void update(float dt);
    void objectFreed(SceneObject& target);

private:
    Tween& make(SceneObject& target, float duration);
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::vector<std::unique_ptr<Tween>> added_;  // created during update: start next update
    bool updating_ = false;
    uint64_t nextId_ = 1;
};

}  // namespace tv

/*
 * Moves an object along timed keys. Play() rewinds and poses the object at once; update() then
 * advances t_ by scaled frame time, wraps or ends it at the last key's time, and apply() turns t_
 * into a pose between two neighbouring keys.
 */
#include "platform/tween/KeyframeAnimation.h"

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

void KeyframeAnimation::registerType(ReflectionRegistry& reg) {
    reg.structType<Keyframe>("Keyframe")
        .field("time", &Keyframe::time)
        .field("position", &Keyframe::position)
        .field("rotation", &Keyframe::rotation);
    reg.component<KeyframeAnimation>("KeyframeAnimation")
        .field("keys", &KeyframeAnimation::keys)
        .field("loop", &KeyframeAnimation::loop)
        .field("playOnStart", &KeyframeAnimation::playOnStart)
        .field("animateRotation", &KeyframeAnimation::animateRotation)
        .field("faceAlongPath", &KeyframeAnimation::faceAlongPath)
        .field("speed", &KeyframeAnimation::speed)
        .op("Play", &KeyframeAnimation::Play)
        .op("Pause", &KeyframeAnimation::Pause)
        .op("Resume", &KeyframeAnimation::Resume)
        .op("Stop", &KeyframeAnimation::Stop)
        .validate([](KeyframeAnimation& a) -> Result<void> {
            // Equal times are allowed and make a jump, because apply() moves on to the later of
            // the two keys.
            for (size_t i = 1; i < a.keys.size(); ++i)
                if (a.keys[i].time < a.keys[i - 1].time) return fail("keys: times must not go backwards");
            return {};
        });
}

void registerTweenTypes(ReflectionRegistry& reg) { KeyframeAnimation::registerType(reg); }

void KeyframeAnimation::Play() {
    t_ = 0;
    playing_ = true;
    apply();
}

void KeyframeAnimation::Pause() { playing_ = false; }

// Keeps t_, so after a finished run it continues from the end; only Play() rewinds.
void KeyframeAnimation::Resume() { playing_ = !keys.empty(); }

// Does not call apply(), so the object stays in its current pose although t_ is back at 0.
void KeyframeAnimation::Stop() {
    playing_ = false;
    t_ = 0;
}

void KeyframeAnimation::start() {
    if (playOnStart) Play();
}

void KeyframeAnimation::update() {
    if (!playing_ || keys.empty()) return;
    t_ += runtime().time().deltaTime() * speed;
    float len = length();
    if (t_ >= len) {
        // A zero length must not reach fmod, which would return NaN. Wrapping keeps the overshoot:
        // with length 2, t_ = 2.3 becomes 0.3.
        if (loop && len > 0) {
            t_ = std::fmod(t_, len);
        } else {
            t_ = len;
            playing_ = false;
        }
    }
    apply();
}

void KeyframeAnimation::apply() {
    if (keys.empty()) return;
    // Finds the last key at or before t_. With keys at 0, 1 and 3 and t_ = 2, i is 1 and k below
    // is 0.5.
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t_) ++i;
    const Keyframe& a = keys[i];
    const Keyframe& b = i + 1 < keys.size() ? keys[i + 1] : keys[i];
    float span = b.time - a.time;
    // The clamp holds the first pose while t_ is still before a first key later than 0. On the
    // last key b equals a, so span is 0 and that pose is held.
    float k = span > 0 ? glm::clamp((t_ - a.time) / span, 0.0f, 1.0f) : 0.0f;
    Transform& tr = transform();
    glm::vec3 pos = glm::mix(a.position, b.position, k);
    tr.setLocalPosition(pos);
    if (faceAlongPath) {
        glm::vec3 dir = b.position - a.position;
        // Without movement between the keys there is no direction, so the previous heading stays.
        if (glm::dot(dir, dir) > 1e-8f) {
            float yaw = std::atan2(dir.x, dir.z) * 57.2957795f;
            tr.setLocalEulerAngles({0, yaw, 0});
        }
    } else if (animateRotation) {
        glm::quat qa = quatFromEuler(a.rotation), qb = quatFromEuler(b.rotation);
        // Negating a quaternion leaves its rotation unchanged; the flip picks the shorter arc.
        if (glm::dot(qa, qb) < 0) qb = -qb;
        tr.setLocalRotation(glm::slerp(qa, qb, k));
    }
}

}  // namespace tv

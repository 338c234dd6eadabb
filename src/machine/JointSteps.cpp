/*
 * Carries out the shared joint movements: pure functions work out the next position or angle, and
 * slideStep and rotateStep apply it to a scene part. Sliding starts from the part's current
 * position, while rotation starts from the caller's stored angles, so those must be kept between
 * calls. MissingRefs has memory of its own, to log a field once.
 */
#include "machine/JointSteps.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace joints {

glm::vec3 slideToward(const glm::vec3& from, const glm::vec3& to, float distance) {
    // Avoids a division by a zero length below, even if distance is negative.
    if (from == to) return to;
    glm::vec3 delta = to - from;
    float length = glm::length(delta);
    // With 0.03 left and a step of 0.05 this lands on the end instead of passing it and swinging
    // back on the next step.
    if (length <= distance) return to;
    return from + delta / length * distance;
}

// Reversed limits have a defined result here, unlike with std::clamp: limits 50 and 10 turn 30
// into 50.
float clampToLimits(float value, float minValue, float maxValue) {
    if (value < minValue) return minValue;
    if (value > maxValue) return maxValue;
    return value;
}

void slideStep(tv::SceneObject& part, const glm::vec3& target, float distance) {
    tv::Transform& t = part.transform();
    t.setLocalPosition(slideToward(t.localPosition(), target, distance));
}

float wrapIntoLimits(float value, float minValue, float maxValue) {
    if (value >= minValue && value <= maxValue) return value;
    // One turn each way is tried: with limits -20 and 125, 345 becomes -15. An angle that fits
    // neither way is returned as it was, and rotateStep's clamp then pins it.
    for (float turn : {-360.0f, 360.0f})
        if (value + turn >= minValue && value + turn <= maxValue) return value + turn;
    return value;
}

void rotateStep(tv::SceneObject& joint, glm::vec3& stored, int axis, float delta, float minValue, float maxValue) {
    // Keeps a bad axis number from indexing outside the three angles.
    axis = std::clamp(axis, 0, 2);
    // Our rear joints' limits straddle 0 (e.g. -20..125) while the scene graph reports
    // angles in [0, 360): a task that stores a reported 345 means -15, not "past 125".
    stored[axis] = clampToLimits(wrapIntoLimits(stored[axis], minValue, maxValue) + delta, minValue, maxValue);
    joint.transform().setLocalEulerAngles(stored);
}

void facePair(const tv::Ref<tv::SceneObject>& half1, const tv::Ref<tv::SceneObject>& half2) {
    tv::SceneObject* a = half1.get();
    tv::SceneObject* b = half2.get();
    if (!a || !b) return;
    a->transform().lookAt(b->transform().position(), a->transform().up());
    // Reads b's position and up after a has turned, which matters if b hangs below a in the scene.
    b->transform().lookAt(a->transform().position(), b->transform().up());
}

void applyPitch(float& stored, const tv::Ref<tv::AudioSource>& source, float pitch) {
    stored = pitch;
    if (tv::AudioSource* s = source.get()) s->pitch = pitch;
}

bool MissingRefs::check(bool present, const tv::Component& owner, std::string_view type, std::string_view field) {
    if (present) return true;
    // Fields are remembered by name alone, so two owners sharing one MissingRefs would hide each
    // other's messages.
    if (std::find(reported_.begin(), reported_.end(), field) == reported_.end()) {
        reported_.emplace_back(field);
        tv::Log::error(owner.object().path() + " " + std::string(type) + ": " + std::string(field) + " is not set");
    }
    return false;
}

}  // namespace joints

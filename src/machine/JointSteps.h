// machine/JointSteps.h — the mechanics every hydraulic joint controller of the machine shares:
// the key chord (enable + direction), the sliding step toward an end position, the rotating
// step with its clamp, piston halves turned to face each other, and the hydraulic pitch.
// Holds no state and reads no scene: the controllers own their fields and call these.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace tv {
class AudioSource;
class Component;
class SceneObject;
}  // namespace tv

namespace joints {

constexpr float kMovingPitch = 1.14f;  // hydraulic pitch while a joint moves
constexpr float kRestPitch = 1.0f;     // after a direction key is released

// Forward test, then an independent back test; a release of a direction key (whatever the
// enable key does) resets the pitch. Both chords held run forward and then back.
template <class Forward, class Back, class SetPitch>
void evaluateChord(const tv::Input& in, int enable, int forward, int back, Forward&& stepForward,
                   Back&& stepBack, SetPitch&& setPitch) {
    if (in.getKey(enable) && in.getKey(forward)) {
        stepForward();
        setPitch(kMovingPitch);
    } else if (in.getKeyUp(forward)) {
        setPitch(kRestPitch);
    }
    if (in.getKey(enable) && in.getKey(back)) {
        stepBack();
        setPitch(kMovingPitch);
    } else if (in.getKeyUp(back)) {
        setPitch(kRestPitch);
    }
}

// Moves `from` by at most `distance` toward `to`, landing exactly on it when within reach.
glm::vec3 slideToward(const glm::vec3& from, const glm::vec3& to, float distance);
// The joint limits: the minimum is tested first, so swapped limits pin to the minimum.
float clampToLimits(float value, float minValue, float maxValue);
// The same angle one turn up or down when that lies inside the limits, else unchanged.
float wrapIntoLimits(float value, float minValue, float maxValue);

// One sliding step of `part`'s local position toward `target` (metres per step).
void slideStep(tv::SceneObject& part, const glm::vec3& target, float distance);
// One rotating step: stored[axis] += delta, clamped, then the whole triple becomes the
// joint's local orientation (Euler degrees, the scene graph's convention).
void rotateStep(tv::SceneObject& joint, glm::vec3& stored, int axis, float delta, float minValue, float maxValue);

// Half 1 faces half 2, then half 2 faces half 1, each keeping its own up as reference.
// Skipped unless both halves are present.
void facePair(const tv::Ref<tv::SceneObject>& half1, const tv::Ref<tv::SceneObject>& half2);

// The pitch a controller last set, mirrored onto its sound source when there is one.
void applyPitch(float& stored, const tv::Ref<tv::AudioSource>& source, float pitch);

// Logs once per field that a required reference is missing; the caller then skips the step.
class MissingRefs {
public:
    // True when `present`; otherwise logs "<path> <type>: <field> is not set" the first time.
    bool check(bool present, const tv::Component& owner, std::string_view type, std::string_view field);

private:
    std::vector<std::string> reported_;
};

}  // namespace joints

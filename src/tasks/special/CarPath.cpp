/*
 * Moves and turns a whole keyframe path so that its pose at the current play time falls on the
 * object's present pose. poseAt works out where the path would put the object, and rebasePathHere
 * applies the difference to every key, keeping the shape of the path.
 */
#include "tasks/special/CarPath.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/KeyframeAnimation.h"

namespace special {

namespace {

constexpr float kDegPerRad = 57.2957795f;

// Angle of the rotated +Z axis on the ground plane: +Z gives 0 and +X gives 90.
float headingOf(const glm::quat& q) {
    glm::vec3 f = q * glm::vec3(0, 0, 1);
    return std::atan2(f.x, f.z) * kDegPerRad;
}

// Where the path puts the object at time t: position and heading (degrees about +Y).
void poseAt(const tv::KeyframeAnimation& path, float t, glm::vec3& position, float& heading) {
    const auto& keys = path.keys;
    // Finds the last key at or before t, and needs at least one key. Before the first key the
    // clamp holds k at 0; from the last key on, a and b are the same key, so span is 0 and the
    // heading comes from its rotation.
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    const tv::Keyframe& a = keys[i];
    const tv::Keyframe& b = i + 1 < keys.size() ? keys[i + 1] : keys[i];
    float span = b.time - a.time;
    float k = span > 0 ? glm::clamp((t - a.time) / span, 0.0f, 1.0f) : 0.0f;
    position = glm::mix(a.position, b.position, k);
    glm::vec3 dir = b.position - a.position;
    // Keys at the same spot give no direction, so the heading then falls back to the key
    // rotations.
    if (path.faceAlongPath && glm::dot(dir, dir) > 1e-8f) {
        heading = std::atan2(dir.x, dir.z) * kDegPerRad;
        return;
    }
    glm::quat qa = tv::quatFromEuler(a.rotation), qb = tv::quatFromEuler(b.rotation);
    // q and -q are the same rotation; matching signs selects the shorter arc.
    if (glm::dot(qa, qb) < 0) qb = -qb;
    heading = headingOf(glm::slerp(qa, qb, k));
}

}  // namespace

void rebasePathHere(tv::KeyframeAnimation& path) {
    if (path.keys.empty()) return;
    glm::vec3 onPath;
    float pathHeading = 0;
    poseAt(path, path.playTime(), onPath, pathHeading);
    const tv::Transform& tr = path.object().transform();
    const glm::vec3 here = tr.localPosition();
    const float turn = headingOf(tr.localRotation()) - pathHeading;
    const glm::quat r = glm::angleAxis(turn / kDegPerRad, glm::vec3(0, 1, 0));
    for (tv::Keyframe& key : path.keys) {
        // Turns each key about the path's current point, then carries that point to the object.
        // With onPath (10,0,0), here (2,0,5) and a turn of 90, a key at (10,0,3) has offset
        // (0,0,3), which becomes (3,0,0), so the key lands at (5,0,5).
        key.position = here + r * (key.position - onPath);
        key.rotation.y += turn;  // yaw is applied last, so adding to it turns about +Y
    }
}

}  // namespace special

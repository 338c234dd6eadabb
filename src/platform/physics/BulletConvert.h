// physics/BulletConvert.h — conversions between glm (the rest of the engine) and Bullet's
// maths types, and the pose comparison both sides of the sync use. Both use the same numbers for the same rotation, so nothing flips here: the
// world stays left-handed, +Y up, +Z forward on both sides.
#pragma once
#include <LinearMath/btTransform.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tv {

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

// Equal to a micrometre / a millionth of each basis axis: float round trips through the
// scene's transforms do not count as moves.
inline bool samePose(const btTransform& a, const btTransform& b) {
    const float eps = 1e-6f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    for (int i = 0; i < 3; ++i)
        if ((a.getBasis()[i] - b.getBasis()[i]).length2() > eps * eps) return false;
    return true;
}

}  // namespace tv

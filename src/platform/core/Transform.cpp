#include "platform/core/Transform.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif


#include "platform/core/SceneObject.h"

namespace tv {

namespace {
constexpr float kDegToRad = 0.01745329251994329577f;
constexpr float kRadToDeg = 57.2957795130823208768f;
}  // namespace

// fmod keeps the sign of its input, hence the added turn: -90 gives 270, while 725 gives 5.
float wrapDegrees(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    // fmod of a tiny negative can round up to exactly 360
    return (w >= 360.0f || w == 0.0f) ? 0.0f : w;  // also turns -0 into 0
}

glm::quat quatFromEuler(const glm::vec3& e) {
    glm::quat qx = glm::angleAxis(e.x * kDegToRad, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(e.y * kDegToRad, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(e.z * kDegToRad, glm::vec3(0, 0, 1));
    return qy * qx * qz;  // applied to a vector: Z first, then X, then Y
}

glm::vec3 eulerFromQuat(const glm::quat& qIn) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]; R = Ry * Rx * Rz gives R(1,2) = -sin x.
    float r12 = m[2][1];
    // The clamp stops a rounded sine just past 1 from making asin return NaN. asin covers -90 to
    // 90, so (100, 0, 0) reads back as about (80, 180, 180), the same orientation.
    float x = std::asin(glm::clamp(-r12, -1.0f, 1.0f));
    float y, z;
    if (std::fabs(r12) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold the roll into the yaw
        z = 0;
        // Near x = ±90 yaw and roll turn about one axis, so only their combination can be
        // recovered: (90, 30, 10) reads back as about (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg)};
}

void Transform::markDirty() { owner_.markSubtreeDirty(); }

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}

void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markDirty();
}

void Transform::recompute() const {
    // Affine all the way down: rotation·scale as a 3×3 plus an origin, so a node costs one
    // 3×3 product with its parent instead of three 4×4 ones.
    glm::mat3 basis = glm::mat3_cast(localRotation_);
    if (localScale_ != glm::vec3(1.0f)) {  // the common case skips a product that changes nothing
        basis[0] *= localScale_.x;
        basis[1] *= localScale_.y;
        basis[2] *= localScale_.z;
    }
    const SceneObject* p = owner_.parent();
    if (!p) {
        world_ = glm::mat4(glm::vec4(basis[0], 0), glm::vec4(basis[1], 0), glm::vec4(basis[2], 0),
                           glm::vec4(localPosition_, 1));
        dirty_ = false;
        return;
    }
    const glm::mat4& pw = p->transform().localToWorld();
#if defined(__SSE2__)
    // A column at a time, four lanes wide, summed in the order glm's scalar products use, so
    // the matrix is bit-identical to theirs (SSE2 has no fused multiply-add) at half the cost.
    const __m128 c0 = _mm_loadu_ps(&pw[0][0]), c1 = _mm_loadu_ps(&pw[1][0]), c2 = _mm_loadu_ps(&pw[2][0]);
    auto column = [&](const glm::vec3& v) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, _mm_set1_ps(v.x)), _mm_mul_ps(c1, _mm_set1_ps(v.y))),
                          _mm_mul_ps(c2, _mm_set1_ps(v.z)));
    };
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));  // w: exactly +0
    _mm_storeu_ps(&world_[0][0], _mm_and_ps(column(basis[0]), xyz));
    _mm_storeu_ps(&world_[1][0], _mm_and_ps(column(basis[1]), xyz));
    _mm_storeu_ps(&world_[2][0], _mm_and_ps(column(basis[2]), xyz));
    // The parent's column w lanes are 0, 0, 0 and 1, so w comes out exactly 1.
    _mm_storeu_ps(&world_[3][0], _mm_add_ps(column(localPosition_), _mm_loadu_ps(&pw[3][0])));
#else
    glm::mat3 pBasis(pw);
    glm::vec3 origin = pBasis * localPosition_ + glm::vec3(pw[3]);
    basis = pBasis * basis;
    world_ = glm::mat4(glm::vec4(basis[0], 0), glm::vec4(basis[1], 0), glm::vec4(basis[2], 0), glm::vec4(origin, 1));
#endif
    dirty_ = false;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorld()[3]); }

glm::quat Transform::rotation() const {
    glm::quat q = localRotation_;
    // Each ancestor goes on the left so that it applies after the rotations below it. Scale stays
    // out, which keeps the result a pure rotation.
    for (SceneObject* p = owner_.parent(); p; p = p->parent()) q = p->transform().localRotation_ * q;
    return glm::normalize(q);
}

glm::vec3 Transform::lossyScale() const {
    const glm::mat4& m = localToWorld();
    // Lengths carry no sign, so a mirrored scale of -2 reads back as 2.
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

void Transform::setPosition(const glm::vec3& p) {
    SceneObject* parent = owner_.parent();
    setLocalPosition(parent ? parent->transform().inverseTransformPoint(p) : p);
}

void Transform::setRotation(const glm::quat& q) {
    SceneObject* parent = owner_.parent();
    setLocalRotation(parent ? glm::inverse(parent->transform().rotation()) * q : q);
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SceneObject* parent = owner_.parent();
    if (parent) {
        // Writes the fields directly so that the subtree is marked once, not twice.
        localPosition_ = parent->transform().inverseTransformPoint(p);
        localRotation_ = glm::normalize(glm::inverse(parent->transform().rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    markDirty();
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& upHint) {
    glm::vec3 dir = target - position();
    // A target within a millionth of a unit gives no direction, so the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = upHint;
    if (glm::dot(up, up) < 1e-12f) up = {0, 1, 0};
    glm::vec3 right = glm::cross(glm::normalize(up), dir);
    if (glm::dot(right, right) < 1e-10f) {
        // Looking along the up reference: any right axis perpendicular to dir will do.
        right = glm::cross(std::fabs(dir.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), dir);
    }
    right = glm::normalize(right);
    glm::vec3 newUp = glm::cross(dir, right);
    glm::mat3 basis(right, newUp, dir);  // columns: +X, +Y, +Z in world
    setRotation(glm::quat_cast(basis));
}

void Transform::translate(const glm::vec3& d, bool worldSpace) {
    if (worldSpace)
        setPosition(position() + d);
    else
        setLocalPosition(localPosition_ + localRotation_ * d);
}

void Transform::rotate(const glm::vec3& eulerDeg, bool worldSpace) {
    // The side of the product picks the axes: on the left r turns about the world's, on the right
    // about the object's own.
    glm::quat r = quatFromEuler(eulerDeg);
    if (worldSpace)
        setRotation(r * rotation());
    else
        setLocalRotation(localRotation_ * r);
}

}  // namespace tv

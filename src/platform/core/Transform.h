// core/Transform.h — position, rotation and scale of a scene object, local and world.
// World values are cached and recomputed only for what moved (a dirty flag down the subtree).
// A node is made clean only after its parent, so a dirty node's whole subtree is dirty: marking
// stops there. A tree update is bound by memory, not arithmetic: the fields it touches sit
// together (see SceneObject), and the basis is rebuilt from the quaternion on recompute.
// Euler angles are degrees, applied Z first, then X, then Y; reported in [0, 360).
// A transform does not know about physics: bodies read and write it through SceneObject hooks.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tv {

class SceneObject;

// Orientation from Euler degrees (x, y, z): turn about Z, then X, then Y.
glm::quat quatFromEuler(const glm::vec3& eulerDeg);
// The Euler degrees of an orientation, each in [0, 360).
glm::vec3 eulerFromQuat(const glm::quat& q);
// Wraps an angle into [0, 360).
float wrapDegrees(float deg);

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    glm::vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalEulerAngles(const glm::vec3& eulerDeg) { setLocalRotation(quatFromEuler(eulerDeg)); }
    void setLocalScale(const glm::vec3& s);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    void setEulerAngles(const glm::vec3& eulerDeg) { setRotation(quatFromEuler(eulerDeg)); }
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    // Turns the forward axis (+Z) onto target, keeping `up` as close to up as it can.
    void lookAt(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});
    void translate(const glm::vec3& delta, bool worldSpace = false);
    void rotate(const glm::vec3& eulerDeg, bool worldSpace = false);

    const glm::mat4& localToWorld() const {
        if (dirty()) recompute();
        return world_;
    }
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    glm::vec3 transformPoint(const glm::vec3& p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1)); }
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const { return glm::vec3(worldToLocal() * glm::vec4(p, 1)); }
    glm::vec3 transformDirection(const glm::vec3& d) const { return rotation() * d; }

    SceneObject& object() const { return owner_; }
    // Differs from a value read earlier whenever this transform or an ancestor changed since;
    // bodies and renderers compare it to see whether they must resync. Reading it brings the
    // world values up to date, which is what lets the next change reach this node.
    unsigned version() const {
        if (dirty()) recompute();
        return version_;
    }
    void markDirty();

private:
    friend class SceneObject;
    void recompute() const;
    bool dirty() const { return dirty_; }
    void setDirty() { dirty_ = true; }
    // What a read and a recompute touch, together: 120 bytes that SceneObject keeps in its
    // first two cache lines; the flag and the version share the first with most of the matrix.
    mutable bool dirty_ = true;
    unsigned version_ = 0;
    SceneObject& owner_;
    mutable glm::mat4 world_{1.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localPosition_{0.0f};
    glm::vec3 localScale_{1.0f};
};

}  // namespace tv

// physics/Rigidbody.h — makes its object (and the colliders at and below it, up to the next
// body) one simulated body. Pose sync runs both ways: the physics step writes a dynamic
// body's pose to its object, and an object moved from code is moved (teleported) in the
// world at the next step; a kinematic body follows its object and pushes what it meets.
//
// Units: kg, metres, seconds; angular velocity in degrees per second. The centre of mass is
// in the object's local space; until set it follows the colliders (volume-weighted).
// Constraints freeze world axes. Forces added between steps act in the next one.
#pragma once
#include "platform/core/Component.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

class PhysicsSystem;
struct BodyRecord;

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    void setMass(float kg);
    float drag() const { return drag_; }
    void setDrag(float perSecond);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float perSecond);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);

    const RigidbodyConstraints& constraints() const { return constraints_; }
    void setConstraints(const RigidbodyConstraints& c);
    void freezeAll() { setConstraints(RigidbodyConstraints::all()); }
    void freezeNone() { setConstraints(RigidbodyConstraints::none()); }

    // Local space of the object; while automatic, read back what the colliders give.
    glm::vec3 centerOfMass() const;
    void setCenterOfMass(const glm::vec3& local);
    void resetCenterOfMass();  // back to automatic
    bool automaticCenterOfMass() const { return automaticCenterOfMass_; }
    glm::vec3 worldCenterOfMass() const;

    glm::vec3 velocity() const;         // m/s of the centre of mass
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // degrees per second, world axes
    void setAngularVelocity(const glm::vec3& degPerSecond);
    glm::vec3 pointVelocity(const glm::vec3& worldPoint) const;

    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);  // N·m, world axes

    bool isSleeping() const;
    void sleep();
    void wakeUp();
    bool inWorld() const { return record_ != nullptr; }

    Result<void> check() const;

    void onEnable() override;
    void onDisable() override;
    ~Rigidbody() override;

    static void registerType(ReflectionRegistry& reg);

private:
    friend class PhysicsSystem;
    void changed();  // a value the Bullet body copies was set

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_;
    bool automaticCenterOfMass_ = true;
    glm::vec3 centerOfMass_{0};
    PhysicsSystem* system_ = nullptr;
    BodyRecord* record_ = nullptr;
};

}  // namespace tv

// tests/platform/physics/PhysicsTestWorld.h — a headless runtime with a PhysicsSystem and the
// physics types registered, plus builders for the small worlds the physics tests step:
// ground, boxes, a four-wheel body. Steps are 50 Hz fixed steps.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/RegisterPlatform.h"
#include "support/HeadlessScene.h"

namespace physicstest {

// Records the trigger callbacks its object receives, as "enter:Other" lines.
struct TriggerLog : tv::Component {
    std::vector<std::string> lines;
    void onTriggerEnter(tv::Collider& o) override { lines.push_back("enter:" + o.object().name()); }
    void onTriggerStay(tv::Collider& o) override { lines.push_back("stay:" + o.object().name()); }
    void onTriggerExit(tv::Collider& o) override { lines.push_back("exit:" + o.object().name()); }
    int count(const std::string& line) const;
    // The lines with runs of the same line folded: "stay:Box" ×5 becomes one "stay:Box".
    std::vector<std::string> folded() const;
};

struct Vehicle {
    tv::SceneObject* body;
    tv::Rigidbody* rb;
    std::vector<tv::WheelCollider*> front, rear;
    void drive(float motorTorque, float brakeTorque, float steerDeg);
};

class PhysicsTestWorld {
public:
    PhysicsTestWorld();

    tvtest::HeadlessScene& headless() { return scene_; }
    tv::Scene& scene() { return scene_.scene(); }
    tv::PhysicsSystem& physics() { return *physics_; }

    tv::SceneObject& object(const std::string& name, glm::vec3 position, tv::SceneObject* parent = nullptr);
    // A static box of `size` whose top face is at y = 0 (layer "ground").
    tv::SceneObject& ground(glm::vec3 size = {200, 1, 200});
    tv::SceneObject& box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1), float mass = 1);
    tv::SceneObject& trigger(const std::string& name, glm::vec3 position, glm::vec3 size);
    // 1000 kg, 2 × 0.8 × 4 m chassis, wheels of radius 0.4 at (±1, −0.2, ±1.5), centre of
    // mass lowered to y −0.4; standing on the ground after settle().
    Vehicle vehicle(glm::vec3 position);

    void step(int count = 1);
    void seconds(float s) { step(static_cast<int>(s * 50 + 0.5f)); }

private:
    tvtest::HeadlessScene scene_{tv::registerPlatformTypes, tvtest::HeadlessScene::NoSubsystems{}};  // physics only, ours
    tv::PhysicsSystem* physics_;
};

// Heading of an object's forward (+Z) about +Y, degrees; positive toward +X.
float headingDeg(const tv::SceneObject& o);

}  // namespace physicstest

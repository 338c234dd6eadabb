/*
 * Builds the small worlds that the physics tests step and gives them ways to read the outcome. The
 * constructor makes sure that a physics system and its types are present before any builder adds a
 * component. The builders all go through object(), then add colliders and, for things that move, a
 * Rigidbody last. Objects and components belong to the scene, so the references and pointers
 * handed out last only as long as those objects do.
 */
#include "PhysicsTestWorld.h"

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/scene/ReflectionRegistry.h"

namespace physicstest {

int TriggerLog::count(const std::string& line) const {
    int n = 0;
    // The whole line has to match; each match adds 1, as the comparison turns into an int.
    for (auto& l : lines) n += l == line;
    return n;
}

std::vector<std::string> TriggerLog::folded() const {
    std::vector<std::string> out;
    // Only neighbours are folded: a, a, b, a gives a, b, a, so the order of changes is kept.
    for (auto& l : lines)
        if (out.empty() || out.back() != l) out.push_back(l);
    return out;
}

void Vehicle::drive(float motorTorque, float brakeTorque, float steerDeg) {
    // Steering goes to the front wheels only, motor and brake torque to the rear ones only.
    for (auto* w : front) w->setSteerAngle(steerDeg);
    for (auto* w : rear) {
        w->setMotorTorque(motorTorque);
        w->setBrakeTorque(brakeTorque);
    }
}

PhysicsTestWorld::PhysicsTestWorld() {
    // The fixture adds the physics system, as the app does.
    physics_ = scene_.rt().get<tv::PhysicsSystem>();
    // The runtime takes ownership; physics_ only points to it.
    if (!physics_) physics_ = &scene_.rt().install(std::make_unique<tv::PhysicsSystem>());
    if (!scene_.rt().registry().find("Rigidbody")) tv::registerPhysicsTypes(scene_.rt().registry());
}

tv::SceneObject& PhysicsTestWorld::object(const std::string& name, glm::vec3 position, tv::SceneObject* parent) {
    tv::SceneObject& o = scene().createObject(name, parent);
    // The position is relative to the parent, and equals the world position when there is none.
    o.transform().setLocalPosition(position);
    return o;
}

tv::SceneObject& PhysicsTestWorld::ground(glm::vec3 size) {
    // Lowered by half the thickness: the default of 1 puts the centre at -0.5 and the top at 0.
    tv::SceneObject& g = object("Ground", {0, -size.y / 2, 0});
    auto& c = g.addComponent<tv::BoxCollider>();
    c.setSize(size);
    c.setLayer("ground");
    return g;
}

tv::SceneObject& PhysicsTestWorld::box(const std::string& name, glm::vec3 position, glm::vec3 size, float mass) {
    tv::SceneObject& o = object(name, position);
    o.addComponent<tv::BoxCollider>().setSize(size);
    o.addComponent<tv::Rigidbody>().setMass(mass);
    return o;
}

tv::SceneObject& PhysicsTestWorld::trigger(const std::string& name, glm::vec3 position, glm::vec3 size) {
    tv::SceneObject& o = object(name, position);
    auto& c = o.addComponent<tv::BoxCollider>();
    c.setSize(size);
    c.setTrigger(true);
    c.setLayer("triggers");
    return o;
}

Vehicle PhysicsTestWorld::vehicle(glm::vec3 position) {
    Vehicle v;
    v.body = &object("Machine", position);
    tv::SceneObject& chassis = object("Chassis", {0, 0.2f, 0}, v.body);
    auto& c = chassis.addComponent<tv::BoxCollider>();
    c.setSize({2, 0.8f, 4});
    c.setLayer("machine");
    v.rb = &v.body->addComponent<tv::Rigidbody>();
    v.rb->setMass(1000);
    v.rb->setCenterOfMass({0, -0.4f, 0});
    const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    // Entries 0 and 1 lie at z +1.5 and are the front wheels, which makes +Z the driving
    // direction. The split into front and rear below relies on this order.
    float xs[] = {-1, 1, -1, 1}, zs[] = {1.5f, 1.5f, -1.5f, -1.5f};
    for (int i = 0; i < 4; ++i) {
        tv::SceneObject& w = object(names[i], {xs[i], -0.2f, zs[i]}, v.body);
        auto& wc = w.addComponent<tv::WheelCollider>();
        tv::WheelTuning t;
        t.radius = 0.4f;
        t.suspensionDistance = 0.3f;
        t.spring = 40000;
        t.damper = 4000;
        wc.setTuning(t);
        (i < 2 ? v.front : v.rear).push_back(&wc);
    }
    return v;
}

void PhysicsTestWorld::step(int count) {
    for (int i = 0; i < count; ++i) scene_.stepFixed();
}

float headingDeg(const tv::SceneObject& o) {
    glm::vec3 f = o.transform().forward();
    // Gives 0 for +Z, 90 for +X and -90 for -X. The factor is 180 / π, and the height of the
    // forward vector is ignored.
    return std::atan2(f.x, f.z) * 57.29578f;
}

}  // namespace physicstest

// Physics: one 50 Hz fixed step of a busy site — a four-wheel vehicle driving a circle with a
// trigger on its front, 300 resting (sleeping) boxes, 50 triggers (half of them holding a
// resting box, half on the vehicle's path) and a 2,000-triangle ground. Target: under 1 ms
// on one core. BM_PhysicsStepRawBullet builds and steps the same world with Bullet alone
// (a btRaycastVehicle, sensor objects read through the contact manifolds), so the two
// figures give our layer's overhead (target: at most 15%).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace {

constexpr float kDt = 0.02f;
constexpr int kSettleSteps = 300;  // the boxes fall asleep, the vehicle gets going
constexpr float kPi = 3.14159265f;

// ---- the site, shared by both builds ----

struct Site {
    std::vector<glm::vec3> groundVertices;
    std::vector<int> groundIndices;
    std::vector<glm::vec3> boxes;                // 1 m cubes, resting on the ground
    std::vector<glm::vec3> triggerCentres;       // 2 m cubes
    glm::vec3 vehicleStart{-15, 0.9f, 0};
    float wheelX = 1, wheelY = -0.2f, wheelZ = 1.5f, wheelRadius = 0.4f, travel = 0.3f;
    float chassisMass = 1000, steerDeg = 15;
    bool parked = false;  // the resting site: vehicle braked where it stands, nothing driving
};

Site makeSite() {
    Site s;
    // 25 × 40 quads over 100 × 100 m: 2,000 triangles.
    const int nx = 25, nz = 40;
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) s.groundVertices.push_back({-50 + 100.0f * i / nx, 0, -50 + 100.0f * j / nz});
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            int a = j * (nx + 1) + i, b = a + 1, c = a + nx + 1, d = c + 1;
            s.groundIndices.insert(s.groundIndices.end(), {a, c, b, b, c, d});
        }
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j < 20; ++j) s.boxes.push_back({15 + 2.0f * i, 0.5f, -19 + 2.0f * j});
    for (int k = 0; k < 25; ++k) s.triggerCentres.push_back(s.boxes[static_cast<size_t>(k * 12)] + glm::vec3(0, 0.5f, 0));
    // The vehicle circles to the right about a point about 11 m to its right.
    glm::vec3 centre = s.vehicleStart + glm::vec3(11, 0, 0);
    for (int k = 0; k < 25; ++k) {
        float a = 2 * kPi * k / 25;
        s.triggerCentres.push_back({centre.x - 11 * std::cos(a), 1, 11 * std::sin(a)});
    }
    return s;
}

// Keeps the speed near 5 m/s, as a driver would.
float throttle(float speed) { return speed < 5 ? 300.0f : 0.0f; }

// ---- our engine ----

struct Counter : tv::Component {
    int events = 0;
    void onTriggerEnter(tv::Collider&) override { ++events; }
    void onTriggerStay(tv::Collider&) override { ++events; }
    void onTriggerExit(tv::Collider&) override { ++events; }
};

struct EngineSite {
    tv::Runtime rt;
    tv::PhysicsSystem* physics;
    tv::Rigidbody* chassis = nullptr;
    std::vector<tv::WheelCollider*> front, rear;

    explicit EngineSite(const Site& s) {
        physics = &rt.install(std::make_unique<tv::PhysicsSystem>());
        tv::Scene& scene = rt.scene();
        auto& ground = scene.createObject("Ground");
        auto& mesh = ground.addComponent<tv::MeshCollider>();
        mesh.setLayer("ground");
        mesh.setMesh(s.groundVertices, s.groundIndices);
        for (size_t i = 0; i < s.boxes.size(); ++i) {
            auto& b = scene.createObject("Box" + std::to_string(i));
            b.transform().setPosition(s.boxes[i]);
            b.addComponent<tv::BoxCollider>();
            b.addComponent<tv::Rigidbody>().setMass(20);
        }
        for (size_t i = 0; i < s.triggerCentres.size(); ++i) {
            auto& t = scene.createObject("Trigger" + std::to_string(i));
            t.transform().setPosition(s.triggerCentres[i]);
            auto& c = t.addComponent<tv::BoxCollider>();
            c.setSize(glm::vec3(2));
            c.setTrigger(true);
            c.setLayer("triggers");
            t.addComponent<Counter>();
        }
        auto& machine = scene.createObject("Machine");
        machine.transform().setPosition(s.vehicleStart);
        auto& body = scene.createObject("Chassis", &machine);
        body.transform().setLocalPosition({0, 0.2f, 0});
        auto& bc = body.addComponent<tv::BoxCollider>();
        bc.setSize({2, 0.8f, 4});
        bc.setLayer("machine");
        auto& bucket = scene.createObject("Bucket", &machine);
        bucket.transform().setLocalPosition({0, 0, 2.5f});
        auto& tc = bucket.addComponent<tv::BoxCollider>();
        tc.setSize({1, 0.5f, 0.5f});
        tc.setTrigger(true);
        chassis = &machine.addComponent<tv::Rigidbody>();
        chassis->setMass(s.chassisMass);
        chassis->setCenterOfMass({0, -0.4f, 0});
        for (int i = 0; i < 4; ++i) {
            auto& w = scene.createObject("Wheel" + std::to_string(i), &machine);
            w.transform().setLocalPosition({i % 2 ? s.wheelX : -s.wheelX, s.wheelY, i < 2 ? s.wheelZ : -s.wheelZ});
            auto& wc = w.addComponent<tv::WheelCollider>();
            tv::WheelTuning t;
            t.radius = s.wheelRadius;
            t.suspensionDistance = s.travel;
            t.spring = 40000;
            t.damper = 4000;
            wc.setTuning(t);
            (i < 2 ? front : rear).push_back(&wc);
        }
        parked = s.parked;
        if (!parked)
            for (auto* w : front) w->setSteerAngle(s.steerDeg);
    }

    bool parked = false;

    void step() {
        float motor = parked ? 0.0f : throttle(glm::length(chassis->velocity()));
        for (auto* w : rear) w->setMotorTorque(motor);
        if (parked)
            for (auto* list : {&front, &rear})
                for (auto* w : *list) w->setBrakeTorque(9000);
        physics->fixedStep(kDt);
    }
};

// ---- raw Bullet ----

struct RawSite {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btTriangleMesh> groundMesh;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btCompoundShape> chassisShape;
    std::unique_ptr<btRigidBody> chassis;
    std::unique_ptr<btCollisionObject> bucket;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    long events = 0;

    explicit RawSite(const Site& s) {
        // As configured in our world: one substep per step, statics and sensors not
        // re-bounded every step.
        world.setForceUpdateAllAabbs(false);
        groundMesh = std::make_unique<btTriangleMesh>(true, false);
        for (size_t t = 0; t < s.groundIndices.size(); t += 3) {
            auto v = [&](size_t k) {
                const glm::vec3& p = s.groundVertices[static_cast<size_t>(s.groundIndices[t + k])];
                return btVector3(p.x, p.y, p.z);
            };
            groundMesh->addTriangle(v(0), v(1), v(2), false);
        }
        auto* groundShape = add(std::make_unique<btBvhTriangleMeshShape>(groundMesh.get(), true));
        auto* ground = new btRigidBody(0, nullptr, groundShape);
        objects.emplace_back(ground);
        world.addRigidBody(ground);

        auto* boxShape = add(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
        btVector3 boxInertia;
        boxShape->calculateLocalInertia(20, boxInertia);
        for (auto& p : s.boxes) {
            auto* b = new btRigidBody(20, nullptr, boxShape, boxInertia);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            b->setSleepingThresholds(0.15f, 0.2f);
            objects.emplace_back(b);
            world.addRigidBody(b);
        }
        auto* sensorShape = add(std::make_unique<btBoxShape>(btVector3(1, 1, 1)));
        for (auto& p : s.triggerCentres) {
            auto* t = new btCollisionObject();
            t->setCollisionShape(sensorShape);
            t->setCollisionFlags(t->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            t->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            objects.emplace_back(t);
            world.addCollisionObject(t, btBroadphaseProxy::SensorTrigger,
                                     btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::StaticFilter);
            // Sleeping, so that a box resting inside is not tested again and again.
            t->setActivationState(ISLAND_SLEEPING);
        }

        // Chassis: body frame at the centre of mass, 0.4 m below the machine's origin.
        auto* box = add(std::make_unique<btBoxShape>(btVector3(1, 0.4f, 2)));
        chassisShape = std::make_unique<btCompoundShape>();
        chassisShape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, 0)), box);
        btVector3 inertia;
        box->calculateLocalInertia(s.chassisMass, inertia);
        chassis = std::make_unique<btRigidBody>(s.chassisMass, nullptr, chassisShape.get(), inertia);
        glm::vec3 c = s.vehicleStart + glm::vec3(0, -0.4f, 0);
        chassis->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
        // Parked, the chassis may fall asleep like our bodies (same thresholds); driving, a
        // raw game keeps it awake.
        if (s.parked) chassis->setSleepingThresholds(0.15f, 0.2f);
        else chassis->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(chassis.get());
        auto* bucketShape = add(std::make_unique<btBoxShape>(btVector3(0.5f, 0.25f, 0.25f)));
        bucket = std::make_unique<btCollisionObject>();
        bucket->setCollisionShape(bucketShape);
        bucket->setCollisionFlags(bucket->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(bucket.get(), btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);

        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        tuning.m_suspensionStiffness = 40000 / s.chassisMass;
        tuning.m_suspensionDamping = 4000 / s.chassisMass;
        tuning.m_suspensionCompression = 4000 / s.chassisMass;
        tuning.m_maxSuspensionTravelCm = s.travel * 100;
        tuning.m_frictionSlip = 1;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
        // Bullet's vehicle defaults to Z-up; this world is Y-up, +Z forward.
        vehicle->setCoordinateSystem(0, 1, 2);
        world.addVehicle(vehicle.get());
        for (int i = 0; i < 4; ++i) {
            btVector3 mount(i % 2 ? s.wheelX : -s.wheelX, s.wheelY + 0.4f, i < 2 ? s.wheelZ : -s.wheelZ);
            vehicle->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), s.travel, s.wheelRadius, tuning, i < 2);
        }
        parked = s.parked;
        if (!parked)
            for (int i = 0; i < 2; ++i) vehicle->setSteeringValue(-s.steerDeg * kPi / 180, i);
    }

    bool parked = false;
    bool vehicleInWorld = true;

    btCollisionShape* add(std::unique_ptr<btCollisionShape> shape) {
        shapes.push_back(std::move(shape));
        return shapes.back().get();
    }

    void step() {
        float force = parked ? 0.0f : throttle(chassis->getLinearVelocity().length()) / 0.4f;
        for (int i = 2; i < 4; ++i) vehicle->applyEngineForce(force, i);
        if (parked)
            for (int i = 0; i < 4; ++i) vehicle->setBrake(2000, i);
        // As a tuned raw game would: no wheel rays for a sleeping chassis.
        const bool asleep = chassis->getActivationState() == ISLAND_SLEEPING;
        if (asleep && vehicleInWorld) world.removeVehicle(vehicle.get());
        if (!asleep && !vehicleInWorld) world.addVehicle(vehicle.get());
        vehicleInWorld = !asleep;
        world.stepSimulation(kDt, 0, kDt);
        bucket->setWorldTransform(chassis->getWorldTransform() *
                                  btTransform(btQuaternion::getIdentity(), btVector3(0, 0.4f, 2.5f)));
        world.updateSingleAabb(bucket.get());
        // What a raw game reads for its trigger callbacks: the sensors' touching pairs.
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            bool sensor = (m->getBody0()->getCollisionFlags() | m->getBody1()->getCollisionFlags()) &
                          btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (sensor && m->getNumContacts() > 0) ++events;
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    tv::Log::setEcho(false);
    Site site = makeSite();
    site.parked = state.range(0) != 0;
    EngineSite s(site);
    for (int i = 0; i < kSettleSteps; ++i) s.step();
    for (auto _ : state) s.step();
    state.counters["bodies"] = static_cast<double>(s.physics->bodyCount());
    state.counters["speed"] = glm::length(s.chassis->velocity());
}
// With --benchmark_repetitions, "min" is the figure least disturbed by a busy machine.
double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Arg 0: the vehicle drives its circle; arg 1: the resting site, vehicle parked on its brakes.
BENCHMARK(BM_PhysicsStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minimum);

void BM_PhysicsStepRawBullet(benchmark::State& state) {
    Site site = makeSite();
    site.parked = state.range(0) != 0;
    RawSite s(site);
    for (int i = 0; i < kSettleSteps; ++i) s.step();
    for (auto _ : state) s.step();
    state.counters["bodies"] = static_cast<double>(s.world.getNumCollisionObjects());
    state.counters["speed"] = s.chassis->getLinearVelocity().length();
    benchmark::DoNotOptimize(s.events);
}
BENCHMARK(BM_PhysicsStepRawBullet)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minimum);

}  // namespace

/*
 * Checks what physics components make of the values they are given, from scene JSON and from code,
 * and how the resulting world answers. Bad JSON values must fail the whole load with a message
 * that names the object and field, while bad values set at run time are refused and the old ones
 * stay. The other cases build small worlds and step them to test collision layers, raycasts and
 * mesh colliders. Resting heights serve as the measure in many of them: a body whose centre
 * settles at half its height above a surface has the expected shape and meets that surface.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "PhysicsTestWorld.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsSettings.h"

using namespace physicstest;

namespace {

// Loads an inline scene; returns the loader's message ("" when it loaded).
std::string loadError(PhysicsTestWorld& w, const std::string& objects) {
    // Only std::runtime_error is turned into text. Another kind of exception would pass through
    // and fail the test by itself.
    try {
        w.headless().loadJson(R"({"objects": )" + objects + "}");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// One scene that must not load. The objects text has to name its object Thing, since the test
// looks for that name both in the message and in the scene.
struct BadCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* objects;
    const char* message;  // must appear in the error
};

struct BadValueTest : ::testing::TestWithParam<BadCase> {};

TEST_P(BadValueTest, IsASceneFileErrorNamingObjectAndField) {
    PhysicsTestWorld w;
    std::string err = loadError(w, GetParam().objects);
    EXPECT_NE(err.find("inline.json"), std::string::npos) << err;
    EXPECT_NE(err.find("\"Thing\""), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
    // The load is all or nothing: neither the object nor a collider from it may remain after the
    // error.
    EXPECT_EQ(w.scene().find("Thing"), nullptr) << "nothing of a failed load arrives";
    EXPECT_EQ(w.physics().colliderCount(), 0u);
}

// Each case breaks one field. An index of 3 with three vertices is out of range because valid
// indices run from 0 to 2, and the message gives its place in the list, [2]. Two indices do not
// make up one triangle, so that mesh gets the same message as an empty one. The lambda at the end
// takes each test's name from the case.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadValueTest,
    ::testing::Values(
        BadCase{"NegativeMass", R"([{"name": "Thing", "rigidbody": {"mass": -2}, "collider": {}}])", "Rigidbody.mass: must be above 0"},
        BadCase{"ZeroSizeBox", R"([{"name": "Thing", "collider": {"size": [1, 0, 1]}}])", "BoxCollider.size: must be above 0"},
        BadCase{"NegativeRadius", R"([{"name": "Thing", "collider": {"type": "SphereCollider", "radius": -1}}])", "SphereCollider.radius"},
        BadCase{"CapsuleAxis", R"([{"name": "Thing", "collider": {"type": "CapsuleCollider", "direction": 3}}])", "CapsuleCollider.direction"},
        BadCase{"MeshWithoutTriangles", R"([{"name": "Thing", "collider": {"type": "MeshCollider"}}])", "MeshCollider.vertices: mesh has no triangles"},
        BadCase{"MeshIndexOutOfRange", R"([{"name": "Thing", "collider": {"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "indices": [0, 1, 3]}}])", "MeshCollider.indices: [2] = 3"},
        BadCase{"MeshPartTriangle", R"([{"name": "Thing", "collider": {"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "indices": [0, 1]}}])", "MeshCollider.vertices: mesh has no triangles"},
        BadCase{"WheelRadius", R"([{"name": "Thing", "components": [{"type": "WheelCollider", "radius": 0}]}])", "WheelCollider.radius"},
        BadCase{"WallSplit", R"([{"name": "Thing", "components": [{"type": "FractureWall", "split": [2, 0.5, 1]}]}])", "FractureWall.split"},
        BadCase{"UnknownLayerPair", R"([{"name": "Thing", "components": [{"type": "PhysicsSettings", "ignore": [{"a": "machine", "b": "rubble"}]}]}])", "PhysicsSettings.ignore: [0] unknown layer 'rubble'"},
        BadCase{"WrongType", R"([{"name": "Thing", "rigidbody": {"isKinematic": "yes"}}])", "Rigidbody.isKinematic: expected bool"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsSceneFile, SectionsAndFieldsBuildAWorld) {
    PhysicsTestWorld w;
    std::string err = loadError(w, R"([
        {"name": "Ground", "transform": {"position": [0, -0.5, 0]}, "collider": {"size": [50, 1, 50], "layer": "ground"}},
        {"name": "Crate", "transform": {"position": [0, 4, 0]},
         "rigidbody": {"mass": 3, "constraints": {"freezeRotationY": true}},
         "collider": {"type": "SphereCollider", "radius": 0.25}},
        {"name": "Ramp", "transform": {"position": [3, 0, 0]},
         "collider": {"type": "MeshCollider", "vertices": [[-1,0,-1],[1,0,-1],[1,0,1],[-1,0,1]], "indices": [0,2,1, 0,3,2]}}])");
    ASSERT_EQ(err, "");
    auto* crate = w.scene().find("Crate");
    auto* rb = crate->getComponent<tv::Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass(), 3);
    // Only the named axis is frozen; constraints left out of the JSON stay off.
    EXPECT_TRUE(rb->constraints().freezeRotationY);
    EXPECT_FALSE(rb->constraints().freezePositionY);
    w.seconds(2);
    // The sphere's radius is 0.25 and the ground's top is at y 0. The ramp spans x 2 to 4 and
    // stays clear of the fall.
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.02f);
}

TEST(PhysicsLayers, LayersThatDoNotMeetPassThroughAndSettingsChangeTheMatrix) {
    PhysicsTestWorld w;
    std::string err = loadError(w, R"([
        {"name": "Settings", "components": [{"type": "PhysicsSettings", "layers": ["rubble"],
            "ignore": [{"a": "rubble", "b": "ground"}], "meet": [{"a": "machine", "b": "debris"}]}]},
        {"name": "Ground", "transform": {"position": [0, -0.5, 0]}, "collider": {"size": [50, 1, 50], "layer": "ground"}},
        {"name": "Pebble", "transform": {"position": [0, 2, 0]}, "rigidbody": {}, "collider": {"size": [0.5, 0.5, 0.5], "layer": "rubble"}},
        {"name": "Crate", "transform": {"position": [3, 2, 0]}, "rigidbody": {}, "collider": {"layer": "debris"}}])");
    ASSERT_EQ(err, "");
    auto& layers = w.physics().layers();
    // The ignore entry names a layer that the same component defines, so its new layers have to be
    // in place before its pairs are applied.
    EXPECT_FALSE(layers.collides(layers.indexOf("rubble"), layers.indexOf("ground")));
    EXPECT_TRUE(layers.collides(layers.indexOf("machine"), layers.indexOf("debris")));
    w.seconds(1.5f);
    // The pebble starts at y 2, and nothing but a missed contact with the ground lets it get below
    // -2.
    EXPECT_LT(w.scene().find("Pebble")->transform().position().y, -2.0f) << "rubble falls through the ground";
    EXPECT_NEAR(w.scene().find("Crate")->transform().position().y, 0.5f, 0.02f) << "debris does not";
}

TEST(PhysicsLayers, DebrisDoesNotStopTheMachineByDefault) {
    PhysicsTestWorld w;
    w.ground();
    auto& rubble = w.object("Rubble", {0, 0.5f, 0});
    rubble.addComponent<tv::BoxCollider>().setLayer("debris");
    auto& part = w.box("Part", {0, 3, 0});
    part.getComponent<tv::BoxCollider>()->setLayer("machine");
    w.seconds(1.5f);
    // The rubble is a static 1 m box with its top at y 1. Resting on the ground puts the part's
    // centre at 0.5, resting on the rubble at 1.5.
    EXPECT_NEAR(part.transform().position().y, 0.5f, 0.02f) << "fell through the rubble onto the ground";
    part.getComponent<tv::BoxCollider>()->setLayer("default");
    // With the new layer the part would now collide with the rubble it sits inside, so it is
    // lifted out before the next step.
    part.transform().setPosition({0, 3, 0});
    w.seconds(1.5f);
    EXPECT_NEAR(part.transform().position().y, 1.5f, 0.02f) << "another layer lands on it";
}

TEST(PhysicsQueries, RaycastNamesTheColliderItHits) {
    PhysicsTestWorld w;
    auto& ground = w.ground();
    auto& cart = w.object("Cart", {0, 1, 0});
    auto& front = w.object("Front", {0, 0, 1}, &cart);
    front.addComponent<tv::BoxCollider>();
    w.object("Back", {0, 0, -1}, &cart).addComponent<tv::BoxCollider>();
    // Frozen, the cart stays at y 1 although nothing carries it, which keeps the hit distances
    // below exact.
    cart.addComponent<tv::Rigidbody>().freezeAll();
    w.trigger("Zone", {0, 5, 1}, {3, 1, 3});
    w.step();

    tv::RaycastHit hit;
    ASSERT_TRUE(w.physics().raycast({0, 10, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, front.getComponent<tv::Collider>()) << "the child it met, not the body";
    // Front sits at world (0, 1, 1), so its top face is at y 1.5, and a ray from y 10 travels 8.5
    // to reach it.
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    ASSERT_TRUE(w.physics().raycast({0, 10, 1}, {0, -1, 0}, hit, 100, tv::CollisionLayers::kAll, true));
    EXPECT_EQ(hit.collider->object().name(), "Zone") << "triggers only when asked";
    // The mask leaves out the cart's layer, so the ray passes through Front and goes on to the
    // ground.
    uint32_t groundOnly = w.physics().layers().maskOf({"ground"});
    ASSERT_TRUE(w.physics().raycast({0, 10, 1}, {0, -1, 0}, hit, 100, groundOnly));
    EXPECT_EQ(hit.collider, ground.getComponent<tv::Collider>());
    // A reach of 5 ends at y 5, 3.5 m short of the cart. The zone's top at 5.5 is within reach,
    // but triggers are left out by default.
    EXPECT_FALSE(w.physics().raycast({0, 10, 1}, {0, -1, 0}, hit, 5)) << "out of reach";
}

TEST(PhysicsMeshes, StaticMeshCarriesAndConvexHullFallsAsABody) {
    PhysicsTestWorld w;
    auto& floor = w.object("Floor", {0, 0, 0});
    // The winding gives both triangles a normal along +Y: for 0, 2, 1 the edges (10, 0, 10) and
    // (10, 0, 0) have a cross product that points up.
    floor.addComponent<tv::MeshCollider>().setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    auto& gem = w.object("Gem", {0, 3, 0});
    auto& mc = gem.addComponent<tv::MeshCollider>();
    // An octahedron, 1 m tip to tip.
    mc.setMesh({{0.5f, 0, 0}, {-0.5f, 0, 0}, {0, 0.5f, 0}, {0, -0.5f, 0}, {0, 0, 0.5f}, {0, 0, -0.5f}},
               {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5});
    // Set before the Rigidbody is added, so the body has a convex hull to move with from the
    // start.
    mc.setConvex(true);
    gem.addComponent<tv::Rigidbody>();
    w.seconds(3);
    float y = gem.transform().position().y;
    // Lying on a face, the octahedron's centre is 0.5 / √3, about 0.29, above the floor; standing
    // on a tip it is 0.5. The two limits allow either.
    EXPECT_GT(y, 0.2f) << "rests on the triangles";
    EXPECT_LT(y, 0.55f) << "on a face or a tip, not in the air";
}

TEST(PhysicsMeshes, MeshSourceSuppliesTrianglesAndWithoutThemTheColliderStaysOut) {
    PhysicsTestWorld w;
    int asked = 0;
    // Set before the colliders are added, because they ask for triangles as soon as they join
    // their objects. Returning false means there are none for that object.
    w.physics().setMeshSource([&asked](const tv::SceneObject& o, std::vector<glm::vec3>& v, std::vector<int>& i) {
        ++asked;
        if (o.name() != "Drawn") return false;
        v = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        i = {0, 2, 1, 0, 3, 2};
        return true;
    });
    auto& drawn = w.object("Drawn", {0, 0, 0});
    auto& good = drawn.addComponent<tv::MeshCollider>();
    auto& bare = w.object("Bare", {20, 0, 0}).addComponent<tv::MeshCollider>();
    // Both have asked already, before a single step has run.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(good.inWorld());
    // Two triangles of three indices each, as supplied above.
    EXPECT_EQ(good.usedIndices().size(), 6u);
    EXPECT_FALSE(bare.inWorld()) << "no triangles: refused, with a log line, no crash";
    auto& box = w.box("Box", {0, 2, 0});
    w.seconds(2);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
}

TEST(PhysicsMeshes, ColliderWithoutTrianglesTakesTheDrawnMesh) {
    PhysicsTestWorld w;
    std::string err = loadError(w, R"([
        {"name": "Floor", "transform": {"position": [0, -0.5, 0], "scale": [20, 1, 20]},
         "mesh": {"mesh": "box"}, "collider": {"type": "MeshCollider"}},
        {"name": "Crate", "transform": {"position": [0, 3, 0]}, "mesh": {"mesh": "box"},
         "rigidbody": {"mass": 5}, "collider": {"type": "MeshCollider", "convex": true}}])");
    ASSERT_EQ(err, "");
    auto* floor = w.scene().find("Floor")->getComponent<tv::MeshCollider>();
    EXPECT_TRUE(floor->inWorld());
    // Six faces of two triangles with three indices each make 36. The object's scale then
    // stretches this box to 20 by 20 m, with its top at y 0.
    EXPECT_EQ(floor->usedIndices().size(), 36u) << "the renderer's unit box";
    w.seconds(3);
    EXPECT_NEAR(w.scene().find("Crate")->transform().position().y, 0.5f, 0.03f)
        << "a drawn unit box lands as a unit box on the scaled floor";
}

TEST(PhysicsRunTimeValues, BadValuesAreRefusedAndTheOldOnesKept) {
    PhysicsTestWorld w;
    w.ground();
    auto& box = w.box("Box", {0, 0.5f, 0}, {1, 2, 1}, 4);
    // One bad component is enough for the whole size to be refused; the good x and z values are
    // not taken either.
    box.getComponent<tv::BoxCollider>()->setSize({1, -1, 1});
    box.getComponent<tv::Rigidbody>()->setMass(-5);
    EXPECT_EQ(box.getComponent<tv::BoxCollider>()->size(), glm::vec3(1, 2, 1));
    EXPECT_FLOAT_EQ(box.getComponent<tv::Rigidbody>()->mass(), 4);
    w.seconds(2);
    // A 2 m tall box centred at y 0.5 starts with its lowest 0.5 m inside the ground. Ending at
    // 1.0 shows it was pushed out using the old height.
    EXPECT_NEAR(box.transform().position().y, 1.0f, 0.02f) << "still the 2 m tall box";
}

}  // namespace

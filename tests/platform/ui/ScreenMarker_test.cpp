#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/MarkerLayer.h"
#include "platform/ui/ScreenMarker.h"
#include "platform/ui/UiButton.h"
#include "support/UiTestScene.h"

namespace {

// A camera at the origin looking along +Z, a marker layer on the HUD canvas, one marker.
const char* kWorld = R"({"objects": [
  {"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"name": "Hud", "canvas": {}, "components": [{"type": "MarkerLayer", "edgeMargin": 60}]},
  {"name": "Target", "components": [{"type": "ScreenMarker"}]}
]})";

// None stands for an object in view; the others name the edge its marker must be clamped to.
enum class Edge { None, Left, Right, Top, Bottom };

struct Place {
    const char* name;
    glm::vec3 at;
    Edge edge;
};

// placeAt moves the target first and then runs a frame, as the placement is worked out during the
// frame. It returns a reference, so a later frame may change what the caller sees through it.
struct ScreenMarkerTest : ::testing::TestWithParam<Place> {
    uitest::UiScene u{kWorld, {1920, 1080}};
    const tv::MarkerPlacement& placeAt(glm::vec3 p) {
        u.s.object("Target").transform().setPosition(p);
        u.frame();
        return u.s.get<tv::ScreenMarker>("Target").placement();
    }
};

TEST_P(ScreenMarkerTest, SitsOverItsObjectOrOnTheEdgeTowardIt) {
    const Place c = GetParam();
    const tv::MarkerPlacement& pl = placeAt(c.at);
    ASSERT_TRUE(pl.visible) << c.name;
    const float margin = 60;  // canvas scale 1 on a 1920×1080 screen
    EXPECT_EQ(pl.onScreen, c.edge == Edge::None) << c.name;
    // This scene names no object to measure from, and the camera is at the origin, so the distance
    // is the length of the position itself.
    EXPECT_NEAR(pl.distance, glm::length(c.at), 1e-3) << c.name;
    switch (c.edge) {
        case Edge::None: {
            // Where the perspective projection puts it: x/z scaled by the focal length.
            const float f = 1.0f / std::tan(glm::radians(30.0f));
            // A 60° field of view has a half angle of 30°, so f is about 1.732, and both axes
            // scale by the half height, 540. For {2, 1, 10} this gives x = 960 + 0.2 * 935.3 =
            // 1147.1 and y = 540 + 0.1 * 935.3 = 633.5.
            EXPECT_NEAR(pl.screen.x, 960 + c.at.x / c.at.z * f * 540, 0.5) << c.name;
            EXPECT_NEAR(pl.screen.y, 540 + c.at.y / c.at.z * f * 540, 0.5) << c.name;
            break;
        }
        // Each edge fixes one coordinate. The other may fall anywhere along that edge and is held
        // to the inset frame further down.
        case Edge::Left: EXPECT_NEAR(pl.screen.x, margin, 1e-3) << c.name; break;
        case Edge::Right: EXPECT_NEAR(pl.screen.x, 1920 - margin, 1e-3) << c.name; break;
        case Edge::Top: EXPECT_NEAR(pl.screen.y, 1080 - margin, 1e-3) << c.name; break;
        case Edge::Bottom: EXPECT_NEAR(pl.screen.y, margin, 1e-3) << c.name; break;
    }
    if (c.edge != Edge::None) {
        // Clamped markers stay inside the inset frame and their arrow points at the object's side.
        EXPECT_GE(pl.screen.x, margin - 1e-3);
        EXPECT_LE(pl.screen.x, 1920 - margin + 1e-3);
        EXPECT_GE(pl.screen.y, margin - 1e-3);
        EXPECT_LE(pl.screen.y, 1080 - margin + 1e-3);
        const float a = pl.arrowAngle;
        const float want = c.edge == Edge::Right ? 0 : c.edge == Edge::Top ? 90 : c.edge == Edge::Bottom ? -90 : 180;
        // Angles are in degrees, counterclockwise from the right. The remainder removes the jump
        // at ±180: an arrow at -170 against a wanted 180 differs by -350, which becomes 10. The
        // tolerance of 45 accepts the whole quarter that belongs to the edge.
        EXPECT_NEAR(std::remainder(a - want, 360.0f), 0.0f, 45.0f) << c.name << " arrow " << a;
    }
}

// The cases behind the camera guard against mirroring: for {-30, 0, -10} the plain quotient x/z is
// +3, which would put the marker on the right although the object is to the left. Straight behind
// gives no direction at all, and the expected place is then the bottom edge.
INSTANTIATE_TEST_SUITE_P(Places, ScreenMarkerTest,
                         ::testing::Values(Place{"ahead", {0, 0, 10}, Edge::None},
                                           Place{"ahead, up and right", {2, 1, 10}, Edge::None},
                                           Place{"far right", {100, 0, 10}, Edge::Right},
                                           Place{"high above", {0, 100, 10}, Edge::Top},
                                           Place{"straight behind", {0, 0, -10}, Edge::Bottom},
                                           Place{"behind, to the left", {-30, 0, -10}, Edge::Left},
                                           Place{"behind, to the right", {30, 0, -5}, Edge::Right},
                                           Place{"behind and above", {0, 20, -10}, Edge::Top}));

TEST(ScreenMarker, DrawingSwitchAndShowHide) {
    uitest::UiScene u{kWorld, {1920, 1080}};
    u.s.object("Target").transform().setPosition({0, 0, 10});
    auto& marker = u.s.get<tv::ScreenMarker>("Target");
    u.frame();
    // Kept as the baseline: once everything is switched back on, the overlay must hold exactly
    // this many vertices again.
    const size_t drawn = u.ui.overlay().vertices.size();
    EXPECT_TRUE(marker.placement().visible);
    EXPECT_GT(drawn, 0u);

    tv::MarkerLayer::setGlobalDrawing(false);
    u.frame();
    EXPECT_FALSE(marker.placement().visible);
    EXPECT_TRUE(u.ui.overlay().vertices.empty());

    // Drawing is turned on before the marker is hidden, so that hide() is the one reason left for
    // it not to show. It also restores the setting for tests that run later in this process.
    tv::MarkerLayer::setGlobalDrawing(true);
    marker.hide();
    u.frame();
    EXPECT_FALSE(marker.placement().visible);
    marker.show();
    u.frame();
    EXPECT_TRUE(marker.placement().visible);
    EXPECT_EQ(u.ui.overlay().vertices.size(), drawn);

    u.s.object("Hud").setActive(false);  // a hidden layer draws nothing
    u.frame();
    EXPECT_FALSE(marker.placement().visible);
}

}  // namespace

namespace {

// The same camera, a machine 4 m ahead of it that distances are measured from, and a button
// on the right edge where a marker far to the right would be clamped.
const char* kWithControls = R"({"objects": [
  {"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"name": "Machine", "transform": {"position": [0, 0, 4]}},
  {"name": "Hud", "canvas": {}, "components": [{"type": "MarkerLayer", "edgeMargin": 60, "distanceFrom": "Machine"}],
   "children": [
     {"name": "Button", "ui": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "sizeDelta": [300, 400]},
      "image": {}, "button": {}},
     {"name": "Look", "ui": {"anchorMin": [0, 0], "anchorMax": [1, 1]}, "image": {"color": [0, 0, 0, 0]}, "button": {}}
   ]},
  {"name": "Target", "transform": {"position": [100, 0, 10]}, "components": [{"type": "ScreenMarker"}]}
]})";

TEST(ScreenMarker, MeasuresItsDistanceFromTheLayersObject) {
    uitest::UiScene u{kWithControls, {1920, 1080}};
    u.frame();
    const auto& pl = u.s.get<tv::ScreenMarker>("Target").placement();
    ASSERT_TRUE(pl.visible);
    // The target is at (100, 0, 10) and the machine at (0, 0, 4). Their distance is about 100.18,
    // against 100.50 from the camera, so the tolerance tells the two apart.
    EXPECT_NEAR(pl.distance, glm::length(glm::vec3(100, 0, 6)), 1e-3);
}

TEST(ScreenMarker, AClampedMarkerKeepsOffTheControlsShownWhenItIsDrawn) {
    uitest::UiScene u{kWithControls, {1920, 1080}};
    auto& marker = u.s.get<tv::ScreenMarker>("Target");
    const tv::ScreenRect button{{1620, 340}, {1920, 740}};
    u.frame();
    ASSERT_TRUE(marker.placement().visible);
    ASSERT_FALSE(marker.placement().onScreen);
    const tv::ScreenRect drawn{marker.placement().boundsMin, marker.placement().boundsMax};
    EXPECT_FALSE(tv::overlaps(drawn, button)) << "drawn over the button";
    EXPECT_GT(marker.placement().screen.x, 960) << "still on the side of its object";
    EXPECT_NEAR(std::remainder(marker.placement().arrowAngle, 360.0f), 0.0f, 45.0f);

    // The layout is read each frame: with the button gone the marker goes back to the edge;
    // a button that takes no taps still shows, and the marker still keeps off it.
    u.s.object("Hud/Button").setActive(false);
    u.frame();
    EXPECT_NEAR(marker.placement().screen.x, 1920 - 60, 1e-3);
    u.s.object("Hud/Button").setActive(true);
    u.s.get<tv::UiButton>("Hud/Button").SetInteractable(false);
    u.frame();
    ASSERT_TRUE(marker.placement().visible);
    EXPECT_FALSE(tv::overlaps({marker.placement().boundsMin, marker.placement().boundsMax}, button)) << "drawn over the button";
}

}  // namespace

// A marker whose mark is done goes: its thing no longer drawn, carried by the player, or
// (a spot to drive to) reached.
const char* kMarks = R"({"objects": [
  {"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"name": "Hud", "canvas": {}, "components": [{"type": "MarkerLayer", "distanceFrom": "Player"}]},
  {"name": "Player", "transform": {"position": [0, 0, 2]}},
  {"name": "Stone", "transform": {"position": [-2, 0, 12]}, "mesh": {"mesh": "box"},
   "children": [{"name": "Marker", "transform": {"position": [0, 1, 0]}, "components": [{"type": "ScreenMarker"}]}]},
  {"name": "Spot", "transform": {"position": [3, 0, 12]}, "components": [{"type": "ScreenMarker", "goneWithin": 4}]}
]})";

TEST(ScreenMarkerMarks, GoWhenTheirThingIsHiddenCarriedOrReached) {
    uitest::UiScene u{kMarks, {1920, 1080}};
    u.frame();
    auto& stone = u.s.get<tv::ScreenMarker>("Stone/Marker");
    auto& spot = u.s.get<tv::ScreenMarker>("Spot");
    ASSERT_TRUE(stone.placement().visible);
    ASSERT_TRUE(spot.placement().visible);

    u.s.get<tv::MeshRenderer>("Stone").setEnabled(false);  // dug, broken: no longer drawn
    u.frame();
    EXPECT_FALSE(stone.placement().visible);
    u.s.get<tv::MeshRenderer>("Stone").setEnabled(true);
    u.s.object("Stone").setParent(&u.s.object("Player"), true);  // picked up
    u.frame();
    EXPECT_FALSE(stone.placement().visible);

    // Reached (on the ground, whatever the height): gone, and it stays gone when the player
    // leaves, until something shows it again.
    u.s.object("Player").transform().setPosition({3, 5, 9});
    u.frame();
    EXPECT_FALSE(spot.placement().visible);
    EXPECT_FALSE(spot.shown);
    u.s.object("Player").transform().setPosition({0, 0, 2});
    u.frame();
    EXPECT_FALSE(spot.placement().visible);
    spot.Show();
    u.frame();
    EXPECT_TRUE(spot.placement().visible);
}

namespace {

// A spot to drive to on top of a thing with a marker of its own, and a dirt marker that
// measures from the bucket while the arm's controls show.
const char* kOneEach = R"({"objects": [
  {"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"name": "Hud", "canvas": {}, "components": [{"type": "MarkerLayer", "distanceFrom": "Player"}],
   "children": [{"name": "ArmControls", "active": false, "ui": {}}]},
  {"name": "Player", "transform": {"position": [0, 0, 2]}},
  {"name": "Bucket", "transform": {"position": [1, 0.5, 8]}},
  {"name": "Tree", "transform": {"position": [-3, 0, 14]}, "mesh": {"mesh": "box"},
   "children": [{"name": "Marker", "components": [{"type": "ScreenMarker", "offset": [0, 6, 0], "shown": false}]}]},
  {"name": "Spot", "transform": {"position": [-2, 2, 13]}, "components": [{"type": "ScreenMarker", "goneWithin": 4}]},
  {"name": "Dirt", "transform": {"position": [4, 0, 10]},
   "components": [{"type": "ScreenMarker", "offset": [0, 2, 0], "measureFrom": "Bucket", "measureWhile": "Hud/ArmControls"}]}
]})";

TEST(ScreenMarkerMarks, ASpotToDriveToGivesWayForGoodToTheMarkerOfWhatStandsThere) {
    uitest::UiScene u{kOneEach, {1920, 1080}};
    auto& spot = u.s.get<tv::ScreenMarker>("Spot");
    auto& tree = u.s.get<tv::ScreenMarker>("Tree/Marker");
    u.frame();
    EXPECT_TRUE(spot.placement().visible) << "nothing else marks its place yet";
    tree.Show();
    u.frame();
    EXPECT_TRUE(tree.placement().visible);
    EXPECT_FALSE(spot.placement().visible) << "one marker per target";
    u.s.get<tv::MeshRenderer>("Tree").setEnabled(false);  // cut: its marker goes, and the spot stays gone
    u.frame();
    EXPECT_FALSE(tree.placement().visible);
    EXPECT_FALSE(spot.placement().visible);
}

TEST(ScreenMarker, OneMarkerMeasuresFromItsOwnObjectWhileItsControlsShow) {
    uitest::UiScene u{kOneEach, {1920, 1080}};
    auto& dirt = u.s.get<tv::ScreenMarker>("Dirt");
    auto& spot = u.s.get<tv::ScreenMarker>("Spot");
    u.frame();
    ASSERT_TRUE(dirt.placement().visible);
    EXPECT_NEAR(dirt.placement().distance, glm::length(glm::vec3(4, 2, 8)), 1e-3) << "from the player, to its icon";
    u.s.object("Hud/ArmControls").setActive(true);
    u.frame();
    EXPECT_NEAR(dirt.placement().distance, glm::length(glm::vec3(3, -0.5f, 2)), 1e-3) << "from the bucket, to the dirt";
    EXPECT_NEAR(spot.placement().distance, glm::length(glm::vec3(-2, 2, 11)), 1e-3) << "the others keep the layer's";
    u.s.object("Bucket").setActive(false);
    u.frame();
    EXPECT_NEAR(dirt.placement().distance, glm::length(glm::vec3(4, 2, 8)), 1e-3) << "no bucket: the layer's again";
}

}  // namespace

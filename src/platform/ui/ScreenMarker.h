// ui/ScreenMarker.h — a waypoint marker over a world object: an icon (a PNG, or a round dot
// in its colour) and the distance in metres from the layer's distance object (the camera
// when it has none). When the object is off-screen or behind the camera the marker sits on
// the screen edge, toward the object, with an arrow pointing out, clear of the on-screen
// controls; markers that would overprint each other stack (MarkerLayout). Drawn only while
// shown (show()/hide()), active, and the scene's MarkerLayer is drawing. UiSystem places it
// each frame after the late updates (the camera has moved).
// A marker goes by itself once its mark is done: when the thing it marks (its own object, or
// the parent of a plain marker object) is no longer drawn, when that thing rides on the
// layer's distance object (picked up by the machine), and, with `goneWithin` set, once the
// distance object has come that close on the ground (a spot to drive to, reached); the last
// hides it, so an event can show it again. A spot to drive to whose place another standing
// marker already marks (within `goneWithin` on the ground: the job's own thing there) gives way
// for good: one marker per target.
// A marker may measure its distance from an object of its own (`measureFrom`, the bucket) to
// the thing it marks (not the icon above it) while `measureWhile` is shown (the arm's
// controls).
// Does not choose a camera: the layer does.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/AssetPath.h"
#include "platform/ui/Font.h"

namespace tv {

class ReflectionRegistry;

struct MarkerPlacement {
    bool visible = false;   // drawn this frame
    bool onScreen = false;  // in view; otherwise clamped to the edge with an arrow
    glm::vec2 screen{0};    // icon centre, screen pixels (bottom-left origin, +y up)
    float arrowAngle = 0;   // degrees counter-clockwise from screen +x, toward the object
    float distance = 0;     // metres from the layer's distance object, or the camera
    glm::vec2 boundsMin{0}, boundsMax{0};  // icon and label as drawn, screen pixels
};

class ScreenMarker : public Component {
public:
    AssetPath icon;
    glm::vec4 color{1.0f, 0.78f, 0.1f, 1.0f};
    glm::vec3 offset{0.0f};  // metres above/beside the object, world axes
    float iconSize = 64;     // canvas units
    bool showDistance = true;
    bool shown = true;
    float goneWithin = 0;    // metres on the ground from the distance object; 0: never
    Ref<SceneObject> measureFrom;   // measured from this instead of the layer's object...
    Ref<SceneObject> measureWhile;  // ...while this is shown (empty: always)

    static void registerType(ReflectionRegistry& reg);
    void onEnable() override;
    void onDisable() override;

    void show() { shown = true; }
    void hide() { shown = false; }
    void Show() { show(); }
    void Hide() { hide(); }

    // Whether its mark still stands, seen from `player` (the layer's distance object, or
    // null); hides the marker when the player has reached it.
    bool markStands(const SceneObject* player);
    // The object its distance is measured from now, or null for the layer's.
    const SceneObject* measuredFrom() const;
    // A spot to drive to gives way to `other` when that marks a thing within its reach.
    bool givesWayTo(const ScreenMarker& other) const;

    // Where it was placed in the last UI frame.
    const MarkerPlacement& placement() const { return placement_; }

private:
    friend class UiSystem;
    MarkerPlacement placement_;
    int textMetres_ = -1;
    TextLayout text_;
};

}  // namespace tv

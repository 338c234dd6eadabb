// ui/MarkerLayer.h — the screen-marker layer of a scene: its drawing switch turns every
// ScreenMarker on or off at once (markers keep their own show/hide), and it holds the look
// of clamped markers. One per scene: the latest created is the instance that
// setGlobalDrawing() and code without a reference reach. Markers draw just above the canvas
// the layer sits in (on top of everything when it sits in none), with the layer's camera
// or else the active one, and measure their distances from `distanceFrom` (the player's
// machine) or else that camera. No layer, or a hidden one, draws no markers. A marker that
// would fall on anything the UI draws (an open card or its dimmer, a bar, a notice, a
// control) is not drawn that frame: markers show on the bare view only.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tv {

class ReflectionRegistry;
class Camera;
class SceneObject;

class MarkerLayer : public Component {
public:
    bool drawing = true;
    float edgeMargin = 56;   // canvas units between a clamped icon's centre and the edge
    float textSize = 26;     // em, canvas units
    glm::vec4 textColor{1.0f};
    Ref<Camera> camera;      // empty: the renderer's active camera
    Ref<SceneObject> distanceFrom;  // what marker distances are measured from; empty: the camera
    // What no marker may sit on (the bucket, its readout): a UI element keeps its rectangle
    // clear, a world object a circle of keepClearRadius canvas units round its place on screen.
    std::vector<Ref<SceneObject>> keepClear;
    float keepClearRadius = 70;

    static void registerType(ReflectionRegistry& reg);
    void awake() override;
    void onDestroy() override;

    void setDrawing(bool on) { drawing = on; }
    bool isDrawing() const { return drawing && isActiveAndEnabled(); }
    void SetDrawing(bool on) { setDrawing(on); }

    static MarkerLayer* instance();
    // The instance's switch; nothing without one.
    static void setGlobalDrawing(bool on);
};

}  // namespace tv

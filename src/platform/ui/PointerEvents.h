// ui/PointerEvents.h — what the UI tells an element about a pointer (mouse or finger), and
// the interface an element implements to hear it. Positions here are screen pixels with the
// origin at the bottom-left and +y up, the same space as a UI element's world position, so
// (0, 1) is "up on screen". (Raw input events are window pixels from the top-left.)
// A pointer belongs to the element it went down on until it lifts: that element hears every
// move and the release wherever the pointer goes. Does not hit-test or dispatch (UiSystem).
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Ref.h"

namespace tv {

class Camera;
class SceneObject;

struct PointerEventData {
    int pointerId = -1;             // -1 mouse, 0.. fingers
    glm::vec2 position{0};          // screen pixels, bottom-left origin, +y up
    glm::vec2 delta{0};             // since this pointer's previous event
    glm::vec2 pressPosition{0};     // where it went down
    bool over = false;              // the pointer is over the element that receives this
    bool cancelled = false;         // release because a drag handler took the pointer
    // The camera that rendered the element: empty for screen-overlay canvases, whose
    // elements' world positions already are screen positions.
    Ref<Camera> camera;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // Which roles the element takes. The press role goes to the nearest element (the hit one
    // or an ancestor) that wants presses; the drag role likewise, separately.
    virtual bool handlesPress() const { return false; }
    virtual bool handlesDrag() const { return false; }

    // Press role.
    virtual void onPointerDown(const PointerEventData&) {}
    virtual void onPointerMove(const PointerEventData&) {}   // every move of the pressing pointer
    virtual void onPointerUp(const PointerEventData&) {}     // lifted anywhere, or cancelled
    virtual void onPointerClick(const PointerEventData&) {}  // lifted over the element it went down on
    // Drag role. When the drag handler is the pressed element, dragging starts on the first
    // move; otherwise after the drag threshold, and the press is then cancelled.
    virtual void onBeginDrag(const PointerEventData&) {}
    virtual void onDrag(const PointerEventData&) {}
    virtual void onEndDrag(const PointerEventData&) {}
};

}  // namespace tv

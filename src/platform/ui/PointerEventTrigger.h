// ui/PointerEventTrigger.h — hands an element's pointer press, drag and release to listeners:
// designer-wired calls (no arguments) and code listeners that receive the event data (the
// screen position and the camera that rendered the element). Entries run in list order;
// code may append entries at run time (the steering wheel wires itself this way).
// Dragging starts with the first move of the pressing pointer; the release comes wherever
// the pointer lifts. Does not hit-test: UiSystem finds the trigger above the touched graphic.
#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/scene/Event.h"
#include "platform/ui/PointerEvents.h"

namespace tv {

class ReflectionRegistry;

enum class PointerEventType { PointerDown, Drag, PointerUp, PointerClick, BeginDrag, EndDrag };

using PointerCallback = std::function<void(const PointerEventData&)>;

struct PointerTriggerEntry {
    PointerEventType eventID = PointerEventType::PointerDown;
    Event callback;                          // designer-wired
    std::vector<PointerCallback> listeners;  // code, with the event data
};

class PointerEventTrigger : public Component, public PointerHandler {
public:
    std::vector<PointerTriggerEntry> triggers;

    static void registerType(ReflectionRegistry& reg);

    // Appends an entry with one code listener.
    void add(PointerEventType type, PointerCallback fn);

    bool handlesPress() const override { return true; }
    bool handlesDrag() const override { return true; }
    void onPointerDown(const PointerEventData& e) override { dispatch(PointerEventType::PointerDown, e); }
    void onPointerUp(const PointerEventData& e) override { dispatch(PointerEventType::PointerUp, e); }
    void onPointerClick(const PointerEventData& e) override { dispatch(PointerEventType::PointerClick, e); }
    void onBeginDrag(const PointerEventData& e) override { dispatch(PointerEventType::BeginDrag, e); }
    void onDrag(const PointerEventData& e) override { dispatch(PointerEventType::Drag, e); }
    void onEndDrag(const PointerEventData& e) override { dispatch(PointerEventType::EndDrag, e); }

private:
    void dispatch(PointerEventType type, const PointerEventData& e);
};

}  // namespace tv

/*
 * Fans each pointer event out to the entries of the matching type: an entry's wired callback fires
 * first, then its code listeners in list order. The reflected fields are only the type and the
 * wired callback, so code listeners come in through add(), which makes a new entry per call.
 */
#include "platform/ui/PointerEventTrigger.h"

#include "platform/scene/ReflectionRegistry.h"

namespace tv {

void PointerEventTrigger::registerType(ReflectionRegistry& reg) {
    // These numbers repeat the enum's declaration order; a reordered enum needs them changed too.
    reg.enumType<PointerEventType>("PointerEventType", {{"PointerDown", 0}, {"Drag", 1}, {"PointerUp", 2},
                                                        {"PointerClick", 3}, {"BeginDrag", 4}, {"EndDrag", 5}});
    reg.structType<PointerTriggerEntry>("PointerTriggerEntry")
        .field("eventID", &PointerTriggerEntry::eventID)
        .field("callback", &PointerTriggerEntry::callback);
    reg.component<PointerEventTrigger>("PointerEventTrigger").field("triggers", &PointerEventTrigger::triggers);
}

void PointerEventTrigger::add(PointerEventType type, PointerCallback fn) {
    PointerTriggerEntry e;
    e.eventID = type;
    e.listeners.push_back(std::move(fn));
    triggers.push_back(std::move(e));
}

void PointerEventTrigger::dispatch(PointerEventType type, const PointerEventData& e) {
    // By index: a listener may append entries.
    for (size_t i = 0; i < triggers.size(); ++i) {
        // The size is read afresh each pass, so a matching entry appended by a listener runs in
        // this same dispatch.
        if (triggers[i].eventID != type) continue;
        triggers[i].callback.fire();
        for (size_t k = 0; k < triggers[i].listeners.size(); ++k) {
            PointerCallback fn = triggers[i].listeners[k];  // a copy survives the vector growing
            fn(e);
        }
    }
}

}  // namespace tv

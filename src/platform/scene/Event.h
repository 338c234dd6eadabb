// scene/Event.h — a designer-wired event: calls bound in the scene file to operations of
// components (or SetActive of objects), resolved when the scene loads into handles, plus
// listeners added by code. fire() calls every bound call in order, then the listeners.
// A call whose target has been destroyed is skipped.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Value.h"

namespace tv {

class Component;
class SceneObject;
struct OpInfo;

struct EventCall {
    Ref<Component> component;      // the target component, or empty for an object op
    Ref<SceneObject> object;       // the target object (always set)
    const OpInfo* op = nullptr;    // component operation; null for SetActive
    std::vector<Value> args;
    std::string describe;          // "Path Component.Op", for logs
};

class Event {
public:
    void fire() const;
    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    void addCall(EventCall call) { calls_.push_back(std::move(call)); }
    const std::vector<EventCall>& calls() const { return calls_; }
    size_t size() const { return calls_.size() + listeners_.size(); }
    void clear() { calls_.clear(); listeners_.clear(); }

private:
    std::vector<EventCall> calls_;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace tv

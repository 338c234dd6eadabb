// core/Component.h — the base of every behaviour. The runtime calls, on the main thread:
// awake (create, when the object first becomes active in a running scene), onEnable, start
// (once, before the first update), fixedUpdate (each 50 Hz step), update, lateUpdate,
// onDisable, onDestroy (at the end of the frame of destroy()), trigger enter/stay/exit,
// application focus and quit. A disabled component, or one on an inactive object, gets no
// updates. Scheduling helpers (delayed calls by name, waiting routines) live here too.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "platform/core/Ref.h"

namespace tv {

class SceneObject;
class Transform;
class Runtime;
class Collider;
class Routine;
struct TypeInfo;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Runtime& runtime() const;
    bool hasRuntime() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    // Registry type of this instance ("" when it was created without the registry).
    const TypeInfo* typeInfo() const { return typeInfo_; }
    std::string typeName() const;

    // Lifecycle.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onApplicationFocus(bool focused) {}
    virtual void onApplicationQuit() {}

    // Delayed call of one of this component's registered operations (no arguments) after
    // `delay` seconds of game time; 0 means the next frame. Several may be pending.
    void invoke(std::string_view op, float delay);
    // The same with a function, still cancellable by the given name.
    void invoke(std::string_view name, float delay, std::function<void()> fn);
    void invokeRepeating(std::string_view op, float delay, float interval);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;
    // A waiting routine: chain waits and actions, e.g. startRoutine().wait(2).then(f).
    // It ends with this component (destroyed) or when its object is deactivated.
    Routine& startRoutine();
    void stopAllRoutines();

    // Destroys this component at the end of the frame.
    void destroy();

    Lifetime& lifetime() { return lifetime_; }
    std::type_index typeIndexForRegistry() const { return typeid(*this); }
    bool destroyed() const { return destroyPending_ || !lifetime_.alive(); }

private:
    friend class SceneObject;
    friend class Scene;
    friend class Runtime;
    friend class ReflectionRegistry;
    SceneObject* object_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // onEnable delivered, onDisable pending
    bool started_ = false;
    bool destroyPending_ = false;
    Lifetime lifetime_;
};

}  // namespace tv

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

// Where a component is in its life. Only Runtime::advance moves it, in these steps:
//   Created -> Awake (awake) -> Enabled (onEnable; start queued) -> Started (start)
//   Enabled -> Awake and Started -> Disabled (onDisable); Disabled -> Started (onEnable)
//   any -> Destroyed (onDisable if on, then onDestroy if it woke)
enum class ComponentStage : unsigned char {
    Created,    // attached; its object has not been active in a running scene yet
    Awake,      // awake() ran; off (disabled or its object inactive), never started
    Enabled,    // onEnable() ran; start() waits for the next start pass
    Started,    // on and started: it gets updates
    Disabled,   // started once, now off
    Destroyed,  // onDisable/onDestroy ran; freed at the end of the frame
};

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
    ComponentStage stage() const { return stage_; }
    bool started() const { return stage_ == ComponentStage::Started || stage_ == ComponentStage::Disabled; }

    // Registry type of this instance ("" when it was created without the registry). The
    // registry names what it makes; the first name given stays.
    const TypeInfo* typeInfo() const { return typeInfo_; }
    void setTypeInfo(const TypeInfo* info) {
        if (!typeInfo_) typeInfo_ = info;
    }
    std::string typeName() const;

    // Lifecycle.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // A type that does not override one of these three reaches the base, which marks the
    // instance so the frame's pass skips it from then on (most components use one or none).
    virtual void fixedUpdate() { noFixedUpdate_ = true; }
    virtual void update() { noUpdate_ = true; }
    virtual void lateUpdate() { noLateUpdate_ = true; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& other) {}
    // Sent every step for every overlap: the base marks the instance, as fixedUpdate() does,
    // and delivery skips it from then on.
    virtual void onTriggerStay(Collider& other) { noTriggerStay_ = true; }
    bool wantsTriggerStay() const { return !noTriggerStay_; }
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
    friend class Runtime;  // the one owner of the stage
    SceneObject* object_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    bool enabled_ = true;
    bool destroyPending_ = false;  // destroy() asked, or its object is going
    bool noFixedUpdate_ = false, noUpdate_ = false, noLateUpdate_ = false;  // see fixedUpdate()
    bool noTriggerStay_ = false;
    ComponentStage stage_ = ComponentStage::Created;
    Lifetime lifetime_;
};

}  // namespace tv

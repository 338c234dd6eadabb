// scene/ReflectionRegistry.h — the one road from text to code. Each component type registers
// its name, fields (name, type, default from a default-made instance) and public operations
// (name, argument types from the signature); enums and plain structs register too. Scene
// files, buttons, designer-wired events and delayed calls reach fields and operations only
// through here. Each subsystem lists its types in one function; no static-init tricks.
//
//   reg.component<dighole>("dighole")
//       .field("digTime", &dighole::digTime)
//       .op("Unlock", &dighole::Unlock);
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Result.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/scene/AssetPath.h"
#include "platform/scene/Event.h"
#include "platform/scene/JsonReader.h"
#include "platform/scene/Value.h"

namespace tv {

using json = nlohmann::json;
// Declared early because the codecs take both by reference before either can be defined.
class ReflectionRegistry;
class LoadContext;

// Field access works on a type-erased pointer to the owning object (component or struct).
struct FieldInfo {
    // The owner passed to read and write must point to the very type the field was registered on;
    // it is cast back from void* with no check. For a component, get that pointer from
    // TypeInfo::fromComponent, since a Component* and a T* may differ in address when T has
    // several bases.
    std::string name;
    std::string type;  // "float", "int", "bool", "string", "vec3", "enum Name", "ref", "list<...>", ...
    std::function<Result<void>(void* owner, const json& value, LoadContext& ctx)> read;
    std::function<json(const void* owner)> write;
};

// args and invoke both come from one C++ signature, so the listed types match the conversions that
// invoke makes. The component handed to invoke must be of the type that registered the operation.
struct OpInfo {
    std::string name;
    std::vector<std::string> args;  // "bool", "int", "float", "string"
    std::function<void(Component&, const std::vector<Value>&)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isComponent = false;
    std::function<std::unique_ptr<Component>()> create;         // components
    std::function<void*(Component*)> fromComponent;             // components: Component* -> T*
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<std::string> delayedCalls;  // the ops it calls later by name (invoke)
    std::function<Result<void>(Component&)> validate;           // "field: message" on failure
    std::function<json()> defaults;                              // every field of a default-made instance

    const FieldInfo* findField(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const OpInfo* findOp(std::string_view n) const {
        for (auto& o : ops)
            if (o.name == n) return &o;
        return nullptr;
    }
    bool declaresDelayedCall(std::string_view n) const {
        for (auto& d : delayedCalls)
            if (d == n) return true;
        return false;
    }
    // Each declared delayed call names an operation of this type without arguments; the
    // loader asks for every component it makes, so a misspelt name is a load error.
    Result<void> checkDelayedCalls() const;
};

// Pairs of name and number. Two names may share a number; reading by name takes the first pair
// whose name matches.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
};

std::string jsonKind(const json& v);  // "number", "string", … for error messages

// ---- codecs: how one C++ field type reads from and writes to JSON ----
template <class T, class Enable = void>
struct Codec;  // registered structs fall to the specialisation below

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
// Picks the types that fall to the struct codec. Vectors and Refs are kept out because they have
// partial specialisations of their own, and two matches would be ambiguous. Strings, glm types,
// AssetPath and Event need no exclusion, since a full specialisation wins over a partial one. A
// type that nothing matches, such as double, has no Codec body, so registering a field of it fails
// to compile.
template <class T>
constexpr bool kIsPlainStruct = std::is_class_v<T> && !std::is_base_of_v<Component, T> && !IsVector<T>::value &&
                                !IsRef<T>::value;

template <>
struct Codec<bool> {
    static std::string name(ReflectionRegistry&) { return "bool"; }
    static Result<void> read(const json& v, bool& out, LoadContext&);
    static json write(const bool& v) { return v; }
};
template <>
struct Codec<int> {
    static std::string name(ReflectionRegistry&) { return "int"; }
    static Result<void> read(const json& v, int& out, LoadContext&);
    static json write(const int& v) { return v; }
};
template <>
struct Codec<float> {
    static std::string name(ReflectionRegistry&) { return "float"; }
    static Result<void> read(const json& v, float& out, LoadContext&);
    // Widened to double on the way, so 0.1f is written as 0.10000000149011612.
    static json write(const float& v) { return v; }
};
template <>
struct Codec<std::string> {
    static std::string name(ReflectionRegistry&) { return "string"; }
    static Result<void> read(const json& v, std::string& out, LoadContext&);
    static json write(const std::string& v) { return v; }
};
template <>
struct Codec<glm::vec2> {
    static std::string name(ReflectionRegistry&) { return "vec2"; }
    static Result<void> read(const json& v, glm::vec2& out, LoadContext&);
    static json write(const glm::vec2& v) { return json::array({v.x, v.y}); }
};
template <>
struct Codec<glm::vec3> {
    static std::string name(ReflectionRegistry&) { return "vec3"; }
    static Result<void> read(const json& v, glm::vec3& out, LoadContext&);
    static json write(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }
};
template <>
struct Codec<glm::vec4> {
    static std::string name(ReflectionRegistry&) { return "vec4"; }
    static Result<void> read(const json& v, glm::vec4& out, LoadContext&);
    static json write(const glm::vec4& v) { return json::array({v.x, v.y, v.z, v.w}); }
};
// A quaternion is written in scene files as Euler degrees.
template <>
struct Codec<glm::quat> {
    static std::string name(ReflectionRegistry&) { return "euler"; }
    static Result<void> read(const json& v, glm::quat& out, LoadContext&);
    // Different Euler triples can mean the same rotation, so the angles written may not be the
    // ones that were read.
    static json write(const glm::quat& q) { return Codec<glm::vec3>::write(eulerFromQuat(q)); }
};
template <>
struct Codec<AssetPath> {
    static std::string name(ReflectionRegistry&) { return "asset"; }
    static Result<void> read(const json& v, AssetPath& out, LoadContext&);
    static json write(const AssetPath& v) { return v.path; }
};
template <>
struct Codec<Ref<SceneObject>> {
    static std::string name(ReflectionRegistry&) { return "ref"; }
    static Result<void> read(const json& v, Ref<SceneObject>& out, LoadContext& ctx);
    static json write(const Ref<SceneObject>& v);
};
template <>
struct Codec<Event> {
    static std::string name(ReflectionRegistry&) { return "event"; }
    static Result<void> read(const json& v, Event& out, LoadContext& ctx);
    static json write(const Event& v);
};

// What a codec needs from the load in progress. Codecs hand over work that depends on other
// objects and reach the registry through here, while whoever implements it decides when the queued
// work runs.
class LoadContext {
public:
    // Queue a reference for after the tree is built. `resolve` gets the target object.
    virtual void deferReference(std::string target, std::function<Result<void>(SceneObject&)> assign) = 0;
    // Both arguments are references: an implementation that keeps them for later must copy the
    // JSON or know that it outlives the wait, and out must stay at its address.
    virtual void deferEvent(const json& calls, Event& out) = 0;
    virtual ReflectionRegistry& registry() = 0;
    virtual ~LoadContext() = default;
};

template <class U>
struct Codec<Ref<U>, std::enable_if_t<std::is_base_of_v<Component, U>>> {
    static std::string name(ReflectionRegistry&) { return "ref component"; }
    static Result<void> read(const json& v, Ref<U>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return {};
        }
        if (!v.is_string()) return fail("expected object path or #id, got " + jsonKind(v));
        // The text names an object, and the component is then picked by U. A missing component is
        // thus found when the reference is resolved, not during read().
        ctx.deferReference(v.get<std::string>(), [&out](SceneObject& o) -> Result<void> {
            U* c = o.getComponent<U>();
            if (!c) return fail("broken reference: \"" + o.path() + "\" has no such component");
            out.reset(c);
            return {};
        });
        return {};
    }
    // Writes the path of the owning object, which is the form that read() takes back.
    static json write(const Ref<U>& v) { return v ? json(v->object().path()) : json(nullptr); }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string name(ReflectionRegistry& reg);
    static Result<void> read(const json& v, E& out, LoadContext& ctx);
    // Written as the number, which read() accepts as well as the name.
    static json write(const E& v) { return static_cast<int>(v); }
};

template <class T>
struct Codec<std::vector<T>> {
    static std::string name(ReflectionRegistry& reg) { return "list<" + Codec<T>::name(reg) + ">"; }
    // For a vector<int>, [1, "x", 3] fails with "[1]: expected number, got string"; element 0 is
    // already read by then and the rest keep their defaults. A std::vector<bool> field does not
    // compile, because its elements cannot bind to bool&.
    static Result<void> read(const json& v, std::vector<T>& out, LoadContext& ctx) {
        if (!v.is_array()) return fail("expected list, got " + jsonKind(v));
        // Sized before reading: deferred references point into the elements.
        out.clear();
        // The clear above drops old elements, so each one starts default-made instead of keeping
        // values from before. The vector must not be resized until the queued references have been
        // resolved.
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            auto r = Codec<T>::read(v[i], out[i], ctx);
            if (!r) return fail("[" + std::to_string(i) + "]: " + r.error().text());
        }
        return {};
    }
    static json write(const std::vector<T>& v) {
        json a = json::array();
        for (auto& e : v) a.push_back(Codec<T>::write(e));
        return a;
    }
};

// Plain structs registered with reg.structType<T>().
template <class T>
struct Codec<T, std::enable_if_t<kIsPlainStruct<T>>> {
    static std::string name(ReflectionRegistry& reg);
    static Result<void> read(const json& v, T& out, LoadContext& ctx);
    static json write(const T& v);
};

// ---- registration builders ----
template <class T>
class TypeBuilder {
public:
    // Holds references to the registry and to the entry that addType made; each call appends to
    // that entry and returns the builder for chaining.
    TypeBuilder(ReflectionRegistry& reg, TypeInfo& info) : reg_(reg), info_(info) {}

    template <class F>
    TypeBuilder& field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        // The type name is fixed now, so register enums and structs before the components that use
        // them; otherwise the text stays "enum ?" or "unregistered struct". Reading looks the type
        // up again and works in either order.
        f.type = Codec<F>::name(reg_);
        f.read = [member](void* owner, const json& v, LoadContext& ctx) {
            return Codec<F>::read(v, static_cast<T*>(owner)->*member, ctx);
        };
        f.write = [member](const void* owner) { return Codec<F>::write(static_cast<const T*>(owner)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& op(std::string name, R (T::*fn)(A...)) {
        static_assert(std::is_base_of_v<Component, T>, "operations belong to components");
        OpInfo o;
        o.name = std::move(name);
        // Decay strips const and references, so a method taking (int, const std::string&) lists
        // "int", "string". A const method does not match the pointer type that op() accepts.
        o.args = {argName<std::decay_t<A>>()...};
        // The cast is unchecked and the method's return value is dropped.
        o.invoke = [fn](Component& c, const std::vector<Value>& args) {
            T& self = static_cast<T&>(c);
            call(self, fn, args, std::index_sequence_for<A...>{});
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

    // The operations the type calls on itself later by name (`invoke("LateAdds", 0)`):
    // every name must be one of its operations without arguments. Declare them after the ops.
    TypeBuilder& delayedCalls(std::initializer_list<const char*> names) {
        for (const char* n : names) info_.delayedCalls.emplace_back(n);
        return *this;
    }

    // The type's class statics back to their start when a run begins (see perRun below).
    TypeBuilder& perRun(std::function<void()> reset);

    // Checked after the fields are read; return fail("field: what is wrong").
    TypeBuilder& validate(std::function<Result<void>(T&)> check) {
        // Calling validate() again replaces the earlier check.
        info_.validate = [check](Component& c) { return check(static_cast<T&>(c)); };
        return *this;
    }

private:
    template <class A>
    static std::string argName() {
        // Matches exact types, so a double or unsigned parameter stops the build instead of being
        // converted at run time.
        if constexpr (std::is_same_v<A, bool>) return "bool";
        else if constexpr (std::is_same_v<A, int>) return "int";
        else if constexpr (std::is_same_v<A, float>) return "float";
        else {
            static_assert(std::is_same_v<A, std::string>, "operation arguments: bool, int, float, string");
            return "string";
        }
    }
    template <class R, class... A, size_t... I>
    static void call(T& self, R (T::*fn)(A...), const std::vector<Value>& args, std::index_sequence<I...>) {
        // Stands in for arguments that were not given: with two parameters and one value, I = 1 is
        // not below size 1, so the second gets kNone and valueAs decides what an empty Value
        // becomes. Surplus values are ignored.
        static const Value kNone;
        (self.*fn)(valueAs<std::decay_t<A>>(I < args.size() ? args[I] : kNone)...);
    }

    ReflectionRegistry& reg_;
    TypeInfo& info_;
};

class ReflectionRegistry {
public:
    template <class T>
    TypeBuilder<T> component(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        TypeInfo& info = addType(name, typeid(T));
        info.isComponent = true;
        // T needs a constructor without arguments, both here and for the sample below.
        info.create = [] { return std::unique_ptr<Component>(new T()); };
        info.fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
        // The entry's address does not change, so the lambda can keep this pointer. The fields are
        // listed when defaults() is called, not now, so those the builder adds afterwards are
        // included.
        TypeInfo* ip = &info;
        info.defaults = [ip] {
            // Made afresh on each call and attached to no object, so T's constructor must work
            // without an owner.
            T sample;
            json out = json::object();
            for (auto& f : ip->fields) out[f.name] = f.write(&sample);
            return out;
        };
        return TypeBuilder<T>(*this, info);
    }
    template <class T>
    TypeBuilder<T> structType(std::string name) {
        // No factory and no defaults are set, so create() returns null for a struct.
        TypeInfo& info = addType(name, typeid(T));
        return TypeBuilder<T>(*this, info);
    }
    template <class E>
    void enumType(std::string name, std::vector<std::pair<std::string, int>> values) {
        // Keyed by the C++ type; registering the same enum again replaces its name and values.
        auto& e = enums_[std::type_index(typeid(E))];
        e.name = std::move(name);
        e.values = std::move(values);
    }
    // A scene-file object key that stands for a component: "collider": {"type": "BoxCollider", ...}.
    void section(std::string key, std::string defaultType) { sections_[std::move(key)] = std::move(defaultType); }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    const EnumInfo* findEnum(std::type_index type) const;
    const std::unordered_map<std::string, std::string>& sections() const { return sections_; }
    std::vector<std::string> typeNames() const;

    // Creates a component of a registered type, tagged with its TypeInfo.
    std::unique_ptr<Component> create(const TypeInfo& info) const;

    // A type that cannot work as registered (a registration's own check failed): the run
    // refuses to start and prints each message.
    void reportProblem(std::string message) { problems_.push_back(std::move(message)); }
    const std::vector<std::string>& problems() const { return problems_; }

    // Run-wide state a type keeps in class statics (a shared manager's instance, a class-wide
    // counter, a record read from the store) and how to put it back the way a new run finds
    // it. Declared where the type registers; Runtime::beginRun calls each, in order.
    void perRun(std::function<void()> reset) { perRun_.push_back(std::move(reset)); }
    void resetPerRun() const {
        for (const auto& reset : perRun_) reset();
    }

private:
    TypeInfo& addType(const std::string& name, std::type_index type);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::unordered_map<std::type_index, EnumInfo> enums_;
    std::unordered_map<std::string, std::string> sections_;
    std::vector<std::string> problems_;
    std::vector<std::function<void()>> perRun_;
};

template <class T>
TypeBuilder<T>& TypeBuilder<T>::perRun(std::function<void()> reset) {
    reg_.perRun(std::move(reset));
    return *this;
}

// ---- templates needing the registry ----
template <class E>
std::string Codec<E, std::enable_if_t<std::is_enum_v<E>>>::name(ReflectionRegistry& reg) {
    const EnumInfo* e = reg.findEnum(typeid(E));
    // The inner std::string keeps both branches of the conditional the same type.
    return "enum " + (e ? e->name : std::string("?"));
}

template <class E>
Result<void> Codec<E, std::enable_if_t<std::is_enum_v<E>>>::read(const json& v, E& out, LoadContext& ctx) {
    const EnumInfo* e = ctx.registry().findEnum(typeid(E));
    // True for signed and unsigned integers but not for 1.0, which is refused as a float.
    if (v.is_number_integer()) {
        int n = 0;
        if (!numberAsInt(v, n)) return fail("number out of 32-bit range");
        // With {"Off", 0} and {"On", 1} registered, both 1 and "On" give 1, and 2 fails. An enum
        // that was never registered takes any 32-bit integer but no names, as there is nothing to
        // compare with.
        if (e) {
            bool known = false;
            for (auto& [nm, val] : e->values) known |= val == n;
            if (!known) return fail("no value " + std::to_string(n) + " in enum " + e->name);
        }
        out = static_cast<E>(n);
        return {};
    }
    if (v.is_string() && e) {
        for (auto& [nm, val] : e->values)
            if (nm == v.get<std::string>()) {
                out = static_cast<E>(val);
                return {};
            }
        return fail("no value \"" + v.get<std::string>() + "\" in enum " + e->name);
    }
    return fail("expected enum name or number, got " + jsonKind(v));
}

template <class T>
std::string Codec<T, std::enable_if_t<kIsPlainStruct<T>>>::name(
    ReflectionRegistry& reg) {
    const TypeInfo* info = reg.find(typeid(T));
    return info ? info->name : std::string("unregistered struct");
}

template <class T>
Result<void> Codec<T, std::enable_if_t<kIsPlainStruct<T>>>::read(
    const json& v, T& out, LoadContext& ctx) {
    const TypeInfo* info = ctx.registry().find(typeid(T));
    if (!info) return fail("type is not registered");
    if (!v.is_object()) return fail("expected object, got " + jsonKind(v));
    // Only the keys present are read, so a member that is not mentioned keeps the value out came
    // with. nlohmann's default object is sorted by key, so of several bad members the
    // alphabetically first is reported, and those before it are already stored.
    for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldInfo* f = info->findField(it.key());
        if (!f) return fail("unknown field '" + it.key() + "' of " + info->name);
        auto r = f->read(&out, it.value(), ctx);
        // Each level puts its own key or index in front, so a deep fault reads like "points: [2]:
        // x: expected number, got string".
        if (!r) return fail(it.key() + ": " + r.error().text());
    }
    return {};
}

// As a result, a struct field shows as {} in TypeInfo::defaults, and a list of two structs as [{},
// {}]. Walk TypeInfo::fields to get the real values.
template <class T>
json Codec<T, std::enable_if_t<kIsPlainStruct<T>>>::write(const T&) {
    return json::object();  // structs are written field by field by whoever needs it
}

}  // namespace tv

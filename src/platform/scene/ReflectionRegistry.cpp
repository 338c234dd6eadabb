/*
 * Checks JSON values against C++ field types, fires events and keeps the table of registered
 * types. Each Codec read tests the kind of value first and answers with a message, to which the
 * list and struct codecs add the index or field name. References and events cannot be settled
 * while the tree is still being built, so their codecs only queue work on the LoadContext. The
 * registry owns each TypeInfo, and its name and type maps point to those same entries, as do the
 * components that create() makes.
 */
#include "platform/scene/ReflectionRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace tv {

// Stops at the first bad name, so further ones show up only once that is mended.
Result<void> TypeInfo::checkDelayedCalls() const {
    for (const std::string& n : delayedCalls) {
        const OpInfo* op = findOp(n);
        if (!op) return fail("delayed call '" + n + "': no such operation");
        if (!op->args.empty()) return fail("delayed call '" + n + "': the operation takes arguments");
    }
    return {};
}

// Integer, unsigned and float are one "number" to the reader of a message.
std::string jsonKind(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "bool";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return "number";
        case json::value_t::string: return "string";
        case json::value_t::array: return "list";
        case json::value_t::object: return "object";
        default: return "value";
    }
}

Result<void> Codec<bool>::read(const json& v, bool& out, LoadContext&) {
    // No conversion: 0, 1 and "true" are refused, and out keeps its value.
    if (!v.is_boolean()) return fail("expected bool, got " + jsonKind(v));
    out = v.get<bool>();
    return {};
}

Result<void> Codec<int>::read(const json& v, int& out, LoadContext&) {
    if (!v.is_number()) return fail("expected number, got " + jsonKind(v));
    // 3.0 passes and 3.5 does not. This has to come before numberAsInt, which would cut 3.5 to 3
    // without complaint.
    if (v.is_number_float() && v.get<double>() != std::floor(v.get<double>()))
        return fail("expected whole number, got " + v.dump());
    if (!numberAsInt(v, out)) return fail("number out of 32-bit range");
    return {};
}

Result<void> Codec<float>::read(const json& v, float& out, LoadContext&) {
    if (!v.is_number()) return fail("expected number, got " + jsonKind(v));
    if (!numberAsFloat(v, out)) return fail("number too large");
    return {};
}

Result<void> Codec<std::string>::read(const json& v, std::string& out, LoadContext&) {
    if (!v.is_string()) return fail("expected string, got " + jsonKind(v));
    out = v.get<std::string>();
    return {};
}

namespace {
template <int N, class V>
Result<void> readFloats(const json& v, V& out) {
    // The exact size also guards v[i] below, since indexing a const json list does no bounds
    // check.
    if (!v.is_array() || v.size() != N)
        return fail("expected list of " + std::to_string(N) + " numbers, got " + (v.is_array() ? "list of " + std::to_string(v.size()) : jsonKind(v)));
    for (int i = 0; i < N; ++i) {
        if (!v[i].is_number()) return fail("expected number at [" + std::to_string(i) + "], got " + jsonKind(v[i]));
        float f = 0;
        if (!numberAsFloat(v[i], f)) return fail("number too large at [" + std::to_string(i) + "]");
        // Written one by one: [1, 2, "x"] fails at [2] with the first two components of out
        // already changed.
        out[i] = f;
    }
    return {};
}
}  // namespace

Result<void> Codec<glm::vec2>::read(const json& v, glm::vec2& out, LoadContext&) { return readFloats<2>(v, out); }
Result<void> Codec<glm::vec3>::read(const json& v, glm::vec3& out, LoadContext&) { return readFloats<3>(v, out); }
Result<void> Codec<glm::vec4>::read(const json& v, glm::vec4& out, LoadContext&) { return readFloats<4>(v, out); }

Result<void> Codec<glm::quat>::read(const json& v, glm::quat& out, LoadContext&) {
    // Read into a temporary, so a bad list leaves the quaternion as it was.
    glm::vec3 e;
    auto r = readFloats<3>(v, e);
    if (!r) return r;
    out = quatFromEuler(e);
    return {};
}

// null and "" both give an empty path, meaning no asset. The ".." test is on plain text, so a name
// like "a..b.wav" is refused as well.
Result<void> Codec<AssetPath>::read(const json& v, AssetPath& out, LoadContext&) {
    if (v.is_null()) {
        out.path.clear();
        return {};
    }
    if (!v.is_string()) return fail("expected asset path, got " + jsonKind(v));
    std::string p = v.get<std::string>();
    // Content-relative only: no way out of the content folder.
    if (!p.empty() && (p.front() == '/' || p.find("..") != std::string::npos))
        return fail("asset path must stay inside content/: " + p);
    out.path = std::move(p);
    return {};
}

Result<void> Codec<Ref<SceneObject>>::read(const json& v, Ref<SceneObject>& out, LoadContext& ctx) {
    if (v.is_null()) {
        out.reset();
        return {};
    }
    if (!v.is_string()) return fail("expected object path or #id, got " + jsonKind(v));
    // Success here means only that the reference is queued. The callback keeps the address of out,
    // so the owning field must not move or die before the context runs it; Codec<std::vector<T>>
    // sizes its list first for this reason.
    ctx.deferReference(v.get<std::string>(), [&out](SceneObject& o) -> Result<void> {
        out.reset(&o);
        return {};
    });
    return {};
}

json Codec<Ref<SceneObject>>::write(const Ref<SceneObject>& v) { return v ? json(v->path()) : json(nullptr); }

// Checks only that the value is a list; the calls inside it are left to the context.
Result<void> Codec<Event>::read(const json& v, Event& out, LoadContext& ctx) {
    if (!v.is_array()) return fail("expected list of calls, got " + jsonKind(v));
    ctx.deferEvent(v, out);
    return {};
}

// Gives the log text of each bound call, not its target and arguments. Listeners are functions
// without a text form and are left out.
json Codec<Event>::write(const Event& v) {
    json a = json::array();
    for (auto& c : v.calls()) a.push_back(c.describe);
    return a;
}

void Event::fire() const {
    // Copied: a call may rewire this very event.
    auto calls = calls_;
    for (auto& c : calls) {
        // No op means SetActive on the object, with the first argument as the new state.
        if (!c.op) {
            if (SceneObject* o = c.object.get()) o->setActive(valueAs<bool>(c.args.empty() ? Value{} : c.args[0]));
            continue;
        }
        // The target is looked up at its turn, not before the loop, so one destroyed by an earlier
        // call of the same fire is skipped.
        if (Component* comp = c.component.get()) c.op->invoke(*comp, c.args);
    }
    // Copied only after the calls have run: a listener added by a call still runs in this fire,
    // one added by another listener waits for the next.
    auto listeners = listeners_;
    for (auto& l : listeners) l();
}

// Each TypeInfo has its own heap block, so the reference returned here and the pointers in both
// maps hold while types_ grows. Registering a name again makes find() return the newer entry; the
// older one stays alive in types_.
TypeInfo& ReflectionRegistry::addType(const std::string& name, std::type_index type) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    TypeInfo& ref = *info;
    types_.push_back(std::move(info));
    byName_[name] = &ref;
    byType_[type] = &ref;
    return ref;
}

const TypeInfo* ReflectionRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* ReflectionRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// The pointer survives later registrations, because unordered_map does not move its elements when
// it grows.
const EnumInfo* ReflectionRegistry::findEnum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

// Lists registered structs as well as components, sorted by name instead of by order of
// registration.
std::vector<std::string> ReflectionRegistry::typeNames() const {
    std::vector<std::string> out;
    for (auto& t : types_) out.push_back(t->name);
    std::sort(out.begin(), out.end());
    return out;
}

std::unique_ptr<Component> ReflectionRegistry::create(const TypeInfo& info) const {
    // Struct types have no create function, so asking for one yields null.
    if (!info.create) return nullptr;
    auto c = info.create();
    // The component keeps a pointer to info, not a copy, so the registry has to outlive it.
    c->setTypeInfo(&info);
    return c;
}

}  // namespace tv

/*
 * Turns parsed scene JSON into a staged Scene that is handed over complete or dropped on the first
 * error. SceneLoader::build checks the top level and runs a Builder, which creates objects depth
 * first, reading a prefab file wherever an entry names one. References, event calls and
 * validations met on the way are queued, because their targets may not be built yet, and
 * Builder::finish works through the queues once the whole tree stands. Each file body has its own
 * Scope, so ids and relative paths inside a prefab are looked up there first. loadFile feeds build
 * from disk, while instantiate wraps a prefab name in a tiny scene and has the target scene adopt
 * the result.
 */
#include "platform/scene/SceneLoader.h"

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/core/ContentPath.h"
#include "platform/core/Runtime.h"
#include "platform/scene/JsonReader.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

namespace {

// Instances at depths 0 to 15 are read and one at depth 16 is refused, so a prefab that includes
// itself stops after sixteen reads.
constexpr int kMaxPrefabDepth = 16;
// Objects nested in objects, counted through prefabs too. Our deepest chain is under 20;
// the cap keeps the recursive build far from the end of the stack.
constexpr int kMaxObjectDepth = 64;
// What one load may create, prefabs counted through: the gameplay scene makes under 1,000
// objects. A prefab that fans out (8 instances a level, 9 levels) would otherwise load for
// minutes while memory grows.
constexpr int kMaxSceneObjects = 20000;
// Counted apart from objects, since a few objects could carry a very long component list. At both
// caps this is three components per object.
constexpr int kMaxSceneComponents = 60000;

// Keeps what follows the last '/', so "content/prefabs/Button.json" is shown as "Button.json". A
// path without a slash comes back whole.
std::string fileLabel(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One scope per file body: the scene itself, or one prefab instance.
struct Scope {
    SceneObject* root = nullptr;  // null: the scene (paths start at a root object)
    // Ids are unique per scope, not per load: two instances of one prefab can both hold the same
    // id because each instance gets a Scope of its own.
    std::map<std::string, SceneObject*> ids;
    std::string label;            // file name for messages
};

// Holds the state of one load: the counters, scopes and queues are never reset, so each load needs
// a new Builder. The caller must push the scene's Scope first, then call buildObjects, then
// finish. Queued entries point at components and objects of the staged scene, which must therefore
// outlive the Builder.
class Builder : public LoadContext {
public:
    Builder(ReflectionRegistry& reg, const std::string& contentDir, Runtime* rt, Scene& staged, Scene* running)
        : reg_(reg), contentDir_(contentDir), rt_(rt), staged_(staged), running_(running) {}

    ReflectionRegistry& registry() override { return reg_; }

    // Called while a field is being read. The target stays text until finish, so an object may
    // refer to one that comes later in the file. The scope is taken from where_, which setFields
    // fills in just before the read.
    void deferReference(std::string target, std::function<Result<void>(SceneObject&)> assign) override {
        refs_.push_back({std::move(target), std::move(assign), where_.scope, where_});
    }
    // Copies the JSON but keeps only the address of the Event, so the component that holds it must
    // stay where it is until finish has run.
    void deferEvent(const json& calls, Event& out) override {
        events_.push_back({calls, &out, where_.scope, where_});
    }

    Result<void> buildObjects(const json& list, SceneObject* parent, Scope* scope) {
        if (!list.is_array()) return failAt(scope, "", "objects: expected list, got " + jsonKind(list));
        for (auto& o : list) {
            auto r = buildObject(o, parent, scope, 0, 0);
            if (!r) return fail(r.error().text());
        }
        return {};
    }

    // prefabDepth counts prefabs inside prefabs; objectDepth counts every level of objects.
    Result<SceneObject*> buildObject(const json& j, SceneObject* parent, Scope* scope, int prefabDepth, int objectDepth) {
        if (!j.is_object()) return failAt(scope, parent ? parent->path() : "", "expected object, got " + jsonKind(j));
        if (j.contains("name") && !j["name"].is_string())
            return failAt(scope, displayPath(parent, ""), "name: expected string, got " + jsonKind(j["name"]));
        // A missing name and an empty one are treated alike from here on. For a prefab instance
        // that means the prefab's own root name stays.
        std::string name = j.contains("name") ? j["name"].get<std::string>() : std::string();
        // Root objects have depth 0, so depths 0 to 63 are built and a 65th level is refused.
        if (objectDepth >= kMaxObjectDepth)
            return failAt(scope, displayPath(parent, name), "children: nested deeper than " + std::to_string(kMaxObjectDepth) + " objects");

        SceneObject* obj = nullptr;
        Scope* bodyScope = scope;
        // A prefab instance creates no object of its own. The root object of the prefab file takes
        // its place, and the entry's values are then laid over it.
        if (j.contains("prefab")) {
            if (!j["prefab"].is_string()) return failAt(scope, displayPath(parent, name), "prefab: expected name, got " + jsonKind(j["prefab"]));
            if (prefabDepth >= kMaxPrefabDepth) return failAt(scope, displayPath(parent, name), "prefab: nested too deep (a prefab includes itself?)");
            std::string prefabName = j["prefab"].get<std::string>();
            // This is a plain text test, so a harmless name with two dots in a row, such as
            // "a..b", is refused as well.
            if (prefabName.empty() || prefabName.find("..") != std::string::npos || prefabName[0] == '/')
                return failAt(scope, displayPath(parent, name), "prefab: must name a file under content/prefabs");
            // Both "ui/Button" and "ui/Button.json" lead to prefabs/ui/Button.json.
            std::string rel = "prefabs/" + prefabName + (prefabName.ends_with(".json") ? "" : ".json");
            auto path = confineToContent(contentDir_, rel);
            if (!path) return failAt(scope, displayPath(parent, name), "prefab: " + path.error().text());
            // Faults inside the prefab file are reported against that file.
            auto doc = SceneLoader::readJson(*path, fileLabel(rel), /*prefab=*/true);
            if (!doc) {
                const std::string& text = doc.error().text();
                // A file that cannot be opened is the fault of the entry that names it, so the
                // message gains the including file and object path. The match is on the ending of
                // the error text, so rewording that text would lose this context.
                if (text.ends_with(": cannot open file"))
                    return fail(scope->label + ": \"" + displayPath(parent, name) + "\" prefab: " + text);
                return fail(text);
            }
            scopes_.push_back(std::make_unique<Scope>());
            Scope* ps = scopes_.back().get();
            ps->label = fileLabel(rel);
            // currentScope_ tells the catch block in build which file was being read. An exception
            // skips the restore below, and so the message names the prefab and not the scene.
            Scope* outer = currentScope_;
            currentScope_ = ps;
            // objectDepth is passed on unchanged because the prefab's root stands at the same
            // level as the instance. Only prefabDepth grows.
            auto built = buildObject(*doc, parent, ps, prefabDepth + 1, objectDepth);
            currentScope_ = outer;
            if (!built) return built;
            obj = *built;
            // When the prefab's own root is again a prefab, the inner call sets the root of the
            // inner scope only. This line gives the outer scope the same object.
            ps->root = obj;
            // The instance entry overrides the prefab root's own values.
            if (!name.empty()) obj->setName(name);
            // The enclosing scope is passed, not the prefab's. An id on the instance is registered
            // in the file that wrote it, and references in its components are looked up from
            // there.
            auto r = applyObjectValues(j, obj, scope, /*isPrefabInstance=*/true);
            if (!r) return fail(r.error().text());
            if (j.contains("overrides")) {
                // Overrides are applied after the instance's own values, so they win. With
                // "active": true on the entry and false under "." in the overrides, the object
                // ends up inactive.
                auto o = applyOverrides(j["overrides"], obj, scope);
                if (!o) return fail(o.error().text());
            }
            return obj;
        }

        // Counted before creation, so object 20,001 is refused and never made. Prefab entries add
        // nothing themselves; the objects made from their files do.
        if (++objectsMade_ > kMaxSceneObjects)
            return failAt(scope, displayPath(parent, name), "more than " + std::to_string(kMaxSceneObjects) +
                                                                " objects in one scene (a prefab that fans out?); not loaded");
        obj = &staged_.createObject(name, parent);
        // The first object made in a prefab scope is its root, and children come later and leave
        // it alone. The scene scope keeps a null root, which resolve takes as the sign that paths
        // start at the top of the scene.
        if (!scope->root && scope != scopes_.front().get()) scope->root = obj;
        auto r = applyObjectValues(j, obj, bodyScope, false);
        if (!r) return fail(r.error().text());
        if (j.contains("children")) {
            if (!j["children"].is_array()) return failAt(scope, obj->path(), "children: expected list, got " + jsonKind(j["children"]));
            for (auto& ch : j["children"]) {
                auto c = buildObject(ch, obj, scope, prefabDepth, objectDepth + 1);
                if (!c) return c;
            }
        }
        return obj;
    }

    // Applies one entry's values in a fixed order: section components first, then tag, id, active,
    // transform and the components list. The keys name, children, prefab and overrides are
    // accepted here but acted on only in buildObject.
    Result<void> applyObjectValues(const json& j, SceneObject* obj, Scope* scope, bool isPrefabInstance) {
        static const char* kKeys[] = {"name", "tag", "id", "active", "transform", "components", "children", "prefab", "overrides"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            bool known = false;
            for (auto* k : kKeys) known |= key == k;
            if (known) continue;
            // A key that is not built in may be a section, a short form for one component. Its
            // value is copied and given a "type", the section's default unless the entry names
            // one, so that addComponent can treat it like a list element.
            auto sec = reg_.sections().find(key);
            if (sec == reg_.sections().end()) return failAt(scope, obj->path(), "unknown key '" + key + "'");
            if (!it.value().is_object()) return failAt(scope, obj->path(), key + ": expected object, got " + jsonKind(it.value()));
            json comp = it.value();
            if (comp.contains("type") && !comp["type"].is_string())
                return failAt(scope, obj->path(), key + ".type: expected string, got " + jsonKind(comp["type"]));
            std::string type = comp.contains("type") ? comp["type"].get<std::string>() : sec->second;
            comp["type"] = type;
            auto r = addComponent(comp, obj, scope);
            if (!r) return r;
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) return failAt(scope, obj->path(), "tag: expected string");
            obj->setTag(j["tag"].get<std::string>());
        }
        if (j.contains("id")) {
            if (!j["id"].is_string()) return failAt(scope, obj->path(), "id: expected string");
            std::string id = j["id"].get<std::string>();
            // Only this scope is searched. An instance id may therefore equal an id used inside
            // the prefab.
            if (scope->ids.count(id)) return failAt(scope, obj->path(), "id: duplicate id '" + id + "'");
            scope->ids[id] = obj;
            obj->setId(id);
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) return failAt(scope, obj->path(), "active: expected bool, got " + jsonKind(j["active"]));
            obj->setActive(j["active"].get<bool>());
        }
        if (j.contains("transform")) {
            auto r = applyTransform(j["transform"], obj, scope);
            if (!r) return r;
        }
        if (j.contains("components") && !isPrefabInstance) {
            if (!j["components"].is_array()) return failAt(scope, obj->path(), "components: expected list");
            for (auto& c : j["components"]) {
                auto r = addComponent(c, obj, scope);
                if (!r) return r;
            }
        } else if (j.contains("components") && isPrefabInstance) {
            // Extra components on a prefab instance.
            if (!j["components"].is_array()) return failAt(scope, obj->path(), "components: expected list");
            for (auto& c : j["components"]) {
                auto r = addComponent(c, obj, scope);
                if (!r) return r;
            }
        }
        return {};
    }

    Result<void> applyTransform(const json& t, SceneObject* obj, Scope* scope) {
        if (!t.is_object()) return failAt(scope, obj->path(), "transform: expected object");
        for (auto it = t.begin(); it != t.end(); ++it) {
            glm::vec3 v;
            // The value is read before the key is checked, so an unknown key with a malformed
            // value is reported for its value.
            auto r = Codec<glm::vec3>::read(it.value(), v, *this);
            if (!r) return failAt(scope, obj->path(), "transform." + it.key() + ": " + r.error().text());
            if (it.key() == "position") obj->transform().setLocalPosition(v);
            else if (it.key() == "rotation") obj->transform().setLocalEulerAngles(v);
            else if (it.key() == "scale") obj->transform().setLocalScale(v);
            else return failAt(scope, obj->path(), "transform: unknown key '" + it.key() + "'");
        }
        return {};
    }

    Result<void> addComponent(const json& c, SceneObject* obj, Scope* scope) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            return failAt(scope, obj->path(), "components: each needs a \"type\"");
        std::string type = c["type"].get<std::string>();
        const TypeInfo* info = reg_.find(type);
        if (!info || !info->isComponent) return failAt(scope, obj->path(), "unknown component type '" + type + "'");
        if (auto calls = info->checkDelayedCalls(); !calls)
            return failAt(scope, obj->path(), type + ": " + calls.error().text());
        if (++componentsMade_ > kMaxSceneComponents)
            return failAt(scope, obj->path(), "more than " + std::to_string(kMaxSceneComponents) + " components in one scene; not loaded");
        auto comp = reg_.create(*info);
        // The raw pointer is taken before the move, which leaves comp empty. The component belongs
        // to the object before its fields are read, so a failed read leaves it to be dropped with
        // the staged scene.
        Component* raw = comp.get();
        obj->addComponent(std::move(comp));
        return setFields(c, raw, *info, obj, scope, {"type"});
    }

    // Shared by new components and overrides, and it changes only the fields the JSON names. New
    // components skip "type", while overrides skip nothing, so there a "type" key is looked up as
    // an ordinary field.
    Result<void> setFields(const json& c, Component* comp, const TypeInfo& info, SceneObject* obj, Scope* scope,
                           std::initializer_list<const char*> skip) {
        for (auto it = c.begin(); it != c.end(); ++it) {
            bool skipped = false;
            for (auto* s : skip) skipped |= it.key() == s;
            if (skipped) continue;
            if (it.key() == "enabled") {
                if (!it.value().is_boolean()) return failAt(scope, obj->path(), info.name + ".enabled: expected bool");
                comp->setEnabled(it.value().get<bool>());
                continue;
            }
            const FieldInfo* f = info.findField(it.key());
            if (!f) return failAt(scope, obj->path(), info.name + "." + it.key() + ": unknown field");
            // Must come before the read, since deferReference and deferEvent copy where_ to report
            // later faults. For field digTime of type Spot the label is "Spot.digTime".
            where_ = {scope, obj, info.name + "." + it.key()};
            auto r = f->read(info.fromComponent(comp), it.value(), *this);
            if (!r) return failAt(scope, obj->path(), info.name + "." + it.key() + ": " + r.error().text());
        }
        // Queued and not run here, because references are still unbound and an override may yet
        // change the fields. A component that is also overridden is queued twice, and both runs
        // see the final values.
        if (info.validate) validations_.push_back({comp, &info, scope, obj});
        return {};
    }

    Result<void> applyOverrides(const json& ov, SceneObject* root, Scope* scope) {
        if (!ov.is_object()) return failAt(scope, root->path(), "overrides: expected object of paths");
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            // Paths are relative to the instance root and leave out its name: "" or "." is the
            // root itself, and "Panel/Label" is a grandchild.
            SceneObject* target = it.key().empty() || it.key() == "." ? root : root->find(it.key());
            if (!target) return failAt(scope, root->path(), "overrides: no object '" + it.key() + "' in the prefab");
            const json& o = it.value();
            if (!o.is_object()) return failAt(scope, target->path(), "overrides: expected object");
            for (auto k = o.begin(); k != o.end(); ++k) {
                if (k.key() == "active") {
                    if (!k.value().is_boolean()) return failAt(scope, target->path(), "active: expected bool");
                    target->setActive(k.value().get<bool>());
                } else if (k.key() == "transform") {
                    auto r = applyTransform(k.value(), target, scope);
                    if (!r) return r;
                } else if (k.key() == "components") {
                    if (!k.value().is_object()) return failAt(scope, target->path(), "components: expected object of types");
                    for (auto t = k.value().begin(); t != k.value().end(); ++t) {
                        const TypeInfo* info = reg_.find(t.key());
                        Component* comp = nullptr;
                        // The loop has no early exit, so with two components of one type the last
                        // one gets the override.
                        for (auto& cc : target->components())
                            if (cc->typeInfo() == info) comp = cc.get();
                        if (!info || !comp)
                            return failAt(scope, target->path(), "overrides: no component '" + t.key() + "' here");
                        auto r = setFields(t.value(), comp, *info, target, scope, {});
                        if (!r) return r;
                    }
                } else if (k.key() == "tag") {
                    if (!k.value().is_string()) return failAt(scope, target->path(), "tag: expected string");
                    target->setTag(k.value().get<std::string>());
                } else {
                    return failAt(scope, target->path(), "overrides: unknown key '" + k.key() + "'");
                }
            }
        }
        return {};
    }

    // Finds the object for a target text, or returns null. "#id" tries the scope itself, then the
    // scene file, then the running scene. A leading '/' starts at the top of the staged scene.
    // Other paths start at the prefab root, or at the top when the scope is the scene's. So "Gun"
    // in a prefab means the root's child, while in a scene file it means the same as "/Gun".
    SceneObject* resolve(const std::string& target, Scope* scope) {
        if (target.empty()) return nullptr;
        if (target[0] == '#') {
            std::string id = target.substr(1);
            auto it = scope->ids.find(id);
            if (it != scope->ids.end()) return it->second;
            auto& sceneIds = scopes_.front()->ids;
            auto s = sceneIds.find(id);
            if (s != sceneIds.end()) return s->second;
            // Staged objects are preferred. The running scene comes last, which lets a prefab
            // built by instantiate refer to objects that are already live.
            return running_ ? running_->findById(id) : nullptr;
        }
        if (target[0] == '/' || !scope->root) {
            std::string abs = target[0] == '/' ? target.substr(1) : target;
            if (SceneObject* o = staged_.find(abs)) return o;
            return running_ ? running_->find(abs) : nullptr;
        }
        if (target == ".") return scope->root;
        return scope->root->find(target);
    }

    // Call once, after buildObjects has succeeded. Validation has to come last because it must see
    // components with their references and events in place. The first failure ends the load.
    Result<void> finish() {
        // Runs in the order the fields were read, so a reference from a prefab file is assigned
        // before one that an override queued for the same field, and the override's stays.
        for (auto& r : refs_) {
            SceneObject* o = resolve(r.target, r.scope);
            if (!o) return failAt(r.where.scope, r.where.obj->path(), r.where.field + ": broken reference '" + r.target + "'");
            auto a = r.assign(*o);
            if (!a) return failAt(r.where.scope, r.where.obj->path(), r.where.field + ": " + a.error().text());
        }
        for (auto& e : events_) {
            auto r = resolveEvent(e);
            if (!r) return r;
        }
        for (auto& v : validations_) {
            auto r = v.info->validate(*v.comp);
            if (!r) return failAt(v.scope, v.obj->path(), v.info->name + "." + r.error().text());
        }
        return {};
    }


    std::string displayPath(SceneObject* parent, const std::string& name) const {
        return parent ? parent->path() + "/" + name : name;
    }

    // Gives messages one shape, for example: Level.json: "Yard/Dog" Spot.digTime: unknown field.
    Error failAt(Scope* scope, const std::string& path, const std::string& what) const {
        return fail(scope->label + ": \"" + path + "\" " + what);
    }

    // Names the field being read. It is copied into each queued entry, because by the time finish
    // runs where_ has moved on to other fields.
    struct Where {
        Scope* scope = nullptr;
        SceneObject* obj = nullptr;
        std::string field;
    };
    struct PendingRef {
        std::string target;
        std::function<Result<void>(SceneObject&)> assign;
        Scope* scope;
        Where where;
    };
    struct PendingEvent {
        json calls;
        Event* out;
        Scope* scope;
        Where where;
    };
    struct Validation {
        Component* comp;
        const TypeInfo* info;
        Scope* scope;
        SceneObject* obj;
    };

    Result<void> resolveEvent(const PendingEvent& e);

    ReflectionRegistry& reg_;
    const std::string& contentDir_;
    Runtime* rt_;
    Scene& staged_;
    Scene* running_;
    // Held by pointer so that a Scope keeps its address while the vector grows. Queued entries and
    // callers up the recursion hold plain Scope pointers, so none may be removed before finish
    // ends. The front one is the scene's.
    std::vector<std::unique_ptr<Scope>> scopes_;
    int objectsMade_ = 0;     // every object this load has created, prefabs included
    int componentsMade_ = 0;
    Scope* currentScope_ = nullptr;
    Where where_;
    std::vector<PendingRef> refs_;
    std::vector<PendingEvent> events_;
    std::vector<Validation> validations_;
};

// Checks each call against the reflected operation and adds it to the Event only when its target,
// component, operation and arguments all fit. Calls before a bad one have been added by then, but
// the error makes build drop the whole staged scene.
Result<void> Builder::resolveEvent(const Builder::PendingEvent& e) {
    auto bad = [&](const std::string& what) { return failAt(e.where.scope, e.where.obj->path(), e.where.field + ": " + what); };
    for (size_t i = 0; i < e.calls.size(); ++i) {
        const json& c = e.calls[i];
        std::string at = "call " + std::to_string(i) + ": ";
        if (!c.is_object() || !c.contains("target") || !c["target"].is_string() || !c.contains("op") || !c["op"].is_string())
            return bad(at + "needs \"target\" and \"op\"");
        std::string target = c["target"].get<std::string>();
        SceneObject* obj = resolve(target, e.scope);
        if (!obj) return bad(at + "broken reference '" + target + "'");
        if (c.contains("component") && !c["component"].is_string())
            return bad(at + "component: expected type name, got " + jsonKind(c["component"]));
        // Without "component" the call goes to the object itself, where SetActive with one bool is
        // the only operation. Such a call gets neither component nor op.
        std::string compName = c.contains("component") ? c["component"].get<std::string>() : std::string("SceneObject");
        std::string opName = c["op"].get<std::string>();
        json args = c.contains("args") ? c["args"] : json::array();
        if (!args.is_array()) return bad(at + "args: expected list, got " + jsonKind(args));
        EventCall call;
        call.object = obj;
        call.describe = obj->path() + " " + compName + "." + opName;
        if (compName == "SceneObject") {
            if (opName != "SetActive") return bad(at + "SceneObject has no operation '" + opName + "'");
            if (args.size() != 1 || !args[0].is_boolean()) return bad(at + "SetActive takes one bool");
            call.args.push_back(args[0].get<bool>());
            e.out->addCall(std::move(call));
            continue;
        }
        const TypeInfo* info = reg_.find(compName);
        if (!info) return bad(at + "unknown component type '" + compName + "'");
        Component* comp = nullptr;
        // As in applyOverrides, the last component of the type is taken.
        for (auto& cc : obj->components())
            if (cc->typeInfo() == info) comp = cc.get();
        if (!comp) return bad(at + "\"" + obj->path() + "\" has no " + compName);
        const OpInfo* op = info->findOp(opName);
        if (!op) return bad(at + compName + " has no operation '" + opName + "'");
        if (args.size() != op->args.size())
            return bad(at + opName + " takes " + std::to_string(op->args.size()) + " argument(s), got " + std::to_string(args.size()));
        // Arguments are matched by position with no loose conversion: 3 is accepted for a float,
        // but 3.0 is refused for an int because JSON stores it as a floating-point number.
        for (size_t a = 0; a < args.size(); ++a) {
            const std::string& want = op->args[a];
            const json& v = args[a];
            if (want == "bool" && v.is_boolean()) call.args.push_back(v.get<bool>());
            else if (want == "int" && v.is_number_integer()) {
                int n = 0;
                if (!numberAsInt(v, n)) return bad(at + opName + " argument " + std::to_string(a) + ": number out of 32-bit range");
                call.args.push_back(n);
            } else if (want == "float" && v.is_number()) {
                float f = 0;
                if (!numberAsFloat(v, f)) return bad(at + opName + " argument " + std::to_string(a) + ": number too large");
                call.args.push_back(f);
            } else if (want == "string" && v.is_string()) call.args.push_back(v.get<std::string>());
            else return bad(at + opName + " argument " + std::to_string(a) + ": expected " + want + ", got " + jsonKind(v));
        }
        call.component = comp;
        call.op = op;
        e.out->addCall(std::move(call));
    }
    return {};
}

}  // namespace

namespace {

// Turns the keys that led to a JSON fault into the loader's words: the object path (by the
// objects' names) and the field ("Spot.digTime", "transform.position").
std::string describeFault(const JsonFault& f, const std::string& label, bool prefabFile) {
    // The role says what the value reached so far is, and so how the next step is to be read. Take
    // the steps objects, [0], components, [1], digTime, with an object named Dog and a component
    // type Spot. The field goes "objects", "components", "components[1]" and then "Spot.digTime",
    // while names collects "Dog".
    enum class Role { SceneDoc, Object, ObjectList, ComponentList, Component, Other };
    std::vector<std::string> names;
    std::string field;
    // A prefab file is a single object with no "objects" list around it, so its first key already
    // belongs to an object.
    Role role = prefabFile ? Role::Object : Role::SceneDoc;
    size_t parentIndex = 0;
    for (const JsonStep& s : f.steps) {
        Role child = Role::Other;
        if (s.inList) {
            // In a list of objects the element's name says which; elsewhere its index does.
            if (role == Role::ObjectList) child = Role::Object;
            else field += "[" + std::to_string(s.index) + "]";
            if (role == Role::ComponentList) child = Role::Component;
            parentIndex = s.index;
        } else {
            switch (role) {
                case Role::SceneDoc:
                    field = s.key;
                    if (s.key == "objects") child = Role::ObjectList;
                    break;
                case Role::Object:
                    // An object without a name is shown by its place in the list, such as "[2]".
                    // parentIndex still holds that place from the step before.
                    names.push_back(s.name.empty() ? "[" + std::to_string(parentIndex) + "]" : s.name);
                    field = s.key;
                    if (s.key == "children") child = Role::ObjectList;
                    else if (s.key == "components") child = Role::ComponentList;
                    break;
                case Role::Component:
                    // A known type replaces the "components[1]" gathered so far. Without one, the
                    // index stays in front of the key.
                    if (!s.type.empty()) field = s.type;
                    field += "." + s.key;
                    break;
                default:
                    field += (field.empty() ? "" : ".") + s.key;
                    break;
            }
        }
        role = child;
    }
    std::string path;
    const size_t kShown = 6;  // a deep fault shows the top and the bottom of its path
    for (size_t i = 0; i < names.size(); ++i) {
        // Eight names a to h give "a/b/c/.../f/g/h": at i = 3 the index jumps to 5. With more than
        // six names the jump lands on 4 or higher, so this branch runs once.
        if (names.size() > kShown && i == 3) {
            path += "/...";
            i = names.size() - 3;
        }
        path += (path.empty() ? "" : "/") + names[i];
    }
    if (field.size() > 80) field = field.substr(0, 80) + "...";
    const std::string line = f.line > 0 ? "line " + std::to_string(f.line) + ", column " + std::to_string(f.column) : "";
    // Tests only the start of the reader's text. The wording "bad JSON" therefore decides which of
    // the two message forms is used.
    if (f.what.rfind("bad JSON", 0) == 0) {
        // Broken text: where it broke is a line first; the object is a hint.
        std::string msg = label + ": " + f.what + " (" + line;
        if (!names.empty()) msg += ", in \"" + path + "\"";
        return msg + ")";
    }
    // A value the game cannot hold: the object and field first, as for any bad value.
    std::string msg = label + ": ";
    if (!names.empty()) msg += "\"" + path + "\" ";
    if (!field.empty()) msg += field + ": ";
    msg += f.what;
    if (!line.empty()) msg += " (" + line + ")";
    return msg;
}

}  // namespace

// Read errors pass through as they are, and parse faults are reworded by describeFault. prefabFile
// affects only that wording, not how the text is parsed.
Result<nlohmann::json> SceneLoader::readJson(const std::string& path, const std::string& label, bool prefabFile) {
    auto text = readTextFile(path, label);
    if (!text) return text.error();
    json doc;
    JsonFault fault;
    if (!parseJson(*text, doc, fault)) return fail(describeFault(fault, label, prefabFile));
    return doc;
}

Result<std::unique_ptr<Scene>> SceneLoader::build(const nlohmann::json& doc, const std::string& label) {
    if (!doc.is_object()) return fail(label + ": expected a scene object with \"objects\", got " + jsonKind(doc));
    if (doc.contains("name") && !doc["name"].is_string()) return fail(label + ": name: expected string, got " + jsonKind(doc["name"]));
    if (doc.contains("objects") && !doc["objects"].is_array())
        return fail(label + ": objects: expected list, got " + jsonKind(doc["objects"]));
    // Unknown keys are errors, so a misspelt "objects" is reported and does not load as an empty
    // scene.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "name" && it.key() != "objects") return fail(label + ": unknown key '" + it.key() + "'");
    auto staged = std::make_unique<Scene>(runtime_, doc.contains("name") ? doc["name"].get<std::string>() : "");
    // Without a runtime there is no running scene, and references can then resolve only within
    // what is being loaded.
    Builder b(registry_, contentDir_, runtime_, *staged, runtime_ ? &runtime_->scene() : nullptr);
    // The scene's Scope has to be in front before any object is built: buildObject compares
    // against it, and resolve falls back to its ids.
    b.scopes_.push_back(std::make_unique<Scope>());
    b.scopes_.front()->label = label;
    b.currentScope_ = b.scopes_.front().get();
    try {
        auto r = b.buildObjects(doc.contains("objects") ? doc["objects"] : json::array(), nullptr, b.currentScope_);
        if (!r) return r.error();
        auto f = b.finish();
        if (!f) return f.error();
    } catch (const std::exception&) {
        // Every value is checked before it is read; this is the net under a check we missed.
        return fail(b.currentScope_->label + ": a value of an unexpected kind stopped the load");
    }
    return staged;
}

Result<std::unique_ptr<Scene>> SceneLoader::loadFile(const std::string& path) {
    std::string label = fileLabel(path);
    auto doc = readJson(path, label);
    if (!doc) return doc.error();
    return build(*doc, label);
}

// Follows the same ".json" rule as buildObject but only joins text. It does not check that the
// name stays under the content directory.
std::string SceneLoader::prefabPath(const std::string& name) const {
    return contentDir_ + "/prefabs/" + name + (name.ends_with(".json") ? "" : ".json");
}

Result<SceneObject*> SceneLoader::instantiate(Scene& target, const std::string& prefab, SceneObject* parent,
                                              const nlohmann::json& overrides) {
    // For a prefab "Spot" this makes {"objects": [{"prefab": "Spot"}]}, so a prefab made at run
    // time passes the same checks as one in a scene file. The caps count afresh for each call.
    json doc = {{"objects", json::array({{{"prefab", prefab}}})}};
    // Null means no overrides. Other values go through applyOverrides, so they must be an object
    // keyed by paths from the prefab root.
    if (!overrides.is_null()) doc["objects"][0]["overrides"] = overrides;
    auto staged = build(doc, fileLabel(prefabPath(prefab)));
    if (!staged) return staged.error();
    // The target is first touched here, after build has succeeded, so a prefab that fails to load
    // adds nothing to it. The document had one entry, which makes the front root the prefab's own.
    auto roots = target.adopt(**staged, parent);
    if (roots.empty()) return fail(prefab + ": prefab is empty");
    return roots.front();
}

}  // namespace tv

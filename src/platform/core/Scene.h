// core/Scene.h — the objects of the running world (or of a staged load). Owns every
// SceneObject; destruction is deferred to the end of the frame. Lookups walk the tree:
// call them in start(), keep the Ref, not every frame.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"

namespace tv {

class Runtime;
class Component;

class Scene {
public:
    explicit Scene(Runtime* runtime = nullptr, std::string name = "");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    Runtime* runtime() const { return runtime_; }
    // A staged scene is built but not running: no component code runs in it.
    bool running() const { return running_; }

    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Deferred to the end of the frame; the subtree goes with it.
    void destroy(SceneObject& object);
    // Queues a component that Component::destroy() has marked; freed with the objects.
    void destroyComponent(Component& component);

    // "A/B/C" from a root; a name without '/' also matches any active object of that name.
    SceneObject* find(std::string_view path) const;
    SceneObject* findByName(std::string_view name, bool includeInactive = false) const;
    SceneObject* findWithTag(std::string_view tag) const;  // active objects only
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    SceneObject* findById(std::string_view id) const;

    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (auto* root : roots())
            if (auto* t = root->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* root : roots()) root->getComponentsInChildren<T>(out, includeInactive);
        return out;
    }

    std::vector<SceneObject*> roots() const;
    size_t objectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

    // Moves every object of `staged` into this scene (used when a load is activated).
    // Returns the moved roots, in file order.
    // With a parent, the moved roots become its children (prefab instances).
    std::vector<SceneObject*> adopt(Scene& staged, SceneObject* parent = nullptr);
    // Destroys every object that does not survive scene loads.
    void destroyNonPersistent();
    // Frees what destroy() queued; runs onDisable/onDestroy first. Returns count freed.
    size_t flushDestroyed();
    bool hasPendingDestroy() const { return !pendingDestroy_.empty(); }

private:
    friend class SceneObject;
    friend class Runtime;
    void collectSubtree(SceneObject* o, std::vector<SceneObject*>& out) const;

    Runtime* runtime_;
    std::string name_;
    bool running_ = false;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> rootOrder_;
    std::vector<SceneObject*> pendingDestroy_;
    std::vector<Component*> pendingDestroyComponents_;
};

}  // namespace tv

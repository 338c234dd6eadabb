// core/SceneObject.h — a node of the scene graph: name, tag, active flag, transform,
// children and components. Objects are owned by their Scene; code keeps Ref<SceneObject>.
// Tags compare as exact text. Destruction is deferred to the end of the frame.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace tv {

class Component;
class Scene;
class Runtime;

class alignas(64) SceneObject {
public:
    SceneObject(std::string name, Scene* scene);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    // Scene-file id ("" when none).
    const std::string& id() const { return id_; }
    void setId(std::string i) { id_ = std::move(i); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Finds a descendant by a relative path "A/B/C" (each step a child name).
    SceneObject* find(std::string_view path) const;
    // The path from the scene root, "Machine/Boom/Stick".
    std::string path() const;
    // Re-parents; keepWorldPose keeps the world pose, otherwise the local values stay.
    // nullptr makes it a root object.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    bool isDescendantOf(const SceneObject* ancestor) const;
    size_t siblingIndex() const;
    void setSiblingIndex(size_t index);

    // Components. Adding to an active object runs its create/enable at once.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c), std::type_index(typeid(T)));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> c);
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && isLive(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && isLive(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (auto* t = getComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (auto* ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Scene* scene() const { return scene_; }
    Runtime* runtime() const;
    Lifetime& lifetime() { return lifetime_; }
    bool destroyed() const { return destroyPending_ || !lifetime_.alive(); }
    // Kept when the scene changes (the survivors of the scene chain).
    bool persistent() const;

private:
    friend class Scene;
    friend class Transform;
    friend class Runtime;
    void attach(std::unique_ptr<Component> c, std::type_index type);
    static bool isLive(const Component* c);
    void refreshActiveInHierarchy(bool parentActive);
    void markSubtreeDirty();

    // First, on a cache-line boundary: the transform and the parent it is composed with, so a
    // tree update touches two lines per object.
    Transform transform_{*this};
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string id_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true only once in a running scene
    bool destroyPending_ = false;
    bool persistent_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_;
    Lifetime lifetime_;
};

}  // namespace tv

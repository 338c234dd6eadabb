/*
 * Keeps the object tree and its ownership: objects_ owns the objects, while rootOrder_ and the
 * parent and child links are raw pointers to them. Destruction has two phases: requests are
 * queued, then flushDestroyed() runs the callbacks through the Runtime, unlinks and frees. Lookups
 * pass over objects already marked for destruction. A scene that is not running wakes nothing;
 * adopt() hands its objects to another scene, which registers and activates them if it is running.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"

namespace tv {

Scene::Scene(Runtime* runtime, std::string name) : runtime_(runtime), name_(std::move(name)) {}

Scene::~Scene() {
    // Free children before parents is not needed: objects hold raw links only.
    for (auto& o : objects_) o->lifetime_.expire();
    objects_.clear();
}

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(std::move(name), this);
    SceneObject& ref = *obj;
    objects_.push_back(std::move(obj));
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(&ref);
        ref.markSubtreeDirty();
    } else {
        rootOrder_.push_back(&ref);
    }
    // For a root, running_ stands in for the parent's state, so roots of a staged scene stay
    // inactive. The object has no components yet; those added later to an active object wake as
    // they are attached.
    bool parentActive = parent ? parent->activeInHierarchy_ : running_;
    if (parentActive) ref.refreshActiveInHierarchy(true);
    return ref;
}

void Scene::collectSubtree(SceneObject* o, std::vector<SceneObject*>& out) const {
    out.push_back(o);
    for (auto* ch : o->children_) collectSubtree(ch, out);
}

// The whole subtree is marked now, but only its top is queued. Destroying A and then its child B
// queues A alone; B and then A queues both, and flushDestroyed() merges the overlap.
void Scene::destroy(SceneObject& object) {
    if (object.destroyPending_) return;
    std::vector<SceneObject*> subtree;
    collectSubtree(&object, subtree);
    for (auto* o : subtree) o->destroyPending_ = true;
    pendingDestroy_.push_back(&object);
}

void Scene::destroyComponent(Component& c) { pendingDestroyComponents_.push_back(&c); }

SceneObject* Scene::find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto* root : rootOrder_) {
        // Roots may share a name, so a match whose subtree lacks the rest of the path does not end
        // the search; the next root is tried.
        if (root->name_ != first || root->destroyPending_) continue;
        if (slash == std::string_view::npos) return root;
        if (auto* hit = root->find(path.substr(slash + 1))) return hit;
    }
    if (slash == std::string_view::npos) return findByName(path);
    return nullptr;
}

SceneObject* Scene::findByName(std::string_view name, bool includeInactive) const {
    for (auto& o : objects_)
        if (o->name_ == name && !o->destroyPending_ && (includeInactive || o->activeInHierarchy_)) return o.get();
    return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->tag_ == tag && o->activeInHierarchy_ && !o->destroyPending_) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o->tag_ == tag && o->activeInHierarchy_ && !o->destroyPending_) out.push_back(o.get());
    return out;
}

SceneObject* Scene::findById(std::string_view id) const {
    // Without this, an empty id would match the first object that has none.
    if (id.empty()) return nullptr;
    for (auto& o : objects_)
        if (o->id_ == id && !o->destroyPending_) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    out.reserve(rootOrder_.size());
    for (auto* r : rootOrder_)
        if (!r->destroyPending_) out.push_back(r);
    return out;
}

std::vector<SceneObject*> Scene::adopt(Scene& staged, SceneObject* parent) {
    // The root list is copied before staged is emptied. scene_ is redirected before the
    // registration below, because componentAttached() ignores objects whose scene is not running.
    std::vector<SceneObject*> moved = staged.rootOrder_;
    for (auto& o : staged.objects_) {
        o->scene_ = this;
        objects_.push_back(std::move(o));
    }
    staged.objects_.clear();
    staged.rootOrder_.clear();
    for (auto* r : moved) {
        if (parent) {
            r->parent_ = parent;
            parent->children_.push_back(r);
            r->markSubtreeDirty();
        } else {
            rootOrder_.push_back(r);
        }
    }
    bool parentActive = parent ? parent->activeInHierarchy_ : running_;
    if (running_ && runtime_) {
        // Register every component first so a create() that looks others up finds them all.
        std::vector<SceneObject*> all;
        for (auto* r : moved) collectSubtree(r, all);
        // The moved objects are still inactive here, so componentAttached() only registers, and no
        // component code runs until the refresh that follows.
        for (auto* o : all)
            for (auto& c : o->components_) runtime_->componentAttached(*c);
        for (auto* r : moved) r->refreshActiveInHierarchy(parentActive);
    }
    return moved;
}

void Scene::destroyNonPersistent() {
    for (auto* r : std::vector<SceneObject*>(rootOrder_))
        if (!r->persistent_) destroy(*r);
}

size_t Scene::flushDestroyed() {
    size_t freed = 0;
    // Components first: their objects live on.
    while (!pendingDestroyComponents_.empty()) {
        // The queue is taken out first, since onDisable() and onDestroy() may queue more; the
        // outer loop repeats until a pass adds nothing.
        auto comps = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (Component* c : comps) {
            if (c->object().destroyPending_) continue;  // goes with its object below
            if (runtime_) runtime_->componentDestroying(*c);
            auto& list = c->object().components_;
            // Looked up after the callbacks, which may have added components and so moved the
            // list's storage.
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (it != list.end()) {
                (*it)->lifetime().expire();
                list.erase(it);
            }
        }
    }
    while (!pendingDestroy_.empty()) {
        auto roots = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        // Overlapping requests are merged here: with B and its parent A both queued, doomed lets B
        // into order once, so its memory and callbacks are handled once.
        std::unordered_set<SceneObject*> doomed;
        std::vector<SceneObject*> order;
        for (auto* r : roots) {
            std::vector<SceneObject*> subtree;
            collectSubtree(r, subtree);
            for (auto* o : subtree)
                if (doomed.insert(o).second) order.push_back(o);
        }
        // Disable top-down, as deactivation would, then destroy each component.
        for (auto* r : roots) {
            if (!r->activeInHierarchy_) continue;
            r->activeInHierarchy_ = false;
            std::vector<SceneObject*> subtree;
            collectSubtree(r, subtree);
            for (auto* o : subtree) {
                o->activeInHierarchy_ = false;
                if (runtime_ && running_) runtime_->objectDeactivated(*o);
            }
        }
        // These callbacks all finish before anything is unlinked or freed, so onDestroy() can
        // still reach other objects of the same batch.
        for (auto* o : order) {
            if (runtime_ && running_) {
                for (auto& c : o->components_) runtime_->componentDestroying(*c);
                runtime_->objectFreed(*o);
            }
        }
        for (auto* r : roots) {
            // Only a root whose parent survives needs unlinking; with a doomed parent, the child
            // list holding the link is freed as well.
            if (doomed.count(r->parent_)) continue;
            if (r->parent_) {
                auto& sib = r->parent_->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), r), sib.end());
            } else {
                rootOrder_.erase(std::remove(rootOrder_.begin(), rootOrder_.end(), r), rootOrder_.end());
            }
        }
        for (auto* o : order) {
            o->lifetime_.expire();
            for (auto& c : o->components_) c->lifetime().expire();
        }
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                      [&](const std::unique_ptr<SceneObject>& p) { return doomed.count(p.get()) > 0; }),
                       objects_.end());
        freed += order.size();
    }
    // Drops the Runtime's pointers to the freed components before control returns to its loops.
    if (runtime_ && running_) runtime_->compactComponents();
    return freed;
}

}  // namespace tv

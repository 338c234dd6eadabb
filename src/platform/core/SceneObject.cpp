/*
 * Keeps the tree of objects consistent as it is re-parented, switched on or off and given
 * components. A link is stored twice, as parent_ in the child and as an entry in the parent's
 * children_ or, for a root, the scene's rootOrder_, so both sides change together. Active state
 * and transform dirtiness flow down from a node to its subtree, and the runtime hears of each
 * activation change and attached component.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

SceneObject::SceneObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

// Expires before the members are destroyed, so components freed after this body already see
// destroyed() return true.
SceneObject::~SceneObject() { lifetime_.expire(); }

Runtime* SceneObject::runtime() const { return scene_ ? scene_->runtime() : nullptr; }

// Only the root's flag counts; one set on a child has no effect while it has a parent.
bool SceneObject::persistent() const {
    const SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->persistent_;
}

// Defined here because the header's templates see Component only as a forward declaration.
bool SceneObject::isLive(const Component* c) { return !c->destroyed(); }

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // For a root the scene stands in as parent: in a staged scene nothing becomes active.
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : scene_ && scene_->running());
}

void SceneObject::refreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyPending_;
    if (now == activeInHierarchy_) {
        // Children may still differ (a child was toggled while this was inactive).
        if (now)
            for (auto* ch : std::vector<SceneObject*>(children_)) ch->refreshActiveInHierarchy(true);
        return;
    }
    // Set before any callback, so code run from there reads the new state. The loops walk copies
    // because such code may change children_.
    activeInHierarchy_ = now;
    Runtime* rt = runtime();
    // Parents activate before children, children deactivate before... the runtime handles
    // each object's components; order: this object first, then children.
    if (now) {
        if (rt) rt->objectActivated(*this);
        for (auto* ch : std::vector<SceneObject*>(children_)) ch->refreshActiveInHierarchy(true);
    } else {
        for (auto* ch : std::vector<SceneObject*>(children_)) ch->refreshActiveInHierarchy(false);
        if (rt) rt->objectDeactivated(*this);
    }
}

void SceneObject::markSubtreeDirty() {
    // Already dirty: so is everything below (nothing is cleaned before its parent), and no one
    // has read this version since (reading cleans), so there is nothing left to tell.
    if (transform_.dirty()) return;
    transform_.setDirty();
    // Rises once per clean-to-dirty change: two moves with no read between them add 1.
    ++transform_.version_;
    for (auto* ch : children_) ch->markSubtreeDirty();
}

// An empty path returns this object. The first child that matches is taken without backtracking:
// if only the second of two "A" children has a "B", "A/B" gives null.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto* ch : cur->children_)
            if (ch->name_ == step && !ch->destroyPending_) {
                next = ch;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

bool SceneObject::isDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    // Parenting to itself or a descendant would close a loop, and the walks up parent_ would never
    // end.
    if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(this))) return;
    // Read while the old parent is still linked; this also cleans the transform, so the marking
    // below reaches the subtree.
    glm::vec3 worldPos = transform_.position();
    glm::quat worldRot = transform_.rotation();
    glm::vec3 worldScale = transform_.lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else if (scene_) {
        auto& r = scene_->rootOrder_;
        r.erase(std::remove(r.begin(), r.end(), this), r.end());
    }
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    else if (scene_)
        scene_->rootOrder_.push_back(this);
    if (keepWorldPose) {
        if (parent_) {
            glm::vec3 ps = parent_->transform().lossyScale();
            // World scale 2 under a parent of scale 4 becomes local 0.5; a zero parent axis gives
            // 0 instead of a division by zero.
            transform_.localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                      ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            transform_.localScale_ = worldScale;
        }
        markSubtreeDirty();
        transform_.setPositionAndRotation(worldPos, worldRot);
    } else {
        markSubtreeDirty();
    }
    // Last, so activation callbacks find the new parent and pose in place.
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : scene_ && scene_->running());
}

size_t SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->rootOrder_;
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<size_t>(it - list.begin());
}

void SceneObject::setSiblingIndex(size_t index) {
    auto& list = parent_ ? parent_->children_ : scene_->rootOrder_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Clamped after the removal: with three siblings, index 3 becomes 2, the end of the remaining
    // two.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<long>(index), this);
}

Component& SceneObject::addComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    attach(std::move(c), std::type_index(typeid(ref)));
    return ref;
}

void SceneObject::attach(std::unique_ptr<Component> c, std::type_index) {
    Runtime::bind(*c, *this);
    // Taken before the move empties c; the component itself stays at the same address.
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (Runtime* rt = runtime()) rt->componentAttached(*raw);
}

}  // namespace tv

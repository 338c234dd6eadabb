// core/Ref.h — a reference to a scene object or component that reads as empty once its
// target is destroyed, so designer references to removed objects are skipped, not dangling.
// Cheap: a pointer plus a weak liveness token; no lookup by name.
#pragma once
#include <memory>

namespace tv {

// Every SceneObject and Component owns one; its expiry marks destruction.
struct LifeToken {};

class Lifetime {
public:
    std::weak_ptr<LifeToken> token() const { return token_; }
    void expire() { token_.reset(); }
    bool alive() const { return token_ != nullptr; }

private:
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U>
    Ref(const Ref<U>& other) { reset(other.get()); }

    void reset(T* target = nullptr) {
        ptr_ = target;
        token_ = target ? target->lifetime().token() : std::weak_ptr<LifeToken>{};
    }
    T* get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<LifeToken> token_;
};

}  // namespace tv

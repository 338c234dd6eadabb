// physics/Signal.h — a list of listeners called in the order they connected. Connecting
// returns an id to disconnect with; a listener may disconnect (itself or others) while the
// signal is being emitted. Main thread only.
#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace tv {

template <class... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    int connect(Slot slot) {
        slots_.push_back({++lastId_, std::move(slot)});
        return lastId_;
    }
    void disconnect(int id) {
        for (auto& s : slots_)
            if (s.id == id) s.fn = nullptr;
    }
    void emit(Args... args) {
        ++emitting_;
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].fn) {
                Slot fn = slots_[i].fn;  // may disconnect itself
                fn(args...);
            }
        if (--emitting_ == 0) std::erase_if(slots_, [](const Entry& e) { return !e.fn; });
    }
    size_t size() const {
        size_t n = 0;
        for (auto& s : slots_) n += s.fn ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        int id;
        Slot fn;
    };
    std::vector<Entry> slots_;
    int lastId_ = 0;
    int emitting_ = 0;
};

}  // namespace tv

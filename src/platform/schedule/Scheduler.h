// schedule/Scheduler.h — waiting routines and delayed calls by name, on game time.
// Due work runs once per frame (after the per-frame updates), in due order, then creation
// order. Time scale 0 stalls everything here. A delayed call ends with its component; a
// routine also ends when its component's object is deactivated.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace tv {

class Component;
class Runtime;

// A chain of waits and actions: startRoutine().wait(2).then(a).wait(1).then(b).
class Routine {
public:
    Routine& wait(float seconds);
    Routine& then(std::function<void()> action);
    // Waits until pred() is true, checked once per frame.
    Routine& waitUntil(std::function<bool()> pred);
    void stop() { stopped_ = true; }
    bool finished() const { return stopped_ || next_ >= steps_.size(); }

private:
    friend class Scheduler;
    struct Step {
        float seconds = 0;
        std::function<void()> action;
        std::function<bool()> until;
    };
    std::vector<Step> steps_;
    size_t next_ = 0;
    double resumeAt_ = -1;  // game time the current wait ends; <0 = not begun
    bool stopped_ = false;
    Ref<Component> owner_;
    uint64_t order_ = 0;
};

class Scheduler {
public:
    explicit Scheduler(Runtime& runtime) : runtime_(runtime) {}

    // interval < 0: once. The op is looked up by name in the registry when the call is due.
    void invokeOp(Component& owner, std::string_view op, float delay, float interval);
    void invokeFn(Component& owner, std::string_view name, float delay, std::function<void()> fn);
    void cancel(Component& owner, std::string_view name);
    void cancelAll(Component& owner);
    bool isInvoking(const Component& owner, std::string_view name) const;
    Routine& startRoutine(Component& owner);
    void stopRoutines(Component& owner);

    // Runs what is due at the current game time. Called by the runtime each frame.
    void update();
    // The clock was set back by `seconds` and `frames` (a restart of it): every pending wait
    // keeps the time it still has to run.
    void clockSetBack(double seconds, uint64_t frames);
    size_t pendingCount() const { return calls_.size() + routines_.size(); }

private:
    struct Call {
        Ref<Component> owner;
        const Component* ownerKey = nullptr;
        std::string name;
        std::function<void()> fn;  // empty: call the op `name` through the registry
        double due = 0;
        uint64_t dueFrame = 0;     // delay 0: the next frame, whatever the clock says
        float interval = -1;
        uint64_t order = 0;
        bool cancelled = false;
    };
    void runCall(Call& c);

    Runtime& runtime_;
    std::vector<Call> calls_;
    std::vector<std::unique_ptr<Routine>> routines_;
    uint64_t nextOrder_ = 0;
};

}  // namespace tv

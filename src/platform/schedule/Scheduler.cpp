/*
 * Keeps two lists on the runtime's clock, named delayed calls and step-by-step routines, and
 * advances both in update(). Calls run first, so a routine that a call starts gets its first steps
 * in the same update. Cancelling and stopping only set flags; update() erases the flagged entries
 * at its end. Owners are held by Ref, and an entry whose owner is gone is dropped without running.
 */
#include "platform/schedule/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ReflectionRegistry.h"

namespace tv {

Routine& Routine::wait(float seconds) {
    steps_.push_back({seconds < 0 ? 0 : seconds, nullptr, nullptr});
    return *this;
}

Routine& Routine::then(std::function<void()> action) {
    steps_.push_back({0, std::move(action), nullptr});
    return *this;
}

Routine& Routine::waitUntil(std::function<bool()> pred) {
    steps_.push_back({0, nullptr, std::move(pred)});
    return *this;
}

// An owner without type info passes the check here; if the operation can't be found, runCall()
// warns when the call comes due.
void Scheduler::invokeOp(Component& owner, std::string_view op, float delay, float interval) {
    // A registered type says which of its operations it calls later; a name it did not
    // declare is a typo the scene load could not see.
    if (const TypeInfo* type = owner.typeInfo(); type && !type->declaresDelayedCall(op)) {
        Log::error("delayed call: " + owner.object().path() + " " + type->name + " calls '" + std::string(op) +
                   "' later, which its registration does not declare; not scheduled");
        return;
    }
    Call c;
    c.owner = &owner;
    c.ownerKey = &owner;
    c.name = std::string(op);
    c.due = runtime_.time().time() + std::max(0.0f, delay);
    // Even with delay 0 a call made on frame 10 can't run before frame 11.
    c.dueFrame = runtime_.time().frameCount() + 1;
    c.interval = interval;
    c.order = nextOrder_++;
    calls_.push_back(std::move(c));
}

void Scheduler::invokeFn(Component& owner, std::string_view name, float delay, std::function<void()> fn) {
    Call c;
    c.owner = &owner;
    c.ownerKey = &owner;
    c.name = std::string(name);
    c.fn = std::move(fn);
    c.due = runtime_.time().time() + std::max(0.0f, delay);
    c.dueFrame = runtime_.time().frameCount() + 1;
    c.order = nextOrder_++;
    calls_.push_back(std::move(c));
}

void Scheduler::cancel(Component& owner, std::string_view name) {
    // The entry stays in calls_, and in pendingCount(), until the next update. This also works
    // from inside a repeating call's own action, since update() runs a copy and the flag lands on
    // the stored entry.
    for (auto& c : calls_)
        if (c.ownerKey == &owner && c.name == name) c.cancelled = true;
}

void Scheduler::cancelAll(Component& owner) {
    for (auto& c : calls_)
        if (c.ownerKey == &owner) c.cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner, std::string_view name) const {
    for (auto& c : calls_)
        if (c.ownerKey == &owner && c.name == name && !c.cancelled && c.owner) return true;
    return false;
}

Routine& Scheduler::startRoutine(Component& owner) {
    auto r = std::make_unique<Routine>();
    r->owner_ = &owner;
    r->order_ = nextOrder_++;
    routines_.push_back(std::move(r));
    // The routine is heap-allocated, so this reference survives growth of routines_, but not the
    // erase in update() once the routine has finished. Add the steps right away.
    return *routines_.back();
}

void Scheduler::stopRoutines(Component& owner) {
    for (auto& r : routines_)
        if (r->owner_.get() == &owner) r->stopped_ = true;
}

void Scheduler::runCall(Call& c) {
    Component* owner = c.owner.get();
    if (!owner) return;
    if (c.fn) {
        c.fn();
        return;
    }
    const TypeInfo* type = owner->typeInfo();
    const OpInfo* op = type ? type->findOp(c.name) : nullptr;
    if (!op || !op->args.empty()) {
        Log::warning("delayed call: " + owner->object().path() + " has no operation '" + c.name + "' without arguments");
        return;
    }
    op->invoke(*owner, {});
}

void Scheduler::update() {
    const double now = runtime_.time().time();
    const uint64_t frame = runtime_.time().frameCount();

    // Calls: gather what is due, in due then creation order; calls made while running
    // wait for the next update.
    std::vector<size_t> due;
    for (size_t i = 0; i < calls_.size(); ++i) {
        auto& c = calls_[i];
        if (c.cancelled || !c.owner) continue;
        if (frame >= c.dueFrame && now >= c.due) due.push_back(i);
    }
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        if (calls_[a].due != calls_[b].due) return calls_[a].due < calls_[b].due;
        return calls_[a].order < calls_[b].order;
    });
    std::vector<uint64_t> dueOrders;
    dueOrders.reserve(due.size());
    for (size_t i : due) dueOrders.push_back(calls_[i].order);
    for (uint64_t order : dueOrders) {
        // Looked up again each time: an earlier call may have cancelled or added calls.
        auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& k) { return k.order == order; });
        if (it == calls_.end() || it->cancelled || !it->owner) continue;
        // Runs from a copy: the action may append to calls_ and reallocate it, which would destroy
        // the function while it executes.
        Call run = *it;
        if (it->interval >= 0) {
            // Counts from the previous due time, not from now, so a late call catches up by one
            // run per frame. Due at 1.0 with interval 0.5 and now 2.2, it runs in this update and
            // the next two, then waits for 2.5.
            it->due += std::max(it->interval, 0.0001f);
            it->dueFrame = frame + 1;
        } else {
            it->cancelled = true;
        }
        runCall(run);
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled || !c.owner; }),
                 calls_.end());

    // Routines.
    for (size_t i = 0; i < routines_.size(); ++i) {
        Routine* r = routines_[i].get();
        while (!r->finished()) {
            Component* owner = r->owner_.get();
            // Checked before each step, so an action that deactivates its own object ends the
            // routine there.
            if (!owner || owner->destroyed() || !owner->object().activeInHierarchy()) {
                r->stopped_ = true;
                break;
            }
            auto& step = r->steps_[r->next_];
            if (step.action) {
                ++r->next_;
                auto action = step.action;  // the action may add routines (reallocating steps)
                action();
                r = routines_[i].get();
            } else if (step.until) {
                if (!step.until()) break;
                ++r->next_;
            } else {
                // The wait starts when the step is reached, so lateness adds up: wait(1) ending at
                // 1.03 puts the end of a following wait(1) at 2.03.
                if (r->resumeAt_ < 0) r->resumeAt_ = runtime_.time().time() + step.seconds;
                if (runtime_.time().time() + 1e-9 < r->resumeAt_) break;
                r->resumeAt_ = -1;
                ++r->next_;
            }
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->finished(); }),
                    routines_.end());
}

void Scheduler::clockSetBack(double seconds, uint64_t frames) {
    for (Call& c : calls_) {
        c.due -= seconds;
        // Frame counts are unsigned, so this clamps at 0 instead of wrapping. With 500 frames
        // taken off, 501 becomes 1.
        c.dueFrame = c.dueFrame > frames ? c.dueFrame - frames : 0;
    }
    // A negative resumeAt_ marks a wait not yet begun and must stay as it is.
    for (auto& r : routines_)
        if (r->resumeAt_ >= 0) r->resumeAt_ -= seconds;
}

}  // namespace tv

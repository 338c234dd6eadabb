/*
 * Queues trigger events and passes each one to the components on both colliders' objects, trigger
 * side first. Events that arrive while stepping_ or running_ is set are only appended, so
 * callbacks never nest and events go out in arrival order.
 */
#include "platform/physics/TriggerDelivery.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace tv {

void TriggerDelivery::deliver(std::vector<TriggerEvent>& events) {
    queue_.insert(queue_.end(), events.begin(), events.end());
    events.clear();
    if (!running_ && !stepping_) run();
}

void TriggerDelivery::endStep(std::vector<TriggerEvent>& events) {
    // Cleared first, or deliver would only queue the events.
    stepping_ = false;
    deliver(events);
}

void TriggerDelivery::run() {
    running_ = true;
    auto send = [this](TriggerEvent::Kind kind, Collider& at, Collider& other) {
        SceneObject& o = at.object();
        if (o.destroyed()) return;
        receivers_.clear();
        for (auto& c : o.components()) receivers_.push_back(c.get());
        for (Component* c : receivers_) {
            // Checked just before each call, so a component disabled by an earlier callback is
            // skipped.
            if ((kind == TriggerEvent::Kind::Stay && !c->wantsTriggerStay()) || !c->isActiveAndEnabled()) continue;
            switch (kind) {
                case TriggerEvent::Kind::Enter: c->onTriggerEnter(other); break;
                case TriggerEvent::Kind::Stay: c->onTriggerStay(other); break;
                case TriggerEvent::Kind::Exit: c->onTriggerExit(other); break;
            }
        }
    };
    // By index: callbacks may queue more.
    for (size_t i = 0; i < queue_.size(); ++i) {
        // A copy, because a callback that queues more can reallocate queue_.
        TriggerEvent e = queue_[i];
        auto* trigger = static_cast<Collider*>(const_cast<void*>(e.trigger));
        auto* other = static_cast<Collider*>(const_cast<void*>(e.other));
        send(e.kind, *trigger, *other);
        send(e.kind, *other, *trigger);
    }
    queue_.clear();
    running_ = false;
}

}  // namespace tv

// physics/TriggerDelivery.h — hands trigger events to the components of both objects of each
// pair: onTriggerEnter / Stay / Exit(Collider& other), enabled components on active objects
// only, nothing to an object being destroyed. Events raised while a pass runs (a callback
// disables a collider) or inside the physics step join the pass after what came before;
// nothing is freed meanwhile, since destruction waits for the end of the frame.
#pragma once
#include <vector>

#include "platform/physics/TriggerTracker.h"

namespace tv {

class Component;

class TriggerDelivery {
public:
    // Delivers now, or queues when a pass or the step is running.
    void deliver(std::vector<TriggerEvent>& events);
    // The step's own pass: what was queued, then `events`.
    void beginStep() { stepping_ = true; }
    void endStep(std::vector<TriggerEvent>& events);

private:
    void run();

    std::vector<TriggerEvent> queue_;
    std::vector<Component*> receivers_;
    bool running_ = false;
    bool stepping_ = false;
};

}  // namespace tv

#include "platform/core/Runtime.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/schedule/Scheduler.h"
#include "platform/tween/TweenSystem.h"

#ifndef TARVOLIN_CONTENT_DIR
#define TARVOLIN_CONTENT_DIR "content"
#endif

namespace tv {

Runtime::Runtime(RuntimeDesc desc) : desc_(std::move(desc)) {
    if (!desc_.contentDir.empty())
        contentDir_ = desc_.contentDir;
    else if (const char* env = std::getenv("TARVOLIN_CONTENT"); env && *env)
        contentDir_ = env;
    else
        contentDir_ = TARVOLIN_CONTENT_DIR;
    time_.fixedDeltaTime_ = desc_.fixedDeltaTime;
    scene_ = std::make_unique<Scene>(this, "");
    scene_->running_ = true;
    input_ = std::make_unique<Input>();
    scheduler_ = std::make_unique<Scheduler>(*this);
    tweens_ = std::make_unique<TweenSystem>();
    registry_ = std::make_unique<ReflectionRegistry>();
    scenes_ = std::make_unique<SceneManager>(*this);
}

Runtime::~Runtime() {
    // Components may reach subsystems in onDestroy: free the world first.
    scene_->destroyNonPersistent();
    for (auto* r : scene_->roots()) scene_->destroy(*r);
    scene_->flushDestroyed();
    scene_.reset();
    subsystems_.clear();
}

std::string Runtime::contentPath(const std::string& relative) const { return contentDir_ + "/" + relative; }

void Runtime::componentAttached(Component& c) {
    if (!c.object_->scene() || !c.object_->scene()->running()) return;
    if (std::find(components_.begin(), components_.end(), &c) != components_.end()) return;
    components_.push_back(&c);
    if (c.object_->activeInHierarchy()) {
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        if (c.enabled_ && !c.enabledCalled_ && !c.destroyPending_ && c.object_->activeInHierarchy()) {
            c.enabledCalled_ = true;
            c.onEnable();
            if (!c.started_) pendingStart_.push_back(&c);
        }
    }
}

void Runtime::objectActivated(SceneObject& o) {
    // Copied: awake() may add components.
    std::vector<Component*> comps;
    for (auto& c : o.components()) comps.push_back(c.get());
    for (Component* c : comps) {
        if (c->destroyPending_ || !o.activeInHierarchy()) continue;
        if (std::find(components_.begin(), components_.end(), c) == components_.end()) components_.push_back(c);
        if (!c->awoken_) {
            c->awoken_ = true;
            c->awake();
        }
    }
    for (Component* c : comps) {
        if (c->destroyPending_ || !o.activeInHierarchy()) continue;
        if (c->enabled_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            c->onEnable();
            if (!c->started_) pendingStart_.push_back(c);
        }
    }
}

void Runtime::objectDeactivated(SceneObject& o) {
    for (auto& c : o.components()) {
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
        scheduler_->stopRoutines(*c);
    }
}

void Runtime::componentEnabledChanged(Component& c) {
    if (!c.object_->activeInHierarchy() || c.destroyPending_) return;
    if (c.enabled_ && !c.enabledCalled_) {
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        c.enabledCalled_ = true;
        c.onEnable();
        if (!c.started_) pendingStart_.push_back(&c);
    } else if (!c.enabled_ && c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
}

void Runtime::componentDestroying(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
    if (c.awoken_) c.onDestroy();
    scheduler_->cancelAll(c);
    scheduler_->stopRoutines(c);
    c.destroyPending_ = true;
    freed_.push_back(&c);
    componentsDirty_ = true;
}

void Runtime::objectFreed(SceneObject& o) {
    tweens_->objectFreed(o);
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->objectDestroyed(o);
}

void Runtime::sceneActivated() {
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->sceneActivated();
}

void Runtime::compactComponents() {
    if (!componentsDirty_) return;
    std::unordered_set<Component*> gone(freed_.begin(), freed_.end());
    std::erase_if(components_, [&](Component* c) { return gone.count(c) > 0; });
    std::erase_if(pendingStart_, [&](Component* c) { return gone.count(c) > 0; });
    freed_.clear();
    componentsDirty_ = false;
}

void Runtime::startPending() {
    // start() may enable more components; they start in this same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (c->started_ || c->destroyPending_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->start();
    }
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [](Component* c) { return c->started_ || c->destroyPending_; }),
                        pendingStart_.end());
}

void Runtime::runFixedSteps() {
    if (time_.timeScale_ <= 0) return;
    time_.fixedAccumulator_ += static_cast<double>(time_.deltaTime_);
    int steps = 0;
    const double fixed = time_.fixedDeltaTime_;
    while (time_.fixedAccumulator_ + 1e-9 >= fixed && steps < desc_.maxFixedStepsPerFrame) {
        time_.fixedAccumulator_ -= fixed;
        ++steps;
        stepFixed();
    }
    if (steps == desc_.maxFixedStepsPerFrame) time_.fixedAccumulator_ = 0;  // drop the backlog
}

void Runtime::stepFixed() {
    time_.inFixedStep_ = true;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->fixedUpdate();
    }
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->fixedStep(time_.fixedDeltaTime_);
    time_.fixedTime_ += time_.fixedDeltaTime_;
    time_.inFixedStep_ = false;
}

void Runtime::frame(float dt) {
    if (dt < 0) dt = 0;
    time_.unscaledDeltaTime_ = dt;
    time_.deltaTime_ = dt * time_.timeScale_;
    time_.time_ += time_.deltaTime_;
    time_.unscaledTime_ += dt;
    ++time_.frameCount_;

    // Subsystem hooks loop by index: a hook may add a subsystem (a service installed on
    // first use from a click handler).
    // 1. input
    InputFrame devices;
    if (replay_)
        replay_->poll(devices);
    else
        for (InputDevice* d : devices_) d->poll(devices);
    if (recorder_) recorder_(devices);
    input_->beginFrame(devices);
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->poll(*input_);
    input_->endFeed();

    // 2. fixed steps; what was created since the last frame starts first, so a new
    // component's first fixed step already sees its start() state.
    startPending();
    runFixedSteps();

    // 3. starts, then updates
    startPending();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->update();
    }
    // 4. routines and delayed calls
    scheduler_->update();
    // 5. tweens
    tweens_->update(time_.deltaTime_);
    // 6. late updates
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->lateUpdate();
    }
    // 7. render, audio
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->preRender(dt);
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->render();
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->audio(time_.deltaTime_);

    if (quitRequested_) shutdown();
    scene_->flushDestroyed();
    compactComponents();
    scenes_->endOfFrame();
    scene_->flushDestroyed();
    compactComponents();
}

void Runtime::runFrames(int count, float dt) {
    for (int i = 0; i < count && !quitRequested_; ++i) frame(dt);
}

void Runtime::runSeconds(double seconds, float dt) {
    int frames = static_cast<int>(seconds / dt + 0.5);
    runFrames(frames, dt);
}

void Runtime::setFocus(bool focused) {
    for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyPending_) components_[i]->onApplicationFocus(focused);
}

void Runtime::removeInputDevice(InputDevice* device) { std::erase(devices_, device); }

void Runtime::restartClock() {
    time_.time_ = 0;
    time_.unscaledTime_ = 0;
    time_.fixedTime_ = 0;
    time_.fixedAccumulator_ = 0;
    time_.frameCount_ = 0;
}

void Runtime::requestQuit() { quitRequested_ = true; }

void Runtime::shutdown() {
    if (quitDelivered_) return;
    quitDelivered_ = true;
    quitRequested_ = true;
    for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyPending_) components_[i]->onApplicationQuit();
}

void Runtime::keepAcrossLoads(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent()) root = root->parent();
    root->persistent_ = true;
}

void Runtime::addStateEntry(std::string key, std::function<nlohmann::json()> producer) {
    for (auto& e : stateEntries_)
        if (e.first == key) {
            e.second = std::move(producer);
            return;
        }
    stateEntries_.emplace_back(std::move(key), std::move(producer));
}

nlohmann::json Runtime::stateEntries() const {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [k, f] : stateEntries_) out[k] = f();
    return out;
}

}  // namespace tv

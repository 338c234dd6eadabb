/*
 * Steps the world frame by frame and turns attach, activate, enable and destroy events into
 * lifecycle calls. Those events go through advance(), which sets the new stage before it calls the
 * hook, so a hook that calls back in finds the stage already moved. The pass lists hold plain
 * pointers and are walked by index, since hooks may add to them. Destroyed components are
 * therefore only marked at first, and compactComponents() takes them out of the lists later.
 */
#include "platform/core/Runtime.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/ContentPath.h"
#include "platform/core/ContentRoot.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/ReflectionRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/schedule/Scheduler.h"
#include "platform/tween/TweenSystem.h"

#ifndef TARVOLIN_CONTENT_DIR
// Relative to the working directory when the build defines no path.
#define TARVOLIN_CONTENT_DIR "content"
#endif
// Where the installed content sits, seen from the installed binary's folder.
#ifndef TARVOLIN_INSTALLED_CONTENT
#define TARVOLIN_INSTALLED_CONTENT ""
#endif

namespace tv {

namespace {

// Marks the span of a frame (or a lone fixed step) for the subsystem list's guard.
struct FrameScope {
    // A depth, not a flag, because frame() calls stepFixed(): 1 is the outermost call, 2 a fixed
    // step inside a frame.
    explicit FrameScope(int& depth) : depth_(depth) { ++depth_; }
    ~FrameScope() { --depth_; }
    int& depth_;
};

}  // namespace

Runtime::Runtime(RuntimeDesc desc) : desc_(std::move(desc)) {
    contentDir_ = !desc_.contentDir.empty() ? desc_.contentDir
                                            : defaultContentDir(TARVOLIN_INSTALLED_CONTENT, TARVOLIN_CONTENT_DIR);
    time_.fixedDeltaTime_ = desc_.fixedDeltaTime;
    scene_ = std::make_unique<Scene>(this, "");
    // Components attached before any scene is loaded are taken up at once; componentAttached()
    // ignores a scene that is not running.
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
    // Freed by hand because members go in reverse order of declaration: the scheduler and tweens,
    // which the teardown calls use, would otherwise be gone before the scene.
    scene_.reset();
    subsystems_.clear();
    if (prefs_ && PlayerPrefs::store() == prefs_) PlayerPrefs::setStore(nullptr);
}

void Runtime::setPrefs(PrefsStore* store) {
    prefs_ = store;
    PlayerPrefs::setStore(store);
}


Result<std::string> Runtime::contentFile(const std::string& relative) const { return confineToContent(contentDir_, relative); }

void Runtime::bind(Component& c, SceneObject& owner) {
    c.object_ = &owner;
    // A typeInfo_ already set is kept, and an owner without a runtime leaves it unset for a later
    // bind.
    if (Runtime* rt = owner.runtime(); rt && !c.typeInfo_) c.typeInfo_ = rt->registry().find(c.typeIndexForRegistry());
}

void Runtime::beginRun() { registry_->resetPerRun(); }

bool Runtime::addSubsystem(std::unique_ptr<Subsystem> system, SubsystemSlot slot, std::type_index type) {
    // After a refusal the system dies with this call's parameter, which is why add() then returns
    // null and not its raw pointer.
    if (frameDepth_ > 0) {
        Log::error(std::string("runtime: a subsystem (") + type.name() +
                   ") was added during a frame; refused — add subsystems at set-up");
        return false;
    }
    subsystemsByType_[type] = system.get();
    // upper_bound places a new system after those of the same slot, so equals run in the order
    // they were added.
    auto at = std::upper_bound(subsystems_.begin(), subsystems_.end(), slot,
                               [](SubsystemSlot s, const Plugged& p) { return s < p.slot; });
    subsystems_.insert(at, Plugged{slot, std::move(system)});
    return true;
}

void Runtime::advance(Component& c, ComponentStage to) {
    using S = ComponentStage;
    // Evaluated afresh at each use, because the hooks called in between can change the answer.
    auto on = [&] { return c.enabled_ && !c.destroyPending_ && c.object_->activeInHierarchy(); };
    switch (to) {
        case S::Created: return;
        case S::Awake:
            if (c.stage_ == S::Created) {
                c.stage_ = S::Awake;
                c.awake();
            }
            return;
        case S::Enabled:
            advance(c, S::Awake);
            if (!on()) return;  // awake() may have turned it or its object off
            // Either the first enable, or a return after being switched off before start(); both
            // still owe a start().
            if (c.stage_ == S::Awake) {
                c.stage_ = S::Enabled;
                c.onEnable();
                // Off and on again before the start pass queues it twice; the second entry then
                // finds it Started and does nothing.
                pendingStart_.push_back(&c);
            } else if (c.stage_ == S::Disabled) {
                // start() has already run, so it goes straight back to Started and is not queued.
                c.stage_ = S::Started;
                c.onEnable();
            }
            return;
        case S::Started:
            if (c.stage_ == S::Enabled && on()) {
                c.stage_ = S::Started;
                c.start();
            }
            return;
        case S::Disabled:
            if (c.stage_ == S::Enabled) {
                // Back to Awake, not Disabled, so that the next enable queues the start() it has
                // not had.
                c.stage_ = S::Awake;
                c.onDisable();
            } else if (c.stage_ == S::Started) {
                c.stage_ = S::Disabled;
                c.onDisable();
            }
            return;
        case S::Destroyed: {
            if (c.stage_ == S::Destroyed) return;
            advance(c, S::Disabled);
            // A component that never woke gets no onDestroy(), just as it got no awake().
            const bool woke = c.stage_ != S::Created;
            c.stage_ = S::Destroyed;
            if (woke) c.onDestroy();
            return;
        }
    }
}

void Runtime::componentAttached(Component& c) {
    if (!c.object_->scene() || !c.object_->scene()->running()) return;
    // A second entry would run its hooks twice per pass.
    if (std::find(components_.begin(), components_.end(), &c) != components_.end()) return;
    addComponentToPasses(&c);
    if (c.object_->activeInHierarchy()) advance(c, ComponentStage::Enabled);
}

void Runtime::objectActivated(SceneObject& o) {
    // Every component of the object wakes before any is enabled. Copied: awake() may add
    // components.
    std::vector<Component*> comps;
    for (auto& c : o.components()) comps.push_back(c.get());
    for (Component* c : comps) {
        // Checked for each component, as an earlier awake() may have destroyed this one or
        // switched the object off.
        if (c->destroyPending_ || !o.activeInHierarchy()) continue;
        // Components attached before the scene was running join the passes here.
        if (std::find(components_.begin(), components_.end(), c) == components_.end()) addComponentToPasses(c);
        advance(*c, ComponentStage::Awake);
    }
    for (Component* c : comps) {
        if (c->destroyPending_ || !o.activeInHierarchy()) continue;
        advance(*c, ComponentStage::Enabled);
    }
}

void Runtime::objectDeactivated(SceneObject& o) {
    for (auto& c : o.components()) {
        advance(*c, ComponentStage::Disabled);
        // Only routines stop here; delayed calls are cancelled in componentDestroying().
        scheduler_->stopRoutines(*c);
    }
}

void Runtime::componentEnabledChanged(Component& c) {
    // Under an inactive object the new flag just waits: objectActivated() reads it through
    // advance().
    if (!c.object_->activeInHierarchy() || c.destroyPending_) return;
    advance(c, c.enabled_ ? ComponentStage::Enabled : ComponentStage::Disabled);
}

void Runtime::componentDestroying(Component& c) {
    advance(c, ComponentStage::Destroyed);
    // After the hooks, so that whatever onDisable() or onDestroy() scheduled for this component is
    // dropped too.
    scheduler_->cancelAll(c);
    scheduler_->stopRoutines(c);
    c.destroyPending_ = true;
    freed_.push_back(&c);
    componentsDirty_ = true;
}

void Runtime::objectFreed(SceneObject& o) {
    tweens_->objectFreed(o);
    for (auto& p : subsystems_) p.system->objectDestroyed(o);
}

void Runtime::sceneActivated() {
    for (auto& p : subsystems_) p.system->sceneActivated();
}

// Joins all three lists, because a missing hook only shows once the hook has been called.
void Runtime::addComponentToPasses(Component* c) {
    components_.push_back(c);
    fixedUsers_.push_back(c);
    updateUsers_.push_back(c);
    lateUsers_.push_back(c);
}

void Runtime::runPass(std::vector<Component*>& users, bool Component::*lacks, void (Component::*hook)()) {
    // By index: a hook may add components, which join the end of this same pass.
    for (size_t i = 0; i < users.size(); ++i) {
        // Copied out, since a hook that adds components can reallocate the vector.
        Component* c = users[i];
        // Tested just before the call, so a component switched off earlier in the same pass is
        // skipped.
        if (!(c->*lacks) && c->started() && c->isActiveAndEnabled()) {
            (c->*hook)();
            if (c->*lacks) hooklessSeen_ = true;
        }
    }
}

// Only between passes (never inside one, which walks the lists by index).
void Runtime::dropHookless() {
    if (!hooklessSeen_) return;
    std::erase_if(fixedUsers_, [](Component* c) { return c->noFixedUpdate_; });
    std::erase_if(updateUsers_, [](Component* c) { return c->noUpdate_; });
    std::erase_if(lateUsers_, [](Component* c) { return c->noLateUpdate_; });
    hooklessSeen_ = false;
}

void Runtime::compactComponents() {
    if (!componentsDirty_) return;
    // Pointers are only compared here, never followed, and a set lets each list be cleared in one
    // sweep.
    std::unordered_set<Component*> gone(freed_.begin(), freed_.end());
    auto isGone = [&](Component* c) { return gone.count(c) > 0; };
    std::erase_if(components_, isGone);
    std::erase_if(fixedUsers_, isGone);
    std::erase_if(updateUsers_, isGone);
    std::erase_if(lateUsers_, isGone);
    std::erase_if(pendingStart_, [&](Component* c) { return gone.count(c) > 0; });
    freed_.clear();
    componentsDirty_ = false;
}

// Called twice a frame, so a component created in a fixed step is started before that frame's
// updates.
void Runtime::startPending() {
    // start() may enable more components; they start in this same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) advance(*pendingStart_[i], ComponentStage::Started);
    // What is still Enabled waits for the next pass; what went off re-queues when it comes on.
    std::erase_if(pendingStart_, [](Component* c) { return c->stage_ != ComponentStage::Enabled || c->destroyPending_; });
}

void Runtime::runFixedSteps() {
    if (time_.timeScale_ <= 0) return;
    time_.fixedAccumulator_ += static_cast<double>(time_.deltaTime_);
    int steps = 0;
    const double fixed = time_.fixedDeltaTime_;
    // With 0.02 s steps and 1/60 s frames, the first frame only saves up 0.0167 s, the second
    // reaches 0.0333, runs one step and keeps 0.0133. The 1e-9 lets a step run when rounding
    // leaves the sum a hair short.
    while (time_.fixedAccumulator_ + 1e-9 >= fixed && steps < desc_.maxFixedStepsPerFrame) {
        time_.fixedAccumulator_ -= fixed;
        ++steps;
        stepFixed();
    }
    // A 0.5 s frame owes 25 steps; with the default limit 8 run and the other 0.34 s is forgotten.
    if (steps == desc_.maxFixedStepsPerFrame) time_.fixedAccumulator_ = 0;  // drop the backlog
}

void Runtime::stepFixed() {
    FrameScope scope(frameDepth_);
    time_.inFixedStep_ = true;
    runPass(fixedUsers_, &Component::noFixedUpdate_, &Component::fixedUpdate);
    for (auto& p : subsystems_) p.system->fixedStep(time_.fixedDeltaTime_);
    // Moves on after the hooks, so the first step sees a fixed time of 0.
    time_.fixedTime_ += time_.fixedDeltaTime_;
    time_.inFixedStep_ = false;
    if (frameDepth_ == 1) dropHookless();  // stepped on its own, not inside a frame
}

void Runtime::frame(float dt) {
    // A negative frame time would run the clocks backwards.
    if (dt < 0) dt = 0;
    time_.unscaledDeltaTime_ = dt;
    time_.deltaTime_ = dt * time_.timeScale_;
    time_.time_ += time_.deltaTime_;
    time_.unscaledTime_ += dt;
    ++time_.frameCount_;

    FrameScope scope(frameDepth_);  // to the frame's end the subsystem list stays as it is
    // 1. input
    InputFrame devices;
    if (replay_)
        replay_->poll(devices);
    else
        for (InputDevice* d : devices_) d->poll(devices);
    // Recorded before the subsystems poll, so what they feed into the input is not part of the
    // recording.
    if (recorder_) recorder_(devices);
    input_->beginFrame(devices);
    for (auto& p : subsystems_) p.system->poll(*input_);
    input_->endFeed();

    // 2. fixed steps; what was created since the last frame starts first, so a new
    // component's first fixed step already sees its start() state.
    startPending();
    runFixedSteps();

    // 3. starts, then updates
    startPending();
    runPass(updateUsers_, &Component::noUpdate_, &Component::update);
    // 4. routines and delayed calls
    scheduler_->update();
    // 5. tweens
    tweens_->update(time_.deltaTime_);
    // 6. late updates
    runPass(lateUsers_, &Component::noLateUpdate_, &Component::lateUpdate);
    // 7. render, audio
    for (auto& p : subsystems_) p.system->preRender(dt);
    // Separate loops, so every subsystem has finished preRender() before the first one renders.
    for (auto& p : subsystems_) p.system->render();
    // Audio gets scaled time, unlike preRender(): at time scale 0 it receives 0.
    for (auto& p : subsystems_) p.system->audio(time_.deltaTime_);

    // Before the flush, so objects due to be freed this frame are still in memory while the quit
    // hooks run.
    if (quitRequested_) shutdown();
    if (frameDepth_ == 1) dropHookless();
    scene_->flushDestroyed();
    compactComponents();
    // May switch scenes; the second flush and compaction clear what that destroyed within the same
    // frame.
    scenes_->endOfFrame();
    scene_->flushDestroyed();
    compactComponents();
}

void Runtime::runFrames(int count, float dt) {
    for (int i = 0; i < count && !quitRequested_; ++i) frame(dt);
}

void Runtime::runSeconds(double seconds, float dt) {
    // Rounds to the nearest count: 1 s at 1/60 divides to just under 60, which plain truncation
    // would make 59. dt must be above zero.
    int frames = static_cast<int>(seconds / dt + 0.5);
    runFrames(frames, dt);
}

// Disabled components are told as well; only those being destroyed are left out.
void Runtime::setFocus(bool focused) {
    for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyPending_) components_[i]->onApplicationFocus(focused);
}

void Runtime::removeInputDevice(InputDevice* device) { std::erase(devices_, device); }

void Runtime::restartClock() {
    // Calls of objects that outlive the scene (ad reloads, retries) keep their remaining wait.
    scheduler_->clockSetBack(time_.time_, time_.frameCount_);
    // Zeroed only after the scheduler has been given the old time and frame count.
    time_.time_ = 0;
    time_.unscaledTime_ = 0;
    time_.fixedTime_ = 0;
    time_.fixedAccumulator_ = 0;
    time_.frameCount_ = 0;
}

void Runtime::requestQuit() { quitRequested_ = true; }

void Runtime::shutdown() {
    if (quitDelivered_) return;
    // Set before the hooks run, so a hook that calls shutdown() cannot deliver the quit twice.
    quitDelivered_ = true;
    quitRequested_ = true;
    for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyPending_) components_[i]->onApplicationQuit();
}

// The mark goes on the topmost parent, so naming a child keeps its whole tree.
void Runtime::keepAcrossLoads(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent()) root = root->parent();
    root->persistent_ = true;
}

void Runtime::addStateEntry(std::string key, std::function<nlohmann::json()> producer) {
    for (auto& e : stateEntries_)
        if (e.first == key) {
            // A repeated key replaces the earlier producer and keeps its place.
            e.second = std::move(producer);
            return;
        }
    stateEntries_.emplace_back(std::move(key), std::move(producer));
}

nlohmann::json Runtime::stateEntries() const {
    nlohmann::json out = nlohmann::json::object();
    // Producers run at each call, so the values are current; whatever they capture must still be
    // alive.
    for (auto& [k, f] : stateEntries_) out[k] = f();
    return out;
}

}  // namespace tv

// core/Runtime.h — owns the world and runs the frame, in this order:
//   1 poll devices into input; 2 fixed 50 Hz steps from scaled time (component fixedUpdate,
//   then each subsystem's fixedStep: physics, triggers); 3 pending starts, then update;
//   4 due waiting routines and delayed calls; 5 tweens; 6 lateUpdate; 7 render, audio;
//   then deferred destruction and any requested scene activation. Within a hook the
//   subsystems run in SubsystemSlot order (core/Subsystem.h). A component's stage moves only
//   in advance(), which every lifecycle entry point below calls.
// Tests step it with a given frame time; headless runs use a fixed one.
#pragma once
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Scene.h"
#include "platform/core/Subsystem.h"
#include "platform/core/Time.h"
#include <nlohmann/json_fwd.hpp>

namespace tv {

class Input;
class InputDevice;
struct InputFrame;
class Scheduler;
class TweenSystem;
class ReflectionRegistry;
class SceneManager;
class PrefsStore;
class Component;
enum class ComponentStage : unsigned char;

struct RuntimeDesc {
    bool headless = true;
    float fixedDeltaTime = 0.02f;  // seconds (50 Hz)
    int maxFixedStepsPerFrame = 8;  // spiral-of-death guard after a long hitch
    std::string contentDir;        // "" = TARVOLIN_CONTENT, the installed content, or the source tree's
    std::string dataDir;           // preference store, notifications, event files
};

class Runtime {
public:
    explicit Runtime(RuntimeDesc desc = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    const RuntimeDesc& desc() const { return desc_; }
    bool headless() const { return desc_.headless; }
    const std::string& contentDir() const { return contentDir_; }
    // Where a content-relative file really is, after following links; refused (one message
    // naming it) when it lands outside the content folder. Every content read goes through it.
    Result<std::string> contentFile(const std::string& relative) const;
    const std::string& dataDir() const { return desc_.dataDir; }

    Scene& scene() { return *scene_; }
    Time& time() { return time_; }
    Input& input() { return *input_; }
    Scheduler& scheduler() { return *scheduler_; }
    TweenSystem& tweens() { return *tweens_; }
    ReflectionRegistry& registry() { return *registry_; }
    // A run begins: every registered type's run-wide state goes back to its start
    // (ReflectionRegistry::perRun). Set-up calls it once the types are registered and
    // before the first scene loads; a test's world does the same, so no test resets statics.
    void beginRun();
    SceneManager& scenes() { return *scenes_; }
    // The run's preference store, opened by the app (or a test) and handed over here. It is
    // also the store in force for the game's plain records (PlayerPrefs), until another run's
    // or a swap replaces it; the runtime leaves none in force when it ends with its own.
    PrefsStore* prefs() { return prefs_; }
    void setPrefs(PrefsStore* store);

    // Engine parts plugged into the loop; their hooks run in SubsystemSlot order, whatever
    // the order of adding. Set-up code adds them before or between frames: an add during a
    // frame is refused with one error line and gives null, so no hook sees the list change.
    template <class T>
    T* add(std::unique_ptr<T> system) {
        T* raw = system.get();
        return addSubsystem(std::move(system), T::kSlot, std::type_index(typeid(T))) ? raw : nullptr;
    }
    template <class T>
    T* get() const {
        auto it = subsystemsByType_.find(std::type_index(typeid(T)));
        return it == subsystemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // The same for set-up code that cannot go on without it: a refused add is a fault in
    // that code, logged, then the run stops.
    template <class T>
    T& install(std::unique_ptr<T> system) {
        T* added = add(std::move(system));
        if (!added) std::abort();
        return *added;
    }
    bool inFrame() const { return frameDepth_ > 0; }

    // One frame of `dt` unscaled seconds.
    void frame(float dt);
    void runFrames(int count, float dt);
    void runSeconds(double seconds, float dt = 1.0f / 60.0f);
    // Runs only the fixed-step part once (benchmarks, physics tests).
    void stepFixed();

    // Input devices polled at the start of each frame (the window's keyboard, mouse and
    // fingers). A replay replaces them all; the recorder sees what they produced.
    void addInputDevice(InputDevice* device) { devices_.push_back(device); }
    void removeInputDevice(InputDevice* device);
    const std::vector<InputDevice*>& inputDevices() const { return devices_; }
    void setReplay(InputDevice* replay) { replay_ = replay; }
    // A run that follows a script (a replay, a fixed frame time): guidance meant for a person
    // at the controls stays off, so the run repeats what was recorded.
    void setScripted(bool scripted) { scripted_ = scripted; }
    bool scripted() const { return scripted_ || replay_ != nullptr; }
    void setInputRecorder(std::function<void(const InputFrame&)> recorder) { recorder_ = std::move(recorder); }

    // Game time, unscaled time, the fixed-step clock and its phase and the frame count start
    // again from zero, as in a fresh run: a replay recorded from a fresh run then meets its
    // fixed steps and timers on the same frames.
    void restartClock();

    void setFocus(bool focused);
    void requestQuit();  // delivers onApplicationQuit once at the frame's end; the loop then ends
    // End of a run that did not quit by itself (--frames ran out): delivers quit now.
    void shutdown();
    bool quitRequested() const { return quitRequested_; }

    // Objects that survive every later scene load (the managers of the scene chain).
    void keepAcrossLoads(SceneObject& object);

    // Extra entries for --dump-state (the game adds its level and progress bar).
    void addStateEntry(std::string key, std::function<nlohmann::json()> producer);
    nlohmann::json stateEntries() const;

    // Component bookkeeping, called by SceneObject/Scene. Each one moves the component's
    // stage through advance(), the one place a stage changes and a lifecycle call is made.
    void componentAttached(Component& c);
    void objectActivated(SceneObject& o);    // became active in hierarchy
    void objectDeactivated(SceneObject& o);  // became inactive in hierarchy
    void componentEnabledChanged(Component& c);
    void objectFreed(SceneObject& o);             // end of frame, before the memory goes
    void componentDestroying(Component& c);       // onDisable/onDestroy, then forgotten
    void sceneActivated();                        // tells the subsystems
    // Forgets destroyed components; Scene::flushDestroyed calls it so no loop ever sees
    // a freed component, in or outside a frame.
    void compactComponents();
    void addComponentToPasses(Component* c);
    void runPass(std::vector<Component*>& users, bool Component::*lacks, void (Component::*hook)());
    void dropHookless();
    size_t componentCount() const { return components_.size(); }

    // Binds a component to its object before it joins the world (SceneObject::attach).
    static void bind(Component& c, SceneObject& owner);

private:
    struct Plugged {
        SubsystemSlot slot;
        std::unique_ptr<Subsystem> system;
    };
    bool addSubsystem(std::unique_ptr<Subsystem> system, SubsystemSlot slot, std::type_index type);
    // Moves `c` towards `to` (Awake: woken; Enabled: woken, then on if it may be;
    // Started: start() if it is on and not started; Disabled: off; Destroyed: off, then gone),
    // delivering each lifecycle call on the way, once.
    void advance(Component& c, ComponentStage to);
    void runFixedSteps();
    void startPending();

    RuntimeDesc desc_;
    std::string contentDir_;
    Time time_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<ReflectionRegistry> registry_;
    std::unique_ptr<SceneManager> scenes_;
    PrefsStore* prefs_ = nullptr;
    std::vector<Plugged> subsystems_;  // SubsystemSlot order
    std::unordered_map<std::type_index, Subsystem*> subsystemsByType_;
    int frameDepth_ = 0;  // inside frame() or stepFixed()
    std::vector<Component*> components_;  // creation order; nulls compacted each frame
    // The same order, less the components known to lack that hook (see Component::update).
    std::vector<Component*> fixedUsers_, updateUsers_, lateUsers_;
    bool hooklessSeen_ = false;  // a user list holds a component that turned out to lack its hook
    std::vector<Component*> pendingStart_;
    std::vector<Component*> freed_;
    std::vector<InputDevice*> devices_;
    InputDevice* replay_ = nullptr;
    bool scripted_ = false;
    std::function<void(const InputFrame&)> recorder_;
    bool componentsDirty_ = false;
    bool quitRequested_ = false;
    bool quitDelivered_ = false;
    std::vector<std::pair<std::string, std::function<nlohmann::json()>>> stateEntries_;
};

}  // namespace tv

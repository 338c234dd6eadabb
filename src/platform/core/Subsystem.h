// core/Subsystem.h — a part of the engine plugged into the frame loop (physics, renderer,
// audio, UI, touch controls, services). Subsystems never see each other through the core;
// they find each other with Runtime::get<T>().
//
// The frame order of the subsystems is the list below, one place for all of them: every hook
// runs over the subsystems in this order, whatever order the set-up code added them in. Each
// subsystem class names its place as `static constexpr SubsystemSlot kSlot`.
#pragma once

namespace tv {

class Input;
class SceneObject;

enum class SubsystemSlot {
    Physics,        // fixedStep: steps the Bullet world, then delivers trigger enter/stay/exit
    Particles,      // preRender: steps dust and splashes by game time, hands their billboards on
    Render,         // poll: window events first; render: draws the frame (headless: nothing)
    Gamepad,        // no hook of its own: SDL's game controllers, read as an input device after the window
    Ui,             // poll: the one dispatcher of pointers and fingers; preRender: layout, overlay
    TouchControls,  // poll: on-screen controls, the wheel and the keyboard map feed virtual input
    GamepadControls,  // poll: a controller's buttons and sticks feed the same virtual input
    Game,           // poll: the game's own subsystems, once every input device has been read
    Audio,          // audio: listener, sources, global pause
    Services,       // preRender: the ad network's timers and overlay, analytics, attribution
    WebLinks,       // no hook: opens validated https pages when asked
    Notifications,  // preRender: reminders that fall due
    Saves,          // preRender: a failed save is retried on a timer; its status goes to the player
    Notice,         // preRender: the player's one-line notice strip times out
};

class Subsystem {
public:
    virtual ~Subsystem() = default;
    // 1. poll devices into the input layer (window, fingers, keys), then derived input.
    virtual void poll(Input& input) {}
    // 2. after every component's fixedUpdate in one 50 Hz step: step and deliver events.
    virtual void fixedStep(float dt) {}
    // after the late updates, before render: per-frame work such as UI layout.
    virtual void preRender(float unscaledDt) {}
    // 7. draw (skipped headless) and mix audio.
    virtual void render() {}
    virtual void audio(float dt) {}
    // A scene load was activated (old objects gone, new ones in place).
    virtual void sceneActivated() {}
    // An object is about to be freed (end of frame).
    virtual void objectDestroyed(SceneObject& object) {}
};

}  // namespace tv

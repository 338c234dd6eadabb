// core/Subsystem.h — a part of the engine plugged into the frame loop (physics, renderer,
// audio, UI, touch controls, services). The runtime calls each hook at its place in the
// frame, in the order subsystems were added. Subsystems never see each other through the
// core; they find each other with Runtime::get<T>().
#pragma once

namespace tv {

class Input;
class SceneObject;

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

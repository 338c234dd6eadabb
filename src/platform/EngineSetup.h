// platform/EngineSetup.h — the engine subsystems every run has: physics, the renderer (a
// window, or its headless form when the runtime is headless or no window can open), game
// controllers with a window, particles, the UI, the touch-control and controller layers,
// audio and the notice strip. The app and the test worlds add the same set.
// Does not read any setting or add the game's own subsystems or services: the caller says
// how the window opens and what a quality step-down means, and adds the rest itself.
#pragma once
#include <functional>

namespace tv {

class Runtime;

struct EngineSetupDesc {
    bool fullscreen = false;                           // the window opens full screen
    std::function<void(int level)> onQualityStepDown;  // the renderer lowered its own quality
    std::function<bool()> frameJudged;                 // this frame's time may step quality down
};

void addEngineSubsystems(Runtime& rt, const EngineSetupDesc& desc = {});

}  // namespace tv

#include "platform/EngineSetup.h"

#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/GamepadControls.h"
#include "platform/input/TouchControls.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/GamepadDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/ScreenNotice.h"
#include "platform/ui/UiSystem.h"

namespace tv {

void addEngineSubsystems(Runtime& rt, const EngineSetupDesc& desc) {
    // Where each runs in the frame is SubsystemSlot's list (core/Subsystem.h), not this order.
    rt.add(std::make_unique<PhysicsSystem>());
    RenderSystemDesc render;
    render.headless = rt.headless();
    render.window.fitDisplay = true;
    render.window.fullscreen = desc.fullscreen;
    auto rs = RenderSystem::create(rt, render);
    if (!rs) {
        // No display or no GL 3.3: play on without a window rather than not at all.
        Log::warning("no window (" + rs.error().text() + "); running without one");
        render.headless = true;
        rs = RenderSystem::create(rt, render);
    }
    if (rs) {
        if (desc.onQualityStepDown) (*rs)->onQualityStepDown(desc.onQualityStepDown);
        if (desc.frameJudged) (*rs)->setFrameJudged(desc.frameJudged);
        rt.add(std::move(*rs));
    }
    // Game controllers come with a window (SDL's video and event pump); polled after it.
    if (!render.headless) rt.add(std::make_unique<GamepadDevice>(rt));
    rt.add(std::make_unique<ParticleSystem>(rt));  // dust and splashes; steps headless too

    // UiSystem hands pointer and finger events to the canvases, then TouchControls feeds the
    // virtual keys and axes from the on-screen controls, the wheel and content/input/keyboard.json.
    // Both poll after the window's devices; the UI's overlay is handed to the renderer.
    UiSystem::install(rt);
    TouchControls::install(rt);
    // A game controller holds the same keys, from content/input/gamepad.json.
    GamepadControls::install(rt);

    rt.add(std::make_unique<AudioSystem>(rt));
    ScreenNotice::install(rt);
}

}  // namespace tv
